       IDENTIFICATION DIVISION.
       PROGRAM-ID. NESTED.
       PROCEDURE DIVISION.
       MAIN SECTION.
       M-1.
           COPY OUTER REPLACING ==X-TARGET== BY ==OUT-TARGET==
                                ==Z-TARGET== BY ==FROM-OUTER==.
           PERFORM AFTER-PARA.
           STOP RUN.
       AFTER-PARA.
           EXIT.
       OUT-TARGET.
           EXIT.
       FROM-OUTER.
           EXIT.
       INNER-ONE.
           EXIT.
