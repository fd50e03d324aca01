           PERFORM DO-ONE
           PERFORM
               DO-ONE
           PERFORM DO-TWO THRU DO-TWO-EXIT
           CALL "OLDPGM"
           CALL 'OLDPGM'
           PERFORM DO-NOTHING
           .
           PERFORM PFX-INIT
           PERFORM WORK-SFX
           PERFORM PFX-SFX.
       DO-TWO.
           EXIT.
       DO-TWO-EXIT.
           EXIT.
