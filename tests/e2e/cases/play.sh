# The main program: the catalogue, a play link, hiding and restoring from the tray icon,
# and the exit through the tray menu with the harvested play list saved.
run_case() {
  start_tray

  local program window
  start_main
  wait_catalogue
  shot 01-catalogue

  # The first play link of the catalogue, where the page puts it inside the list pane.
  eval "$(xdotool getwindowgeometry --shell "$window")"
  xdotool mousemove --sync $((X + 72)) $((Y + 116)) click 1
  wait_for 20 "player page request" requested /kolt/demo/movie1.html
  wait_for 5 "play" grep -qF "Form1: plays http://127.0.0.1:$port/kolt/demo/movie1.html" "$out/zephplayer.log"
  wait_for 20 "the player page after the countdown" playing 02-playing

  # The tray icon: the program's small window inside the tray.
  local iconX iconY iconW iconH
  find_tray_icon zephplayer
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
  wait_for 20 "the main window drawn again" window_drawn "$window"
  shot 04-restored
  # "退出程序" heads the menu.
  tray_menu_choose first 05-tray-menu

  ended "$program" zephplayer "the exit"
  shot 06-after-exit
  local list=$out/program/zephskin/zephplaylist.xml
  [ -f "$list" ] || fail "no saved play list"
  grep -qF '<Class Name="热门电影"/>' "$list" || fail "the harvested group is not in the saved play list"
  grep -qF "URL=\"http://127.0.0.1:$port/kolt/demo/movie1.html\"" "$list" || fail "the harvested item is not in the saved play list"
}
