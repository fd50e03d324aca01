      * Paragraphs reached by falling through and by GO TO, an ALTER of
      * an alterable GO TO, GO TO DEPENDING, and a dead tail.
       IDENTIFICATION DIVISION.
       PROGRAM-ID. TEST18.
       DATA DIVISION.
       WORKING-STORAGE SECTION.
       01  WS-N          PIC 9 VALUE 1.
       01  WS-I          PIC 9 VALUE 0.
       PROCEDURE DIVISION.
       M000-MAIN.
           PERFORM M100 THRU M100-EX.
           PERFORM M200 THRU M200-EX.
           STOP RUN.
       M100.
           ADD 1 TO WS-I.
       M100-10.
           IF WS-I < 3
              GO TO M100
           END-IF.
       M100-EX.
           EXIT.
       M200.
           ALTER M200-SW TO PROCEED TO M200-B.
           GO TO M200-SW.
       M200-SW.
           GO TO M200-A.
       M200-A.
           DISPLAY 'A'.
           GO TO M200-EX.
       M200-B.
           GO TO M200-C M200-D DEPENDING ON WS-N.
           DISPLAY 'NEITHER'.
           GO TO M200-EX.
       M200-C.
           DISPLAY 'C'.
           GO TO M200-EX.
       M200-D.
           DISPLAY 'D'.
       M200-EX.
           EXIT.
       M900-DEAD.
           DISPLAY 'DEAD'.
           STOP RUN.
       M900-DEAD-EX.
           EXIT.
