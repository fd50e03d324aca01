      ******************************************************************
      * Program shaped like CardDemo's online programs: data copybooks
      * in WORKING-STORAGE (one named as a literal), a procedure
      * copybook of reusable paragraphs at the end, found on the copy
      * path, and EXEC CICS links.
      ******************************************************************
       IDENTIFICATION DIVISION.
       PROGRAM-ID. COACTUPX.
       DATA DIVISION.
       WORKING-STORAGE SECTION.
       01  WS-MISC-STORAGE.
           COPY 'CSUTLDWY'.
       COPY CVACT01Y.
       COPY COCOM01Y.
       LINKAGE SECTION.
       01  DFHCOMMAREA              PIC X(100).
       PROCEDURE DIVISION.
       0000-MAIN.
           PERFORM 1000-PROCESS-INPUTS
              THRU 1000-PROCESS-INPUTS-EXIT
           PERFORM EDIT-DATE-CCYYMMDD
              THRU EDIT-DATE-CCYYMMDD-EXIT
           EXEC CICS XCTL
                PROGRAM (CDEMO-TO-PROGRAM)
                COMMAREA(CARDDEMO-COMMAREA)
           END-EXEC
           GOBACK.
       1000-PROCESS-INPUTS.
           PERFORM EDIT-YEAR-CCYY.
       1000-PROCESS-INPUTS-EXIT.
           EXIT.
      *DATE VALIDATION ROUTINES
       COPY CSUTLDPY.
