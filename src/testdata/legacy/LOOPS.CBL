       IDENTIFICATION DIVISION.
       PROGRAM-ID. LOOPS.
       PROCEDURE DIVISION.
       MAIN-SEC SECTION.
           PERFORM TEST BEFORE UNTIL WS-I > 5
               PERFORM STEP-SEC
           END-PERFORM.
           PERFORM TEST AFTER UNTIL WS-DONE = 'Y'
               CALL 'LOGGER'
           END-PERFORM.
           PERFORM WITH TEST AFTER UNTIL WS-I > 9
               PERFORM STEP-SEC
           END-PERFORM.
           PERFORM 3 TIMES
               PERFORM STEP-PARA
           END-PERFORM.
           STOP RUN.
       STEP-SEC SECTION.
           PERFORM STEP-PARA.
       STEP-PARA.
           ADD 1 TO WS-I.
       PERFORM SECTION.
           CALL 'OLDSUB'.
