# The updater's download on the display: the offer answered "Y" with a key press, the
# offer gone and the updater's window up with its bar filling while a slowly served
# package arrives, then the package started and the new version recorded.
#
# After the install the updater ends every process named like itself or the main program,
# by name: it runs in a PID namespace of its own, where it finds nothing else to end.

# The filled width of the bar in a screenshot: the pixels along its middle row that differ
# from the empty track (its colour at the bar's right end, which fills last).
bar_fill() {
  local png=$1 x=$2 y=$3 width=$4
  convert "$png" -crop "${width}x1+${x}+${y}" +repage txt:- |
    awk -F'[ ,:]+' 'NR > 1 { colour[$1] = $NF } END {
      track = colour['"$width"' - 5]; n = 0
      for (i = 3; i < '"$width"' - 3; i++) if (colour[i] != track) n++
      print n }'
}

# The portal sends packages at 60 kB/s.
E2E_PORTAL_ARGS="--rate 60000"

run_case() {

  sed -i "s#^Version=.*#Version=2.0\r#" "$out/portal/kolt/app/update.txt"
  printf '[BaseInfo]\r\nVersion=1.0\r\nUpdateDate=2000/1/1\r\n' >"$out/update.ini.before"
  # The package: a program that leaves a mark where it was started, padded so that the
  # throttled server takes a few seconds over it.
  mkdir -p "$out/portal/down"
  local package=$out/portal/down/zephsetup.exe
  printf '#!/bin/sh\necho "$0" >"%s/package-ran"\nexit 0\n' "$out" >"$package"
  head -c 300000 /dev/zero | tr '\0' '#' | fold -w 99 >>"$package"

  local program attempt
  for attempt in 1 2; do
    cp "$out/update.ini.before" "$out/program/update.ini"
    rm -f "$out/package-ran"
    # A shell is the namespace's first process: the updater's kill of its own name reaches
    # it (the first process of a namespace ignores it), and the shell stays until the
    # package it started has left its mark.
    (cd "$out/program" && exec unshare --pid --fork --mount-proc --kill-child bash -c \
      './Update; status=$?; for _ in $(seq 50); do [ -s "$1" ] && break; sleep 0.1; done; exit $status' \
      _ "$out/package-ran") >"$out/update.log" 2>&1 &
    program=$!
    pids+=($program)
    wait_for 30 "update offer" eval 'visible_window "更新提示" || grep -q "running without it" "$out/update.log"'
    visible_window "更新提示" >/dev/null && break
    # Seldom, with many virtual X servers coming and going on the machine, the updater
    # could not open the display and ran headless: it is started once more.
    ((attempt == 1)) || fail "the updater could not open the display twice"
    echo "the updater ran without the display; once more"
    kill "$program" 2>/dev/null || true
    wait "$program" 2>/dev/null || true
  done
  local dialog
  dialog=$(visible_window "更新提示" | head -n1)
  wait_for 20 "the offer drawn" window_drawn "$dialog"
  shot 01-offer
  xdotool windowfocus --sync "$dialog"
  xdotool key y

  wait_for 10 "the updater's window" visible_window "^Form1$"
  wait_for 10 "the offer to close" bash -c "! xdotool search --onlyvisible --name 更新提示"
  local window
  window=$(visible_window "^Form1$" | head -n1)
  eval "$(xdotool getwindowgeometry --shell "$window")"
  # The bar: 4095 x 150 twips at (360, 1320) in the window, 15 twips a pixel.
  local barX=$((X + 24)) barY=$((Y + 88 + 5)) barW=273
  # The first screenshot once the bar has started filling.
  local first=0 end=$((SECONDS + 10))
  while ((first == 0)); do
    ((SECONDS < end)) || fail "the bar did not start filling"
    sleep 0.2
    shot 02-downloading
    first=$(bar_fill "$out/02-downloading.png" $barX $barY $barW)
  done
  # The next screenshot in which the bar has grown.
  local second=$first
  end=$((SECONDS + 10))
  while ((second <= first)); do
    ((SECONDS < end)) || fail "the bar did not grow ($first, then $second)"
    sleep 0.2
    shot 03-downloading
    second=$(bar_fill "$out/03-downloading.png" $barX $barY $barW)
  done
  echo "bar filled: $first then $second of $barW pixels"
  visible_window "^Form1$" >/dev/null || fail "the updater's window went before the second screenshot"
  ((second > first)) || fail "the bar did not grow ($first, then $second)"
  ((second < barW - 6)) || fail "the bar was full before the download could have ended ($second)"

  wait_for 30 "the package to start" test -s "$out/package-ran"
  requested /down/zephsetup.exe || fail "the package was not fetched from the portal"
  grep -qF "zephsetup.exe" "$out/package-ran" || fail "something else ran: $(cat "$out/package-ran")"
  wait_for 10 "the new version" grep -q "^Version=2.0" "$out/program/update.ini"
  # The updater ends itself by name after the install.
  local end=$((SECONDS + 20))
  while kill -0 "$program" 2>/dev/null; do
    ((SECONDS < end)) || fail "Update still running after the install"
    sleep 0.2
  done
  # The screen with the updater gone, for the record only: bounded, since an X client
  # ended by SIGKILL has been seen to leave the server slow to answer for a while.
  timeout 10 import -display "$DISPLAY" -window root "$out/04-installed.png" || true
}
