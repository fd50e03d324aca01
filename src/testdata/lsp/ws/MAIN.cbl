       IDENTIFICATION DIVISION.
       PROGRAM-ID. MAIN.
       PROCEDURE DIVISION.
           PERFORM INIT-PARA.
           CALL 'SUB'.
           STOP RUN.
       INIT-PARA.
           COPY STEPS.
           PERFORM MISSING-PARA.
       LOOP-PARA.
           EXIT.
