       IDENTIFICATION DIVISION.
       PROGRAM-ID. NOCOPY.
       PROCEDURE DIVISION.
       MAIN SECTION.
           PERFORM P-ONE.
           REPLACE ==P-ONE== BY ==P-TWO==.
           PERFORM P-ONE.
           PERFORM P-ONE.
           STOP RUN.
