# Helpers of the end-to-end cases, sourced by display_e2e.sh after it set case_name,
# build, source, server_url and wm (none or openbox). A case calls them from its run_case.

out=$build/e2e/$case_name
[ "$wm" = none ] || out+=_wm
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

# drawn X Y WIDTH HEIGHT: holds when the screen's rectangle shows more than one colour and
# is the same in two captures 0.3 s apart: something has drawn there and is done drawing.
drawn() {
  local geometry="$3x$4+$1+$2" before=$out/drawn-before.png after=$out/drawn-after.png
  import -display "$DISPLAY" -window root -crop "$geometry" +repage "$before" || return 1
  sleep 0.3
  import -display "$DISPLAY" -window root -crop "$geometry" +repage "$after" || return 1
  (($(convert "$after" -format %k info:) > 1)) || return 1
  [ "$(compare -metric AE "$before" "$after" null: 2>&1 || true)" = 0 ]
}

# window_drawn WINDOW: drawn over the whole of the window.
window_drawn() {
  local X Y WIDTH HEIGHT SCREEN
  eval "$(xdotool getwindowgeometry --shell "$1")" || return 1
  drawn "$X" "$Y" "$WIDTH" "$HEIGHT"
}

# e2e_start: a fresh output folder with copies of the program folder and the portal (a run
# changes nothing in the build), a virtual X server on a free display, the window manager
# when one is asked for (managing the screen before anything else starts), and the demo
# portal on the programs' built-in port.
e2e_start() {
  rm -rf "$out"
  mkdir -p "$out"
  cp -r "$build/bin" "$out/program"
  rm -f "$out/program/zephskin/zephplaylist.xml" "$out/program/update.ini"
  cp -r "$source/demo/portal" "$out/portal"
  sed -i "s#^url=.*#url=http://127.0.0.1:$port\r#" "$out/portal/kolt/app/wen.txt"

  # The X server picks a free display and tells its number.
  exec 3>"$out/display"
  # In a namespace of its own the server's sockets are its own: a lock file in the shared
  # /tmp could only meet another run's.
  local lock=()
  [ "$ZEPH_E2E_NAMESPACE" != own ] || lock=(-nolock)
  Xvfb -displayfd 3 -screen 0 "${E2E_SCREEN:-1366x768}x24" -nolisten tcp "${lock[@]}" >"$out/xvfb.log" 2>&1 &
  pids+=($!)
  exec 3>&-
  wait_for 10 "X server" test -s "$out/display"
  export DISPLAY=:$(head -n1 "$out/display")
  unset WAYLAND_DISPLAY
  if [ "$wm" = openbox ]; then start_openbox; fi

  if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then fail "port $port of 127.0.0.1 is taken"; fi
  # A case may ask the portal for more (E2E_PORTAL_ARGS, set where the case is read).
  local portalArgs=()
  read -ra portalArgs <<<"${E2E_PORTAL_ARGS:-}"
  "$build/demo/demo_server" "$out/portal" "$port" "${portalArgs[@]}" >"$out/portal.log" 2>&1 &
  pids+=($!)
  wait_for 10 "portal" bash -c "exec 3<>/dev/tcp/127.0.0.1/$port"
}

# start_openbox: openbox with its stock settings (none of this machine's user's), ready once
# it has claimed the screen. On a loaded machine it may find the new X server not yet
# answering and give up: it is started again, three times at most.
start_openbox() {
  local home attempt pid end
  home=$(realpath "$out")
  for attempt in 1 2 3; do
    XDG_CONFIG_HOME=$home/openbox-config XDG_CACHE_HOME=$home/openbox-cache openbox --sm-disable \
      >>"$out/openbox.log" 2>&1 &
    pid=$!
    pids+=($pid)
    end=$((SECONDS + 20))
    while ((SECONDS < end)) && kill -0 "$pid" 2>/dev/null; do
      if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then return 0; fi
      sleep 0.2
    done
    kill "$pid" 2>/dev/null || true
    sleep 0.5
  done
  fail "no window manager after $attempt starts"
}

# ended PID NAME AFTER [STATUS]: waits at most 20 s for the program to end, and fails
# unless it ended with STATUS (0, ended well, unless named).
ended() {
  local pid=$1 name=$2 after=$3 expected=${4:-0} status=0 end=$((SECONDS + 20))
  while kill -0 "$pid" 2>/dev/null; do
    ((SECONDS < end)) || fail "$name still running after $after"
    sleep 0.2
  done
  wait "$pid" || status=$?
  ((status == expected)) || fail "$name exited with status $status after $after"
}

requested() { grep -qF "GET $1 " "$out/portal.log"; }
# A window that goes while xdotool walks the tree ends the search with an X error: once
# more then.
visible_window() { xdotool search --onlyvisible --name "$1" 2>/dev/null || xdotool search --onlyvisible --name "$1"; }

# start_main [ENV ARGUMENTS...]: starts zephplayer from the copied program folder (its
# output in zephplayer.log), in an environment changed by env's arguments (NAME=VALUE, -u
# NAME) if any, and waits for its main window; sets program (its process) and window (the
# main window), which the caller declares local.
start_main() {
  (cd "$out/program" && exec env "$@" ./zephplayer) >"$out/zephplayer.log" 2>&1 &
  program=$!
  pids+=($program)
  wait_for 30 "main window" visible_window "影视盒子"
  window=$(visible_window "影视盒子" | head -n1)
}

