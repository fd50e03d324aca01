         10 WS-EDIT-DATE-CCYYMMDD.
            20 WS-EDIT-DATE-CCYY            PIC X(4).
            20 WS-EDIT-DATE-MM              PIC X(2).
         10 WS-EDIT-DATE-FLGS               PIC X(3).
