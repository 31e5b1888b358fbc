# Every web view of the main program (its panes and the corner pop-up) renders in one
# shared web process, and each still shows its own page.

# The process and its descendants, one id a line.
process_tree() {
  echo "$1"
  local child
  for child in $(cat /proc/"$1"/task/*/children 2>/dev/null); do process_tree "$child"; done
}

run_case() {
  start_tray
  (cd "$out/program" && exec ./zephplayer) >"$out/zephplayer.log" 2>&1 &
  local program=$!
  pids+=($program)
  wait_for 30 "main window" visible_window "影视盒子"
  wait_for 20 "catalogue request" requested /kolt/
  wait_for 20 "corner pop-up request" requested "/kolt/zephad/tan/?id=1"
  sleep 3  # the pages render after they arrived
  shot 01-pages
  local web=0 pid
  for pid in $(process_tree "$program"); do
    [ "$(cat /proc/"$pid"/comm 2>/dev/null)" = WebKitWebProces ] && web=$((web + 1))
  done
  echo "web processes: $web"
  ((web == 1)) || fail "$web web processes under the program"
  # Both pages on screen: the catalogue's heading (black on white) and the pop-up's link
  # (orange on grey) at the lower right of the screen.
  local window
  window=$(visible_window "影视盒子" | head -n1)
  eval "$(xdotool getwindowgeometry --shell "$window")"
  convert "$out/01-pages.png" -crop "400x200+$X+$((Y + 40))" +repage -format '%[fx:minima.intensity]' info: |
    awk '{ exit !($1 < 0.2) }' || fail "no catalogue text in the main window"
  local screenW screenH
  read -r screenW screenH < <(xdotool getdisplaygeometry)
  convert "$out/01-pages.png" -crop "420x300+$((screenW - 420))+$((screenH - 300))" +repage txt:- >"$out/popup.txt"
  grep -qE '#(F[C-F]|FF)9[0-9A-F]0[0-9A-F]' "$out/popup.txt" || fail "no link on the corner pop-up"
}