# wait_catalogue: waits for the catalogue's request, then until the page has drawn its
# heading and its play links at the top left of the main window's list pane.
wait_catalogue() {
  wait_for 20 "catalogue request" requested /kolt/
  local X Y WIDTH HEIGHT SCREEN
  eval "$(xdotool getwindowgeometry --shell "$window")"
  wait_for 20 "the catalogue drawn" drawn $((X + 2)) $((Y + 44)) 300 140
}

# playing SHOT: takes the screenshot SHOT and holds when it shows the player page in the
# main window (at its design size) with the countdown's strip gone: white where the strip
# was, the page's dark text at its top left.
playing() {
  local X Y WIDTH HEIGHT SCREEN
  eval "$(xdotool getwindowgeometry --shell "$window")"
  shot "$1"
  (($(count_pixels "$1" $((X + 60)) $((Y + 42 + 545 - 10)) 1 1 'r == 255 && g == 255 && b == 255') == 1)) &&
    (($(count_pixels "$1" $((X + 2)) $((Y + 44)) 80 30 'r < 100 && g < 100 && b < 100') > 20))
}

# start_tray: a standalone tray at the screen's top right, in a panel that reserves its
# strip of the screen (a window manager keeps that strip out of the work area).
start_tray() {
  trayer --edge top --align right --widthtype pixel --width 120 --heighttype pixel --height 24 \
    --transparent false --expand false --SetDockType true --SetPartialStrut true >"$out/trayer.log" 2>&1 &
  pids+=($!)
  wait_for 20 "tray" xdotool search --onlyvisible --class trayer
}

# find_tray_icon CLASSNAME: sets iconX, iconY, iconW and iconH to the program's small
# window inside the tray, or fails.
find_tray_icon() {
  local id
  for id in $(xdotool search --onlyvisible --classname "$1"); do
    eval "$(xdotool getwindowgeometry --shell "$id")"
    if ((WIDTH <= 48 && HEIGHT <= 48)); then
      iconX=$X iconY=$Y iconW=$WIDTH iconH=$HEIGHT
      return 0
    fi
  done
  fail "no tray icon"
}

# windows_of_type TYPE: prints the program's visible windows of that window type (MENU,
# POPUP_MENU, TOOLTIP, ...): menus and tooltips are told apart from the pop-up pages, which
# may show at any time.
windows_of_type() {
  local id
  for id in $(xdotool search --onlyvisible --classname zephplayer 2>/dev/null); do
    xprop -id "$id" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q "_NET_WM_WINDOW_TYPE_$1\b" && echo "$id"
  done
  return 0
}

# tray_menu_choose first|last [SHOT]: pops the tray menu up with a right click on the
# program's tray icon (iconX, iconY, iconW and iconH from find_tray_icon), takes the
# screenshot SHOT if named, clicks the menu's first or last item and waits until the menu
# has gone.
tray_menu_choose() {
  local item=$1 name=${2:-} menu=""
  local x y mouse
  x=$((iconX + iconW / 2)) y=$((iconY + iconH / 2))
  mouse=$(xdotool getmouselocation)
  # A move with --sync to where the pointer already is would wait for a motion.
  [[ "$mouse" == "x:$x y:$y "* ]] || xdotool mousemove --sync "$x" "$y"
  xdotool click 3
  find_menu() {
    menu=$(windows_of_type POPUP_MENU | head -n1)
    [ -n "$menu" ]
  }
  wait_for 10 "tray menu" find_menu
  sleep 0.5 # a release right after the menu opened does not choose
  [ -z "$name" ] || shot "$name"
  local X Y WIDTH HEIGHT
  eval "$(xdotool getwindowgeometry --shell "$menu")"
  if [ "$item" = first ]; then
    xdotool mousemove --sync $((X + WIDTH / 2)) $((Y + 16)) click 1
  else
    xdotool mousemove --sync $((X + WIDTH / 2)) $((Y + HEIGHT - 14)) click 1
  fi
  menu_open() { xwininfo -id "$menu" 2>/dev/null | grep -q 'Map State: IsViewable'; }
  local end=$((SECONDS + 10))
  while menu_open; do
    ((SECONDS < end)) || fail "the tray menu stayed open after a click on its $item item"
    sleep 0.2
  done
}

# pixel SHOT X Y: prints the screenshot's pixel at (X, Y) as "R G B" (0-255).
pixel() {
  convert "$out/$1.png" -crop "1x1+$2+$3" +repage -depth 8 txt:- |
    sed -n '2s/^[^(]*(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1 \2 \3/p'
}

# screen_pixel X Y: the screen's colour there now, as RRGGBB.
screen_pixel() {
  import -display "$DISPLAY" -window root -crop "1x1+$1+$2" -depth 8 txt:- | sed -n 's/.*#\([0-9A-F]\{6\}\).*/\1/p'
}

# count_pixels SHOT X Y WIDTH HEIGHT TEST: prints how many pixels of the rectangle pass
# TEST, an awk condition on r, g and b (0-255), for instance 'r > 200 && b < 80'.
count_pixels() {
  convert "$out/$1.png" -crop "$4x$5+$2+$3" +repage -depth 8 txt:- |
    sed -n 's/^[^(]*(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1 \2 \3/p' |
    awk "{ r = \$1; g = \$2; b = \$3; if ($6) n++ } END { print n + 0 }"
}

# find_window_sized CLASSNAME WIDTH HEIGHT: sets found, X, Y, WIDTH and HEIGHT to a visible
# window of the program with that size, or returns 1.
find_window_sized() {
  local id class=$1 w=$2 h=$3
  for id in $(xdotool search --onlyvisible --classname "$class"); do
    eval "$(xdotool getwindowgeometry --shell "$id")"
    if ((WIDTH == w && HEIGHT == h)); then
      found=$id
      return 0
    fi
  done
  return 1
}
