000100 IDENTIFICATION DIVISION.                                         ORDERS  
000200 PROGRAM-ID. ORDERS.                                              ORDERS  
000300*----------------------------------------------------------------*ORDERS  
000400* ORDER ENTRY BATCH: READS ORDERS, PRICES THEM, WRITES A REPORT.  ORDERS  
000500*----------------------------------------------------------------*ORDERS  
000600 ENVIRONMENT DIVISION.                                            ORDERS  
000700 INPUT-OUTPUT SECTION.                                            ORDERS  
000800 FILE-CONTROL.                                                    ORDERS  
000900     SELECT ORDER-FILE ASSIGN TO "ORDERS.DAT"                     ORDERS  
001000         ORGANIZATION IS LINE SEQUENTIAL                          ORDERS  
001100         FILE STATUS IS WS-ORDER-STATUS.                          ORDERS  
001200     SELECT REPORT-FILE ASSIGN TO "ORDERS.LST".                   ORDERS  
001300 DATA DIVISION.                                                   ORDERS  
001400 FILE SECTION.                                                    ORDERS  
001500 FD  ORDER-FILE.                                                  ORDERS  
001600 01  ORDER-REC.                                                   ORDERS  
001700     05  ORD-NO              PIC 9(6).                            ORDERS  
001800     05  ORD-QTY             PIC 9(4).                            ORDERS  
001900     05  ORD-ITEM            PIC X(10).                           ORDERS  
002000 FD  REPORT-FILE.                                                 ORDERS  
002100 01  REPORT-LINE             PIC X(80).                           ORDERS  
002200 WORKING-STORAGE SECTION.                                         ORDERS  
002300 01  WS-ORDER-STATUS         PIC XX.                              ORDERS  
002400 01  WS-EOF                  PIC X VALUE "N".                     ORDERS  
002500 01  WS-PRICER               PIC X(8) VALUE "PRICE01".            ORDERS  
002600 01  WS-I                    PIC 9(4) COMP.                       ORDERS  
002700 01  WS-TOTAL                PIC 9(9) COMP-3.                     ORDERS  
002800 PROCEDURE DIVISION.                                              ORDERS  
002900 DECLARATIVES.                                                    ORDERS  
003000 IO-ERROR SECTION.                                                ORDERS  
003100     USE AFTER STANDARD ERROR PROCEDURE ON ORDER-FILE.            ORDERS  
003200 IO-ERROR-PARA.                                                   ORDERS  
003300     DISPLAY "ORDER FILE ERROR " WS-ORDER-STATUS                  ORDERS  
003400     CALL 'ABEND01' USING WS-ORDER-STATUS.                        ORDERS  
003500 END DECLARATIVES.                                                ORDERS  
003600*                                                                 ORDERS  
003700 0000-MAIN SECTION.                                               ORDERS  
003800 0000-START.                                                      ORDERS  
003900                                                 PERFORM 1000-INITORDERS  
004000     PERFORM 2000-PROCESS THRU 2000-EXIT                          ORDERS  
004100         UNTIL WS-EOF = "Y"                                       ORDERS  
004200     PERFORM 3000-TERM.                                           ORDERS  
004300     STOP RUN.                                                    ORDERS  
004400/                                                                 ORDERS  
004500 1000-INIT SECTION.                                               ORDERS  
004600     OPEN INPUT ORDER-FILE                                        ORDERS  
004700          OUTPUT REPORT-FILE                                      ORDERS  
004800     MOVE ZERO TO WS-TOTAL                                        ORDERS  
004900     PERFORM 8000-READ.                                           ORDERS  
005000 2000-PROCESS SECTION.                                            ORDERS  
005100 2000-START.                                                      ORDERS  
005200D    DISPLAY "ORDER " ORD-NO                                      ORDERS  
005300D    PERFORM 9000-TRACE                                           ORDERS  
005400     CALL WS-PRICER USING ORDER-REC WS-TOTAL                      ORDERS  
005500     PERFORM VARYING WS-I FROM 1 BY 1 UNTIL WS-I > ORD-QTY        ORDERS  
005600         PERFORM 2100-LINE                                        ORDERS  
005700     END-PERFORM                                                  ORDERS  
005800     PERFORM 2100-LINE                                            ORDERS  
005900     PERFORM 8000-READ.                                           ORDERS  
006000 2000-EXIT.                                                       ORDERS  
006100     EXIT.                                                        ORDERS  
006200 2100-LINE.                                                       ORDERS  
006300     WRITE REPORT-LINE FROM ORDER-REC.                            ORDERS  
006400 3000-TERM SECTION.                                               ORDERS  
006500     PERFORM WITH TEST AFTER UNTIL WS-EOF = "Y"                   ORDERS  
006600         PERFORM 8000-READ                                        ORDERS  
006700     END-PERFORM                                                  ORDERS  
006800     DISPLAY "TOTAL OF ALL PRICED ORDERS OF THE RUN IS NOW BEING  ORDERS  
006900-    "PRINTED" WS-TOTAL                                           ORDERS  
007000     CALL "REPORT01" USING WS-TOTAL                               ORDERS  
007100     IF WS-TOTAL > 0 PERFORM 3100-SUMMARY                         ORDERS  
007200     PERFORM 3100-SUMMARY.                                        ORDERS  
007300     CLOSE ORDER-FILE REPORT-FILE.                                ORDERS  
007400 3100-SUMMARY SECTION.                                            ORDERS  
007500     DISPLAY "TOTAL " WS-TOTAL.                                   ORDERS  
007600 8000-READ SECTION.                                               ORDERS  
007700     READ ORDER-FILE                                              ORDERS  
007800         AT END MOVE "Y" TO WS-EOF.                               ORDERS  
