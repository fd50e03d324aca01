      * A CICS program in the style of an online update: every path
      * ends at COMMON-RETURN by GO TO; the paragraph after the RETURN
      * is dead; the abend handler is reached through HANDLE ABEND.
       IDENTIFICATION DIVISION.
       PROGRAM-ID. ACCTUPD.
       DATA DIVISION.
       WORKING-STORAGE SECTION.
       01  WS-KEY        PIC X.
       01  WS-RESP       PIC S9(8) COMP.
       LINKAGE SECTION.
       01  DFHCOMMAREA   PIC X(100).
       PROCEDURE DIVISION.
       0000-MAIN.
           EXEC CICS HANDLE ABEND LABEL(ABEND-ROUTINE) END-EXEC
           IF WS-KEY = 'Q'
              GO TO COMMON-RETURN
           END-IF
           PERFORM 1000-PROCESS THRU 1000-EXIT
           GO TO COMMON-RETURN.
       0000-MAIN-EXIT.
           EXIT.
       1000-PROCESS.
           EVALUATE WS-KEY
              WHEN 'A'
                 PERFORM 2000-ADD
              WHEN OTHER
                 GO TO 1000-EXIT
           END-EVALUATE
           EXEC CICS SEND TEXT FROM(WS-KEY) RESP(WS-RESP) END-EXEC.
       1000-EXIT.
           EXIT.
       2000-ADD.
           MOVE 'X' TO WS-KEY.
       2000-OLD-ADD.
           MOVE 'Y' TO WS-KEY.
       COMMON-RETURN.
           EXEC CICS RETURN TRANSID('AUPD')
                COMMAREA(DFHCOMMAREA)
           END-EXEC.
       9000-NEVER.
           MOVE 'Z' TO WS-KEY.
       ABEND-ROUTINE.
           EXEC CICS ABEND ABCODE('AUPD') END-EXEC.
