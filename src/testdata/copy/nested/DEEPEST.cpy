           CALL "DEEPPGM".
