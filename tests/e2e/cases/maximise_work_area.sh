# The main window maximised stays inside the work area: the panel with the tray at the top,
# which appears after the program started, stays free, with the tray icon on it, and the
# tray menu's exit still ends the program.
run_case() {
  local iconX iconY iconW iconH
  local program window
  start_main
  wait_catalogue
  start_tray
  wait_for 20 "tray icon" tray_icon_shown
  find_tray_icon zephplayer
  local icon
  icon=$(screen_pixel $((iconX + iconW / 2)) $((iconY + iconH / 2)))
  # The panel's strip: its height, the whole width of the screen.
  local panel
  panel=$(xdotool search --onlyvisible --class trayer | head -n1)
  eval "$(xdotool getwindowgeometry --shell "$panel")"
  local panelBottom=$((Y + HEIGHT)) screenW screenH
  read -r screenW screenH < <(xdotool getdisplaygeometry)

  eval "$(xdotool getwindowgeometry --shell "$window")"
  xdotool mousemove --sync $((X + WIDTH - 47)) $((Y + 20)) click 1
  wait_for 10 "the window maximised" maximised_below "$window" "$panelBottom" "$screenW" "$screenH"
  wait_for 20 "the window drawn at its new size" window_drawn "$window"
  shot 01-maximised
  [ "$(screen_pixel $((iconX + iconW / 2)) $((iconY + iconH / 2)))" = "$icon" ] || fail "the tray icon is covered"

  # The exit heads the tray menu.
  tray_menu_choose first 02-tray-menu
  ended "$program" zephplayer "the exit from the tray menu"
}

# tray_icon_shown: the program's icon is in the tray (find_tray_icon fails the case).
tray_icon_shown() {
  local id
  for id in $(xdotool search --onlyvisible --classname zephplayer); do
    eval "$(xdotool getwindowgeometry --shell "$id" 2>/dev/null)"
    ((WIDTH <= 48 && HEIGHT <= 48)) && return 0
  done
  return 1
}

# maximised_below WINDOW TOP WIDTH HEIGHT: the window fills the screen below TOP.
maximised_below() {
  eval "$(xdotool getwindowgeometry --shell "$1")"
  ((X == 0 && Y == $2 && WIDTH == $3 && HEIGHT == $4 - $2))
}
