#!/usr/bin/env bash
# The programs on a display, driven as a person would: a virtual X server (Xvfb), a
# standalone tray (trayer), real pointer and key events (xdotool), screenshots (import).
# Each run has its own network namespace, so the demo portal takes the programs' built-in
# port without meeting anything else on this machine.
#
#   display_e2e.sh play|update BUILD_DIR SOURCE_DIR SERVER_URL
#
# Screenshots and logs go to BUILD_DIR/e2e/<case>/. Every wait is bounded.
set -euo pipefail

case_name=$1 build=$2 source=$3 server_url=$4
if [ -z "${ZEPH_E2E_NAMESPACE:-}" ]; then
  if unshare --net true 2>/dev/null; then
    exec unshare --net env ZEPH_E2E_NAMESPACE=own "$0" "$@"
  fi
  # No network namespace to be had (a container without the right): the machine's own
  # loopback, where the port must be free.
  export ZEPH_E2E_NAMESPACE=shared
fi
[ "$ZEPH_E2E_NAMESPACE" = own ] && ip link set lo up

out=$build/e2e/$case_name
rm -rf "$out"
mkdir -p "$out"
port=${server_url##*:}
port=${port%%/*}
pids=()
cleanup() {
  # Only what this script started, newest first.
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
}
trap cleanup EXIT

fail() {
  echo "FAILED: $*" >&2
  shot "failure" || true
  for log in "$out"/*.log; do echo "--- $log" >&2; tail -n 20 "$log" >&2; done
  exit 1
}

# wait_for SECONDS WHAT COMMAND...: polls every 0.2 s.
wait_for() {
  local seconds=$1 what=$2
  shift 2
  local end=$((SECONDS + seconds))
  until "$@" >/dev/null 2>&1; do
    ((SECONDS < end)) || fail "no $what within ${seconds}s"
    sleep 0.2
  done
}

shot() { import -display "$DISPLAY" -window root "$out/$1.png"; }

# The program folder and the portal are copies: a run changes nothing in the build.
cp -r "$build/bin" "$out/program"
rm -f "$out/program/zephskin/zephplaylist.xml" "$out/program/update.ini"
cp -r "$source/demo/portal" "$out/portal"
sed -i "s#^url=.*#url=http://127.0.0.1:$port\r#" "$out/portal/kolt/app/wen.txt"

# The X server picks a free display and tells its number.
exec 3>"$out/display"
Xvfb -displayfd 3 -screen 0 1366x768x24 -nolisten tcp >"$out/xvfb.log" 2>&1 &
pids+=($!)
exec 3>&-
wait_for 10 "X server" test -s "$out/display"
export DISPLAY=:$(head -n1 "$out/display")
unset WAYLAND_DISPLAY

if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then fail "port $port of 127.0.0.1 is taken"; fi
"$build/demo/demo_server" "$out/portal" "$port" >"$out/portal.log" 2>&1 &
pids+=($!)
wait_for 10 "portal" bash -c "exec 3<>/dev/tcp/127.0.0.1/$port"

# ended PID NAME AFTER: waits at most 20 s for the program to end, and fails unless it
# ended well.
ended() {
  local pid=$1 name=$2 after=$3 status=0 end=$((SECONDS + 20))
  while kill -0 "$pid" 2>/dev/null; do
    ((SECONDS < end)) || fail "$name still running after $after"
    sleep 0.2
  done
  wait "$pid" || status=$?
  ((status == 0)) || fail "$name exited with status $status"
}

requested() { grep -qF "GET $1 " "$out/portal.log"; }
visible_window() { xdotool search --onlyvisible --name "$1"; }

play_case() {
  trayer --edge top --align right --widthtype pixel --width 120 --heighttype pixel --height 24 \
    --transparent false --expand false >"$out/trayer.log" 2>&1 &
  pids+=($!)
  wait_for 10 "tray" xdotool search --onlyvisible --class trayer

  (cd "$out/program" && exec ./zephplayer) >"$out/zephplayer.log" 2>&1 &
  local program=$!
  pids+=($program)
  wait_for 30 "main window" visible_window "影视盒子"
  local window
  window=$(visible_window "影视盒子" | head -n1)
  wait_for 20 "catalogue request" requested /kolt/
  sleep 3  # the page renders after it arrived
  shot 01-catalogue

  # The first play link of the catalogue, where the page puts it inside the list pane.
  eval "$(xdotool getwindowgeometry --shell "$window")"
  xdotool mousemove --sync $((X + 72)) $((Y + 116)) click 1
  wait_for 20 "player page request" requested /kolt/demo/movie1.html
  wait_for 5 "play" grep -qF "Form1: plays http://127.0.0.1:$port/kolt/demo/movie1.html" "$out/zephplayer.log"
  sleep 8  # past the countdown overlay
  shot 02-playing

  # The tray icon: the program's small window inside the tray.
  local icon="" id
  for id in $(xdotool search --onlyvisible --classname zephplayer); do
    eval "$(xdotool getwindowgeometry --shell "$id")"
    if ((WIDTH <= 48 && HEIGHT <= 48)); then icon=$id; break; fi
  done
  [ -n "$icon" ] || fail "no tray icon"
  local iconX=$X iconY=$Y iconW=$WIDTH iconH=$HEIGHT
  # A left click on the icon hides the main window, and another brings it back.
  xdotool mousemove --sync $((iconX + iconW / 2)) $((iconY + iconH / 2)) click 1
  local end=$((SECONDS + 10))
  while visible_window "影视盒子" >/dev/null 2>&1; do
    ((SECONDS < end)) || fail "the main window did not hide on a click on the tray icon"
    sleep 0.2
  done
  shot 03-hidden
  # The pointer is still on the icon (a move there with --sync would wait for a motion).
  xdotool click 1
  wait_for 10 "main window back" visible_window "影视盒子"
  sleep 1
  shot 04-restored
  # The menu is the window of the program that was not there before the click.
  local before
  before=$(xdotool search --onlyvisible --classname zephplayer | sort)
  xdotool click 3
  local menu=""
  find_menu() {
    menu=$(comm -13 <(echo "$before") <(xdotool search --onlyvisible --classname zephplayer | sort) | head -n1)
    [ -n "$menu" ]
  }
  end=$((SECONDS + 10))
  until find_menu; do
    ((SECONDS < end)) || fail "no tray menu"
    sleep 0.2
  done
  sleep 0.5
  shot 05-tray-menu
  # "退出程序" heads the menu.
  eval "$(xdotool getwindowgeometry --shell "$menu")"
  xdotool mousemove --sync $((X + WIDTH / 2)) $((Y + 16)) click 1

  ended "$program" zephplayer "the exit"
  shot 06-after-exit
  local list=$out/program/zephskin/zephplaylist.xml
  [ -f "$list" ] || fail "no saved play list"
  grep -qF '<Class Name="热门电影"/>' "$list" || fail "the harvested group is not in the saved play list"
  grep -qF "URL=\"http://127.0.0.1:$port/kolt/demo/movie1.html\"" "$list" || fail "the harvested item is not in the saved play list"
}

update_case() {
  sed -i "s#^Version=.*#Version=2.0\r#" "$out/portal/kolt/app/update.txt"
  printf '[BaseInfo]\r\nVersion=1.0\r\nUpdateDate=2000/1/1\r\n' >"$out/program/update.ini"
  cp "$out/program/update.ini" "$out/update.ini.before"

  (cd "$out/program" && exec ./Update) >"$out/update.log" 2>&1 &
  local program=$!
  pids+=($program)
  wait_for 30 "update offer" visible_window "更新提示"
  local dialog
  dialog=$(visible_window "更新提示" | head -n1)
  sleep 1
  shot 01-offer
  # "N" answers No, as the platform's message box takes its buttons' access keys.
  xdotool windowfocus --sync "$dialog"
  xdotool key n
  ended "$program" Update "the answer"
  shot 02-answered
  requested /kolt/app/update.txt || fail "Update never asked for the version"
  if grep -qF "GET /down/" "$out/portal.log"; then fail "the package was fetched though the offer was declined"; fi
  cmp -s "$out/update.ini.before" "$out/program/update.ini" || fail "update.ini changed though the offer was declined"
}

case $case_name in
  play) play_case ;;
  update) update_case ;;
  *) fail "unknown case $case_name" ;;
esac
echo "passed; screenshots in $out"
