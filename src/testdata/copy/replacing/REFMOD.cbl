       IDENTIFICATION DIVISION.
       PROGRAM-ID. REFMOD.
      * A colon ends a text word: LEN in X(1:LEN) is a word of its own,
      * replaced, as cobc replaces it.
       PROCEDURE DIVISION.
       MAIN SECTION.
           COPY MOVES REPLACING
               ==LEN== BY ==1) PERFORM P-LEN MOVE Y(1==.
           STOP RUN.
