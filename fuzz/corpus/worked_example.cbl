       IDENTIFICATION DIVISION.



       PROCEDURE DIVISION.





       MAIN-SEC SECTION.
           PERFORM INIT-SEC.
           PERFORM PROC-SEC.
           PERFORM PROC-SEC.
           CALL 'SUBPROG'.




       INIT-SEC SECTION.
           PERFORM OPEN-FILES.



       PROC-SEC SECTION.
           PERFORM CALC-PARA.



       OPEN-FILES SECTION.









       OLD-SEC SECTION.





