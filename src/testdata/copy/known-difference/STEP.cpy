           PERFORM STEP-A.
