000100     PERFORM P-BOTH.
000200     PERFORM P-SHORT.                                             PERFORM P-FREE-ONLY.
      *    PERFORM P-COMMENT.
