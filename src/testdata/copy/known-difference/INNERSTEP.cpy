           PERFORM Y-TARGET.
