           PERFORM LOOP-PARA.
