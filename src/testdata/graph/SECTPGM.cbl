       IDENTIFICATION DIVISION.
       PROGRAM-ID. SECTPGM.
       DATA DIVISION.
       WORKING-STORAGE SECTION.
       01 WS-FLAG PIC X.
       PROCEDURE DIVISION.
       PREMIERE SECTION.
       A010.
           IF WS-FLAG = 'Y'
              PERFORM STORE-TERM-DEF
           END-IF.
           IF WS-FLAG = 'Y'
              PERFORM SEND-MAP
           END-IF.
           IF WS-FLAG = 'Y'
              PERFORM PROCESS-MAP
           END-IF.
           IF WS-FLAG = 'Y'
              PERFORM RESTORE-TERM-DEF
           END-IF.
           IF WS-FLAG = 'Y'
              PERFORM SEND-TERMINATION-MSG
           END-IF.
           IF WS-FLAG = 'Y'
              PERFORM ABEND-THIS-TASK
           END-IF.
           MOVE 'N' TO WS-FLAG.
           EXEC CICS RETURN END-EXEC.
       A999.
           EXIT.
       PROCESS-MAP SECTION.
       PM010.
           IF WS-FLAG = 'Y'
              PERFORM RECEIVE-MAP
           END-IF.
           IF WS-FLAG = 'Y'
              PERFORM EDIT-DATA
           END-IF.
           IF WS-FLAG = 'Y'
              PERFORM GET-CUST-DATA
           END-IF.
           IF WS-FLAG = 'Y'
              PERFORM VALIDATE-DATA
           END-IF.
           IF WS-FLAG = 'Y'
              PERFORM DEL-CUST-DATA
           END-IF.
           IF WS-FLAG = 'Y'
              PERFORM SEND-MAP
           END-IF.
           MOVE 'N' TO WS-FLAG.
       PM999.
           EXIT.
       RECEIVE-MAP SECTION.
       RM010.
           IF WS-FLAG = 'Y'
              PERFORM POPULATE-TIME-DATE
           END-IF.
           IF WS-FLAG = 'Y'
              PERFORM ABEND-THIS-TASK
           END-IF.
           MOVE 'N' TO WS-FLAG.
       RM999.
           EXIT.
       EDIT-DATA SECTION.
       ED010.
           MOVE 'N' TO WS-FLAG.
       ED999.
           EXIT.
       VALIDATE-DATA SECTION.
       VD010.
           MOVE 'N' TO WS-FLAG.
       VD999.
           EXIT.
       GET-CUST-DATA SECTION.
       GCD010.
           IF WS-FLAG = 'Y'
              PERFORM POPULATE-TIME-DATE
           END-IF.
           IF WS-FLAG = 'Y'
              PERFORM RESTORE-TERM-DEF
           END-IF.
           IF WS-FLAG = 'Y'
              PERFORM ABEND-THIS-TASK
           END-IF.
           MOVE 'N' TO WS-FLAG.
       GCD999.
           EXIT.
       DEL-CUST-DATA SECTION.
       DCD010.
           IF WS-FLAG = 'Y'
              PERFORM POPULATE-TIME-DATE
           END-IF.
           IF WS-FLAG = 'Y'
              PERFORM ABEND-THIS-TASK
           END-IF.
           MOVE 'N' TO WS-FLAG.
       DCD999.
           EXIT.
       SEND-MAP SECTION.
       SM010.
           MOVE 'N' TO WS-FLAG.
       SM999.
           EXIT.
       STORE-TERM-DEF SECTION.
       STD010.
           MOVE 'N' TO WS-FLAG.
       STD999.
           EXIT.
       RESTORE-TERM-DEF SECTION.
       RTD010.
           MOVE 'N' TO WS-FLAG.
       RTD999.
           EXIT.
       SEND-TERMINATION-MSG SECTION.
       STM010.
           MOVE 'N' TO WS-FLAG.
       STM999.
           EXIT.
       POPULATE-TIME-DATE SECTION.
       PTD010.
           MOVE 'N' TO WS-FLAG.
       PTD999.
           EXIT.
       ABEND-THIS-TASK SECTION.
       ATT010.
           MOVE 'N' TO WS-FLAG.
       ATT999.
           EXIT.
