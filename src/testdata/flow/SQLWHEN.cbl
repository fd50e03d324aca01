      * SQL WHENEVER labels: one in force where a reached statement
      * runs, one whose WHENEVER stands only in dead code.
       IDENTIFICATION DIVISION.
       PROGRAM-ID. SQLWHEN.
       DATA DIVISION.
       WORKING-STORAGE SECTION.
       01  WS-NAME       PIC X(30).
       PROCEDURE DIVISION.
       MAIN-PARA.
           EXEC SQL WHENEVER SQLERROR GO TO SQL-ERROR END-EXEC.
           PERFORM FETCH-ROW.
           STOP RUN.
       OLD-SETUP.
           EXEC SQL WHENEVER NOT FOUND GOTO :NO-ROWS END-EXEC.
       FETCH-ROW.
           EXEC SQL SELECT NAME INTO :WS-NAME FROM T WHERE ID = 1
           END-EXEC.
       SQL-ERROR.
           DISPLAY 'SQL ERROR'.
           STOP RUN.
       NO-ROWS.
           DISPLAY 'NO ROWS'.
           STOP RUN.
