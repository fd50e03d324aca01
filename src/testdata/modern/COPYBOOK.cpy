       01  CUSTOMER-RECORD.
           05  CUST-ID        PIC X(8).
           05  CUST-NAME      PIC X(30).
      * PERFORM NOTHING-HERE
