           PERFORM Y-TARGET
           PERFORM X-TARGET
           PERFORM Z-TARGET
           COPY DEEPEST.
