           PERFORM STEP-A
           PERFORM STEP-B
           PERFORM OLD-PARA
