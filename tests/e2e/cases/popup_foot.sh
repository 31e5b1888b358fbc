# The corner pop-up sized by its page (300 x 200 px): the page reaches the window's last
# row; only the strip at the right, where the page sits 40 twips short, shows the window.
run_case() {
  local program window
  start_main
  wait_for 20 "pop-up page request" requested "/kolt/zephad/tan/?id=1"
  local found X Y WIDTH HEIGHT
  wait_for 20 "pop-up at the page's size" find_window_sized zephplayer 300 200
  wait_for 20 "the page drawn at its new size" window_drawn "$found"
  shot 01-popup
  eval "$(xdotool getwindowgeometry --shell "$found")"
  local foot strip
  foot=$(count_pixels 01-popup "$X" $((Y + HEIGHT - 1)) $((WIDTH - 3)) 1 'r != 42 || g != 44 || b != 49')
  ((foot == 0)) || fail "$foot pixels of the pop-up's last row are not the page's"
  # The page's last columns end 2 2/3 px short of the right edge: the window shows there.
  strip=$(count_pixels 01-popup $((X + WIDTH - 2)) "$Y" 2 "$HEIGHT" 'r == 42 && g == 44 && b == 49')
  ((strip == 0)) || fail "the page reaches the pop-up's right edge"
}
