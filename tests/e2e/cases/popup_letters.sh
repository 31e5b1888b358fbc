# The corner pop-up after a page whose size values are no numbers: the window keeps the
# size it was loaded at, 4500 x 3500 twips, and sits 650 twips above the screen's foot
# (491 1/3 px from the top of a 768-px screen: row 491), not a pixel lower.
run_case() {
  sed -i 's#<!--<width>[^<]*</width>-->#<!--<width>abc</width>-->#; s#<!--<height>[^<]*</height>-->#<!--<height>xyz</height>-->#' \
    "$out/portal/kolt/zephad/tan/index.html"
  local program window
  start_main
  wait_for 20 "pop-up page request" requested "/kolt/zephad/tan/?id=1"
  wait_for 20 "pop-up sized by its page" grep -qF "tan: " "$out/zephplayer.log"
  local found X Y WIDTH HEIGHT
  wait_for 20 "pop-up at its load size" find_window_sized zephplayer 300 233
  wait_for 20 "the pop-up's page drawn" window_drawn "$found"
  shot 01-popup
  eval "$(xdotool getwindowgeometry --shell "$found")"
  local screenW screenH
  read -r screenW screenH < <(xdotool getdisplaygeometry)
  # Top: (screen height x 15 - 4150) twips, on the nearest pixel.
  local twips=$((screenH * 15 - 4150))
  local top=$(((twips * 2 + 15) / 30))
  ((Y == top)) || fail "the pop-up's top is at $Y, not at $top"
  local left=$((((screenW * 15 - 4640) * 2 + 15) / 30))
  ((X == left)) || fail "the pop-up's left is at $X, not at $left"
}
