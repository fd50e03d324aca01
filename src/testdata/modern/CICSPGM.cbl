       IDENTIFICATION DIVISION.
       PROGRAM-ID. CICSPGM.
       DATA DIVISION.
       WORKING-STORAGE SECTION.
       01  WS-KEY PIC X.
       PROCEDURE DIVISION.
       MAIN-PARA.
           EVALUATE WS-KEY
               WHEN 'E'
                   PERFORM PROCESS-KEY
               WHEN OTHER
                   PERFORM SEND-MAP
           END-EVALUATE
           EXEC CICS RETURN END-EXEC.
       PROCESS-KEY.
           PERFORM READ-FILE THRU READ-FILE-EXIT
           IF WS-KEY = 'A'
               EXEC CICS XCTL PROGRAM('ADMPGM') END-EXEC
           END-IF
           PERFORM SEND-MAP.
       READ-FILE.
           EXEC CICS LINK PROGRAM('DBREAD')
                END-EXEC
           PERFORM SEND-MAP.
       READ-FILE-EXIT.
           EXIT.
       SEND-MAP.
           PERFORM FILL-HEADER.
       FILL-HEADER.
           MOVE 'X' TO WS-KEY.
       OLD-PARA.
           CALL 'OLDSUB'.
