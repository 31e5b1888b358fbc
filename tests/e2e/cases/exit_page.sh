# The exit page: after "退出程序" of the tray menu the exit window shows the server's page
# over all of it, its first rows included, once the page has given the window its size.
run_case() {
  sed -i "s#^tui=.*#tui=1\r#" "$out/portal/kolt/app/wen.txt"
  start_tray
  local program window
  start_main
  wait_for 20 "catalogue request" requested /kolt/
  local iconX iconY iconW iconH
  find_tray_icon zephplayer
  # "退出程序" heads the menu.
  tray_menu_choose first
  local X Y WIDTH HEIGHT
  wait_for 20 "exit page request" requested "/kolt/zephad/tui/?id=1"

  # The page (400 x 260 px) sizes the window to 400 x 14.5 by 260 x 14 twips.
  local found="" page
  wait_for 20 "exit window at the page's size" find_window_sized zephplayer 387 243
  page=$found
  wait_for 20 "the page drawn at its new size" window_drawn "$page"
  shot 01-exit-page
  eval "$(xdotool getwindowgeometry --shell "$page")"
  # The page's background from the window's first row down: no band of another colour.
  local off
  off=$(count_pixels 01-exit-page "$X" "$Y" "$WIDTH" 18 'r != 42 || g != 44 || b != 49')
  ((off == 0)) || fail "$off pixels of the exit window's first rows are not the page's"
  # The text of the page where its padding puts it.
  local text
  text=$(count_pixels 01-exit-page $((X + 40)) $((Y + 25)) 160 20 'r > 150 && g > 150 && b > 150')
  ((text > 20)) || fail "no page text in the exit window ($text pixels)"
}
