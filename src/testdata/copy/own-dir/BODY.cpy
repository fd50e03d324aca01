           PERFORM WORK-PARA 3 TIMES
           CALL 'SUBPGM' USING WS-REC.
       WORK-PARA.
           ADD 1 TO WS-COUNT.
