       01  WS-REC.
           05  WS-COUNT        PIC 9(4).
