           PERFORM :TAG:-READ
           PERFORM PROC-:TAG:-REC
           MOVE WS-:TAG:-KEY(1:4) TO WS-KEY
           PERFORM :TAG:-WRITE.
       :TAG:-READ.
           CALL 'IO-:TAG:'.
