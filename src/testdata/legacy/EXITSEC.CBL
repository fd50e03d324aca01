       IDENTIFICATION DIVISION.
       PROGRAM-ID. EXITSEC.
       DATA DIVISION.
       WORKING-STORAGE SECTION.
       01  WS-EOF PIC X.
       PROCEDURE DIVISION.
       MAIN-SEC SECTION.
           PERFORM READ-SEC.
           IF WS-EOF = 'Y'
               EXIT SECTION
           END-IF.
           PERFORM CALC-SEC.
           STOP RUN.
       READ-SEC SECTION.
           IF WS-EOF = 'Y'
               EXIT SECTION
           END-IF.
           PERFORM LOG-PARA.
           CALL 'READER'.
       LOG-PARA.
           DISPLAY 'READ'.
       CALC-SEC SECTION.
           PERFORM CALC-PARA.
           EXIT SECTION.
       CALC-PARA.
           ADD 1 TO WS-N.
       TERM-SEC SECTION.
           CALL 'CLOSER'.
           EXIT SECTION.
