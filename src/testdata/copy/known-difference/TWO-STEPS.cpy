           PERFORM DO-ONE
           PERFORM DO-TWO.
