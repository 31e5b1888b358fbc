# Tooltips of the title bar's caption buttons: each shows at its own button, and moving the
# pointer on to the next button brings the next tooltip to that button.
run_case() {
  local program window
  start_main
  wait_catalogue
  local X Y WIDTH HEIGHT
  eval "$(xdotool getwindowgeometry --shell "$window")"
  local wx=$X wy=$Y sw=$WIDTH
  # Zones of the caption buttons: minimise [SW - 94, SW - 62), maximise [SW - 62, SW - 32).
  local minimise=$((wx + sw - 78)) maximise=$((wx + sw - 47))
  xdotool mousemove --sync "$minimise" $((wy + 20))
  local tip=""
  find_tip() {
    tip=$(windows_of_type TOOLTIP | head -n1)
    [ -n "$tip" ]
  }
  wait_for 10 "tooltip of the minimise button" find_tip
  wait_for 10 "the minimise button's tooltip drawn" window_drawn "$tip"
  shot 01-minimise-tip
  eval "$(xdotool getwindowgeometry --shell "$tip")"
  local first=$((X + WIDTH / 2))
  ((first > wx + sw - 94 - 4 && first < wx + sw - 62 + 4)) ||
    fail "the minimise button's tooltip is centred at $first, not over the button"
  local text
  text=$(count_pixels 01-minimise-tip "$X" "$Y" "$WIDTH" "$HEIGHT" 'r > 160 && g > 160 && b > 160')
  ((text > 10)) || fail "no text in the tooltip ($text pixels)"

  # On to the next button, without leaving the title bar.
  xdotool mousemove --sync "$maximise" $((wy + 20))
  local moved=""
  tip_moved() {
    local id
    moved=""
    for id in $(windows_of_type TOOLTIP); do
      eval "$(xdotool getwindowgeometry --shell "$id")"
      local centre=$((X + WIDTH / 2))
      if ((centre > wx + sw - 62 - 4 && centre < wx + sw - 32 + 4)); then moved=$id; return 0; fi
    done
    return 1
  }
  wait_for 10 "tooltip at the maximise button" tip_moved
  wait_for 10 "the maximise button's tooltip drawn" window_drawn "$moved"
  shot 02-maximise-tip
}
