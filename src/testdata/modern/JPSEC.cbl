       IDENTIFICATION DIVISION.
       PROGRAM-ID. JPSEC.
       PROCEDURE DIVISION.
       S000-主処理 SECTION.
       S000-10.
           PERFORM S010-10 THRU S010-EX.
           PERFORM S020-10 THRU S020-EX
               UNTIL WS-END = 'Y'.
           STOP RUN.
       S000-EX.
           EXIT.
       S010-初期処理 SECTION.
       S010-10.
           CALL 'DATEGET'.
       S010-EX.
           EXIT.
       S020-明細処理 SECTION.
       S020-10.
           PERFORM S030-10 THRU S030-EX.
           PERFORM S030-10 THRU S030-EX.
       S020-EX.
           EXIT.
       S030-帳票出力 SECTION.
       S030-10.
           CALL 'PRINTER'.
       S030-EX.
           EXIT.
