       IDENTIFICATION DIVISION.
       PROGRAM-ID. REPLSTMT.
       PROCEDURE DIVISION.
       REPLACE ==OLD-PARA== BY ==NEW-PARA==
               ==CALL-ME== BY =="REPLPGM"==.
       MAIN SECTION.
       M-1.
           PERFORM OLD-PARA
           COPY STEPS REPLACING ==STEP-A== BY ==STEP-C==.
           CALL CALL-ME.
       REPLACE ==OLD-PARA== BY ==THIRD-PARA==.
       M-2.
           PERFORM OLD-PARA.
       REPLACE OFF.
       M-3.
           PERFORM OLD-PARA.
           STOP RUN.
       OLD-PARA.
           EXIT.
