       IDENTIFICATION DIVISION.
       PROGRAM-ID. SECTIONS.
       PROCEDURE DIVISION.
       DECLARATIVES.
       ERR-SEC SECTION.
           USE AFTER ERROR PROCEDURE ON INPUT.
       ERR-LOG.
           CALL 'LOGERR'.
       END DECLARATIVES.
       MAIN-SEC SECTION.
       MAIN-START.
           PERFORM WORK-SEC
           PERFORM STEP-A THRU STEP-A-EXIT
           PERFORM STEP-B THRU STEP-B-EXIT
           PERFORM PLAIN-SEC
           STOP RUN.
       STEP-A.
           PERFORM COMMON-PART OF WORK-SEC.
       STEP-A-EXIT.
      *    the end of the range
           EXIT.
       STEP-B.
           DISPLAY 'B'.
       STEP-B-EXIT.
           EXIT PROGRAM.
       WORK-SEC SECTION.
           PERFORM COMMON-PART.
       COMMON-PART.
           PERFORM SHARED-EXIT.
       SHARED-EXIT.
           EXIT.
       PLAIN-SEC SECTION.
           PERFORM COMMON-PART OF OTHER-SEC.
       OTHER-SEC SECTION.
       COMMON-PART.
           DISPLAY 'X'.
