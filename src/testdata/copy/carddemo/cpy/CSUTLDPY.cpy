      ******************************************************************
      *Procedure Division Copybook for date related code
      * ***  PERFORM EDIT-DATE-CCYYMMDD
      *         THRU EDIT-DATE-CCYYMMDD-EXIT
      ******************************************************************
       EDIT-DATE-CCYYMMDD.
           PERFORM EDIT-YEAR-CCYY
              THRU EDIT-YEAR-CCYY-EXIT
           PERFORM EDIT-MONTH
           CALL 'CSUTLDTC' USING WS-EDIT-DATE-CCYYMMDD
           .
       EDIT-DATE-CCYYMMDD-EXIT.
           EXIT.
       EDIT-YEAR-CCYY.
           IF WS-EDIT-DATE-CCYY EQUAL LOW-VALUES
              GO TO EDIT-YEAR-CCYY-EXIT
           END-IF.
       EDIT-YEAR-CCYY-EXIT.
           EXIT.
       EDIT-MONTH.
           EXIT.
