       IDENTIFICATION DIVISION.
       PROGRAM-ID. MENU.
      * Calls through data names: a VALUE, MOVEs of literals, a name
      * given no literal at all.
       DATA DIVISION.
       WORKING-STORAGE SECTION.
       01  WS-PROGRAMS.
           05  WS-PGM              PIC X(8) VALUE 'PROGB'.
           05  WS-NEXT             PIC X(8).
           05  WS-UNSET            PIC X(8).
       PROCEDURE DIVISION.
       MAIN-PARA.
           CALL WS-PGM
           PERFORM PICK-PARA
           EXEC CICS XCTL PROGRAM(WS-NEXT) END-EXEC
           EXEC CICS LINK PROGRAM(WS-UNSET) END-EXEC
           GOBACK.
       PICK-PARA.
           IF WS-PGM = SPACES
              MOVE 'PROGA' TO WS-NEXT
           ELSE
              MOVE 'NOWHERE' TO WS-NEXT
           END-IF.
