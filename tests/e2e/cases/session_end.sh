# The session ends under the main program, by SIGTERM and then by the display going away:
# each time, what it harvested is saved before it ends.

# Starts the main program and plays the catalogue's first link, which harvests its group
# into the play list; sets program to its process.
start_and_harvest() {
  local window
  start_main
  wait_catalogue
  eval "$(xdotool getwindowgeometry --shell "$window")"
  xdotool mousemove --sync $((X + 72)) $((Y + 116)) click 1
  wait_for 20 "play" grep -qF "Form1: plays http://127.0.0.1:$port/kolt/demo/movie1.html" "$out/zephplayer.log"
  [ ! -e "$list" ] || fail "the play list was saved before the end"
}

saved_harvest() {
  grep -qF "Form2: the session ends" "$out/zephplayer.log" || fail "the end after $1 went another way"
  [ -f "$list" ] || fail "no saved play list after $1"
  grep -qF '<Class Name="热门电影"/>' "$list" || fail "the harvested group is not in the play list saved after $1"
  grep -qF "URL=\"http://127.0.0.1:$port/kolt/demo/movie1.html\"" "$list" ||
    fail "the harvested item is not in the play list saved after $1"
}

run_case() {
  start_tray
  list=$out/program/zephskin/zephplaylist.xml
  local program
  start_and_harvest
  shot 01-harvested
  kill -TERM "$program"
  ended "$program" zephplayer "SIGTERM" $((128 + 15))
  saved_harvest SIGTERM
  shot 02-after-sigterm

  rm -f "$list"
  start_and_harvest
  shot 03-harvested-again
  # The virtual display ends under the program, which then ends as GDK ends it: status 1.
  local pid xvfb=""
  for pid in "${pids[@]}"; do [ "$(cat /proc/"$pid"/comm 2>/dev/null)" = Xvfb ] && xvfb=$pid; done
  [ -n "$xvfb" ] || fail "no virtual X server of this run"
  kill "$xvfb"
  ended "$program" zephplayer "its display went" 1
  saved_harvest "the display's loss"
}
