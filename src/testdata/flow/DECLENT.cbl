      * DECLARATIVES, an ENTRY point, EXIT PROGRAM of a called program,
      * sections performed THRU, and code after an unconditional GO TO.
       IDENTIFICATION DIVISION.
       PROGRAM-ID. DECLENT.
       ENVIRONMENT DIVISION.
       INPUT-OUTPUT SECTION.
       FILE-CONTROL.
           SELECT IN-FILE ASSIGN TO 'IN.DAT'
              ORGANIZATION IS LINE SEQUENTIAL.
       DATA DIVISION.
       FILE SECTION.
       FD  IN-FILE.
       01  IN-REC        PIC X(80).
       WORKING-STORAGE SECTION.
       01  WS-EOF        PIC X VALUE 'N'.
       LINKAGE SECTION.
       01  LS-ARG        PIC X.
       PROCEDURE DIVISION USING LS-ARG.
       DECLARATIVES.
       IN-ERROR SECTION.
           USE AFTER ERROR PROCEDURE ON IN-FILE.
       IN-ERROR-10.
           DISPLAY 'IN-FILE ERROR'.
       END DECLARATIVES.
       S000 SECTION.
       S000-10.
           PERFORM S100 THRU S200.
           EXIT PROGRAM.
       S000-90.
           DISPLAY 'NOT REACHED'.
       S100 SECTION.
       S100-10.
           OPEN INPUT IN-FILE.
           READ IN-FILE
              AT END MOVE 'Y' TO WS-EOF
           END-READ.
       S200 SECTION.
       S200-10.
           CLOSE IN-FILE.
       S300 SECTION.
       S300-10.
           ENTRY 'DECLENT2' USING LS-ARG.
           GO TO S300-EX.
           DISPLAY 'AFTER GO TO'.
       S300-20.
           DISPLAY 'SKIPPED'.
       S300-EX.
           GOBACK.
       S900 SECTION.
       S900-10.
           DISPLAY 'UNUSED SECTION'.
