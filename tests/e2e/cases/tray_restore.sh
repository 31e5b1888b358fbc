# The main window minimised with its caption button comes back from the tray icon, and the
# tray menu's "显示或隐藏" hides and shows it; each time it comes back it is on screen,
# on top and painted. Under a window manager its own minimise and maximise are followed too.
run_case() {
  start_tray
  local program window
  start_main
  wait_catalogue
  eval "$(xdotool getwindowgeometry --shell "$window")"
  local left=$X top=$Y width=$WIDTH height=$HEIGHT
  titleColour=$(screen_pixel $((left + width - 200)) $((top + 20)))
  [ "$titleColour" != 000000 ] || fail "the title band is not painted"
  shot 01-shown
  local iconX iconY iconW iconH
  find_tray_icon zephplayer

  # The minimise button, third from the right of the title band.
  xdotool mousemove --sync $((left + width - 78)) $((top + 20)) click 1
  wait_for 10 "the window minimised" gone "$window"
  shot 02-minimised

  # The first click on the icon hides the window (it stays minimised), the second brings it
  # back in the normal state.
  click_tray_icon
  sleep 1
  gone "$window" || fail "the window showed on the first click on the tray icon"
  click_tray_icon
  wait_for 10 "the window back from the tray icon" shown_on_top "$window" "$left" "$top" "$width" "$height"
  shot 03-restored-from-icon

  # "显示或隐藏", the menu's last item, hides the window and then shows it again.
  tray_menu_choose last
  wait_for 10 "the window hidden from the tray menu" gone "$window"
  shot 04-hidden-from-menu
  tray_menu_choose last
  wait_for 10 "the window shown from the tray menu" shown_on_top "$window" "$left" "$top" "$width" "$height"
  shot 05-shown-from-menu

  # Minimised again, then shown from the menu: the menu's first choice hides it, the
  # second shows it in the normal state.
  xdotool mousemove --sync $((left + width - 78)) $((top + 20)) click 1
  wait_for 10 "the window minimised again" gone "$window"
  tray_menu_choose last
  sleep 1
  gone "$window" || fail "the minimised window showed on the menu's first show-or-hide"
  tray_menu_choose last
  wait_for 10 "the minimised window shown from the tray menu" shown_on_top "$window" "$left" "$top" "$width" "$height"

  if [ "$wm" != none ]; then
    # The window manager's own minimise (as a taskbar would ask it), then its activation.
    xdotool windowminimize "$window"
    wait_for 10 "the window minimised by the window manager" gone "$window"
    xdotool windowactivate "$window"
    wait_for 10 "the window restored by the window manager" shown_on_top "$window" "$left" "$top" "$width" "$height"
    # The program knows it is normal again: its maximise button maximises it.
    xdotool mousemove --sync $((left + width - 47)) $((top + 20)) click 1
    wait_for 10 "the window maximised" bigger_than "$window" "$width" "$height"
    shot 06-maximised-after-window-manager
    # The window manager's maximise of a normal window is the program's maximise too: its
    # restore button then brings back the normal size.
    eval "$(xdotool getwindowgeometry --shell "$window")"
    xdotool mousemove --sync $((X + WIDTH - 47)) $((Y + 20)) click 1
    wait_for 10 "the window restored by its button" shown_on_top "$window" "$left" "$top" "$width" "$height"
    wmctrl -i -r "$window" -b add,maximized_vert,maximized_horz
    wait_for 10 "the window maximised by the window manager" bigger_than "$window" "$width" "$height"
    eval "$(xdotool getwindowgeometry --shell "$window")"
    xdotool mousemove --sync $((X + WIDTH - 47)) $((Y + 20)) click 1
    wait_for 10 "the window restored by its button after the window manager's maximise" \
      shown_on_top "$window" "$left" "$top" "$width" "$height"
    shot 07-restored-after-window-manager-maximise
  fi
}

# gone WINDOW: the window is not viewable (withdrawn or iconic).
gone() { ! xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; }

# shown_on_top WINDOW LEFT TOP WIDTH HEIGHT: viewable at that rectangle, not iconic, and
# its bare title band on the screen in the colour it had at the start.
shown_on_top() {
  local window=$1 left=$2 top=$3 width=$4 height=$5
  xwininfo -id "$window" | grep -q 'Map State: IsViewable' || return 1
  if [ "$wm" != none ]; then xprop -id "$window" WM_STATE | grep -q 'Normal' || return 1; fi
  eval "$(xdotool getwindowgeometry --shell "$window")"
  ((X == left && Y == top && WIDTH == width && HEIGHT == height)) || return 1
  [ "$(screen_pixel $((left + width - 200)) $((top + 20)))" = "$titleColour" ]
}

bigger_than() {
  eval "$(xdotool getwindowgeometry --shell "$1")"
  ((WIDTH > $2 && HEIGHT > $3))
}


click_tray_icon() { xdotool mousemove --sync $((iconX + iconW / 2)) $((iconY + iconH / 2)) click 1; }

