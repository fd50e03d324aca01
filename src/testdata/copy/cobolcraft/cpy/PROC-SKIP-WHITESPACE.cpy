*> Skips the blanks of STR from IDX up to LEN.
PERFORM UNTIL IDX > LEN
    IF STR (IDX : 1) NOT = SPACE AND STR (IDX : 1) NOT = X"0A"
        EXIT PERFORM
    END-IF
    ADD 1 TO IDX
    CALL "Skip-Count" USING IDX
END-PERFORM
