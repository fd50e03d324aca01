       IDENTIFICATION DIVISION.
       PROGRAM-ID. REPL.
       PROCEDURE DIVISION.
       MAIN SECTION.
       START-PARA.
           COPY ACTIONS REPLACING
               ==DO-ONE== BY ==ONE-DONE==
               DO-TWO BY TWO-DONE
               "OLDPGM" BY "NEWPGM"
               == DO-NOTHING . == BY ==PERFORM DO-ONE THRU ONE-DONE.==
               LEADING ==PFX== BY ==ABC==
               TRAILING ==-SFX== BY ==-END==.
           STOP RUN.
       ONE-DONE.
           EXIT.
