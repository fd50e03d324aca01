//PAYDAILY JOB (ACCT,'DEPT 42'),'PAYROLL DAILY',CLASS=A,MSGCLASS=X,   00010000
//         NOTIFY=&SYSUID,REGION=0M                                 00020000
//*----------------------------------------------------------------*
//* DAILY PAYROLL: SORT THE TIME CARDS, PRICE THEM, PRINT THE LEDGER
//*----------------------------------------------------------------*
//JOBLIB   DD DISP=SHR,DSN=PAY.PROD.LOADLIB
//STEP010  EXEC PGM=SORT,
//         PARM='SIZE=MAX'
//SORTIN   DD DISP=SHR,DSN=PAY.TIMECARD.DAILY
//SORTOUT  DD DSN=&&SORTED,DISP=(NEW,PASS),
//            UNIT=SYSDA,SPACE=(CYL,(5,5),RLSE)
//SYSIN    DD *
  SORT FIELDS=(1,8,CH,A)
//* The program reads the cards that SORT wrote.
//STEP020  EXEC PGM=PAYCALC,COND=(4,LT)
//CARDS    DD DSN=&&SORTED,DISP=(OLD,DELETE)
//RATES    DD DATA,DLM=$$
//STEP999  EXEC PGM=NOTASTEP
 this line is data: DD DATA runs to the delimiter
$$
//LEDGER   DD SYSOUT=*
//STEP030  EXEC PGM=*.STEP020.LEDGER
//STEP040  EXEC PGM=payprint
//REPORT   DD SYSOUT=A
//
//STRAY    EXEC PGM=AFTEREND
