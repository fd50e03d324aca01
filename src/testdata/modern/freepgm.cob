*> A free-format program with two nested programs
identification division.
program-id. freepgm.
procedure division.
main-logic.
    perform load-data *> the first step
    call "helper" using ws-x
    perform show-it
    goback.
load-data.
    perform show-it.
show-it.
    display "done".

identification division.
program-id. helper.
procedure division.
    perform step-one
    goback.
step-one.
    call 'lister'.
end program helper.
end program freepgm.
