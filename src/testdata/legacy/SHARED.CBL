       IDENTIFICATION DIVISION.
       PROGRAM-ID. SHARED.
       PROCEDURE DIVISION.
       MAIN-SEC SECTION.
           PERFORM INIT-SEC.
           PERFORM WORK-SEC.
           PERFORM TERM-SEC.
           STOP RUN.
       INIT-SEC SECTION.
           PERFORM ERR-SEC.
       WORK-SEC SECTION.
           PERFORM CALC-PARA.
           PERFORM ERR-SEC.
       CALC-PARA.
           CONTINUE.
       ERR-SEC SECTION.
           CALL 'ABEND'.
           PERFORM LOG-PARA.
       LOG-PARA.
           DISPLAY 'ERROR'.
       TERM-SEC SECTION.
           PERFORM ERR-SEC.
