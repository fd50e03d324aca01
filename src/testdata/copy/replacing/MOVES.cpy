           MOVE X(1:LEN) TO Y.
