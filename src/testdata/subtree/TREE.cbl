       IDENTIFICATION DIVISION.
       PROGRAM-ID. TREE.
       PROCEDURE DIVISION.
       MAIN-PARA.
           PERFORM LOAD-PARA THRU LOAD-EXIT
           CALL 'LEAF'
           STOP RUN.
       LOAD-PARA.
           PERFORM READ-PARA.
       LOAD-MID.
           PERFORM CHECK-PARA.
       LOAD-EXIT.
           EXIT.
       READ-PARA.
           PERFORM DEEP-PARA.
       CHECK-PARA.
           DISPLAY 'C'.
       DEEP-PARA.
           PERFORM DEEPER-PARA.
       DEEPER-PARA.
           DISPLAY 'D'.
