       IDENTIFICATION DIVISION.
       PROGRAM-ID. EDITPGM.
       DATA DIVISION.
       WORKING-STORAGE SECTION.
       01 WS-FLAG PIC X.
       PROCEDURE DIVISION.
       0000-MAIN.
           PERFORM YYYY-STORE-PFKEY
              THRU YYYY-STORE-PFKEY-EXIT
           PERFORM 1000-PROCESS-INPUTS
              THRU 1000-PROCESS-INPUTS-EXIT
           PERFORM 2000-DECIDE-ACTION
              THRU 2000-DECIDE-ACTION-EXIT
           PERFORM 3000-SEND-MAP
              THRU 3000-SEND-MAP-EXIT
           MOVE 'N' TO WS-FLAG
           EXEC CICS RETURN END-EXEC
           .
       0000-MAIN-EXIT.
           EXIT
           .
       1000-PROCESS-INPUTS.
           PERFORM 1100-RECEIVE-MAP
              THRU 1100-RECEIVE-MAP-EXIT
           PERFORM 1200-EDIT-MAP-INPUTS
              THRU 1200-EDIT-MAP-INPUTS-EXIT
           MOVE 'N' TO WS-FLAG
           .
       1000-PROCESS-INPUTS-EXIT.
           EXIT
           .
       1100-RECEIVE-MAP.
           MOVE 'N' TO WS-FLAG
           .
       1100-RECEIVE-MAP-EXIT.
           EXIT
           .
       1200-EDIT-MAP-INPUTS.
           PERFORM 1205-COMPARE-OLD-NEW
              THRU 1205-COMPARE-OLD-NEW-EXIT
           PERFORM 1210-EDIT-ACCOUNT
              THRU 1210-EDIT-ACCOUNT-EXIT
           PERFORM 1215-EDIT-MANDATORY
              THRU 1215-EDIT-MANDATORY-EXIT
           PERFORM 1220-EDIT-YESNO
              THRU 1220-EDIT-YESNO-EXIT
           PERFORM 1225-EDIT-ALPHA-REQD
              THRU 1225-EDIT-ALPHA-REQD-EXIT
           PERFORM 1235-EDIT-ALPHA-OPT
              THRU 1235-EDIT-ALPHA-OPT-EXIT
           PERFORM 1245-EDIT-NUM-REQD
              THRU 1245-EDIT-NUM-REQD-EXIT
           PERFORM 1250-EDIT-SIGNED-9V2
              THRU 1250-EDIT-SIGNED-9V2-EXIT
           PERFORM 1260-EDIT-US-PHONE-NUM
              THRU 1260-EDIT-US-PHONE-NUM-EXIT
           PERFORM 1265-EDIT-US-SSN
              THRU 1265-EDIT-US-SSN-EXIT
           PERFORM 1270-EDIT-US-STATE-CD
              THRU 1270-EDIT-US-STATE-CD-EXIT
           PERFORM 1275-EDIT-FICO-SCORE
              THRU 1275-EDIT-FICO-SCORE-EXIT
           PERFORM 1280-EDIT-US-STATE-ZIP-CD
              THRU 1280-EDIT-US-STATE-ZIP-CD-EXIT
           PERFORM EDIT-DATE-CCYYMMDD
              THRU EDIT-DATE-CCYYMMDD-EXIT
           MOVE 'N' TO WS-FLAG
           .
       1200-EDIT-MAP-INPUTS-EXIT.
           EXIT
           .
       1205-COMPARE-OLD-NEW.
           MOVE 'N' TO WS-FLAG
           .
       1205-COMPARE-OLD-NEW-EXIT.
           EXIT
           .
       1210-EDIT-ACCOUNT.
           MOVE 'N' TO WS-FLAG
           .
       1210-EDIT-ACCOUNT-EXIT.
           EXIT
           .
       1215-EDIT-MANDATORY.
           MOVE 'N' TO WS-FLAG
           .
       1215-EDIT-MANDATORY-EXIT.
           EXIT
           .
       1220-EDIT-YESNO.
           MOVE 'N' TO WS-FLAG
           .
       1220-EDIT-YESNO-EXIT.
           EXIT
           .
       1225-EDIT-ALPHA-REQD.
           MOVE 'N' TO WS-FLAG
           .
       1225-EDIT-ALPHA-REQD-EXIT.
           EXIT
           .
       1235-EDIT-ALPHA-OPT.
           MOVE 'N' TO WS-FLAG
           .
       1235-EDIT-ALPHA-OPT-EXIT.
           EXIT
           .
       1245-EDIT-NUM-REQD.
           MOVE 'N' TO WS-FLAG
           .
       1245-EDIT-NUM-REQD-EXIT.
           EXIT
           .
       1250-EDIT-SIGNED-9V2.
           MOVE 'N' TO WS-FLAG
           .
       1250-EDIT-SIGNED-9V2-EXIT.
           EXIT
           .
       1260-EDIT-US-PHONE-NUM.
           MOVE 'N' TO WS-FLAG
           .
       1260-EDIT-US-PHONE-NUM-EXIT.
           EXIT
           .
       1265-EDIT-US-SSN.
           MOVE 'N' TO WS-FLAG
           .
       1265-EDIT-US-SSN-EXIT.
           EXIT
           .
       1270-EDIT-US-STATE-CD.
           MOVE 'N' TO WS-FLAG
           .
       1270-EDIT-US-STATE-CD-EXIT.
           EXIT
           .
       1275-EDIT-FICO-SCORE.
           MOVE 'N' TO WS-FLAG
           .
       1275-EDIT-FICO-SCORE-EXIT.
           EXIT
           .
       1280-EDIT-US-STATE-ZIP-CD.
           MOVE 'N' TO WS-FLAG
           .
       1280-EDIT-US-STATE-ZIP-CD-EXIT.
           EXIT
           .
       2000-DECIDE-ACTION.
           PERFORM 9000-READ-ACCT
              THRU 9000-READ-ACCT-EXIT
           PERFORM 9600-WRITE-PROCESSING
              THRU 9600-WRITE-PROCESSING-EXIT
           MOVE 'N' TO WS-FLAG
           .
       2000-DECIDE-ACTION-EXIT.
           EXIT
           .
       3000-SEND-MAP.
           PERFORM 3100-SCREEN-INIT
              THRU 3100-SCREEN-INIT-EXIT
           PERFORM 3200-SETUP-SCREEN-VARS
              THRU 3200-SETUP-SCREEN-VARS-EXIT
           PERFORM 3300-SETUP-SCREEN-ATTRS
              THRU 3300-SETUP-SCREEN-ATTRS-EXIT
           PERFORM 3400-SEND-SCREEN
              THRU 3400-SEND-SCREEN-EXIT
           MOVE 'N' TO WS-FLAG
           .
       3000-SEND-MAP-EXIT.
           EXIT
           .
       3100-SCREEN-INIT.
           MOVE 'N' TO WS-FLAG
           .
       3100-SCREEN-INIT-EXIT.
           EXIT
           .
       3200-SETUP-SCREEN-VARS.
           MOVE 'N' TO WS-FLAG
           .
       3200-SETUP-SCREEN-VARS-EXIT.
           EXIT
           .
       3300-SETUP-SCREEN-ATTRS.
           MOVE 'N' TO WS-FLAG
           .
       3300-SETUP-SCREEN-ATTRS-EXIT.
           EXIT
           .
       3400-SEND-SCREEN.
           MOVE 'N' TO WS-FLAG
           .
       3400-SEND-SCREEN-EXIT.
           EXIT
           .
       9000-READ-ACCT.
           PERFORM 9200-GETCARDXREF-BYACCT
              THRU 9200-GETCARDXREF-BYACCT-EXIT
           PERFORM 9300-GETACCTDATA-BYACCT
              THRU 9300-GETACCTDATA-BYACCT-EXIT
           MOVE 'N' TO WS-FLAG
           .
       9000-READ-ACCT-EXIT.
           EXIT
           .
       9200-GETCARDXREF-BYACCT.
           MOVE 'N' TO WS-FLAG
           .
       9200-GETCARDXREF-BYACCT-EXIT.
           EXIT
           .
       9300-GETACCTDATA-BYACCT.
           MOVE 'N' TO WS-FLAG
           .
       9300-GETACCTDATA-BYACCT-EXIT.
           EXIT
           .
       9600-WRITE-PROCESSING.
           MOVE 'N' TO WS-FLAG
           .
       9600-WRITE-PROCESSING-EXIT.
           EXIT
           .
       YYYY-STORE-PFKEY.
           MOVE 'N' TO WS-FLAG
           .
       YYYY-STORE-PFKEY-EXIT.
           EXIT
           .
       EDIT-DATE-CCYYMMDD.
           MOVE 'N' TO WS-FLAG
           .
       EDIT-DATE-CCYYMMDD-EXIT.
           EXIT
           .
