# The rounded top corners of the main window and of the guest book: each corner pixel
# of the top row shows what lies behind the window, its neighbour inside shows the window.
run_case() {
  start_tray

  local program window
  start_main
  local main=$window
  wait_for 20 "main window's corners" corners_cut "$main" 01-main
  echo "main window: $corner_report"

  # The feedback button of the caption, [SW - 128, SW - 94) of the title bar.
  eval "$(xdotool getwindowgeometry --shell "$main")"
  xdotool mousemove --sync $((X + WIDTH - 111)) $((Y + 20)) click 1
  wait_for 20 "guest book" visible_window "留言求片"
  local book
  book=$(visible_window "留言求片" | head -n1)
  wait_for 20 "guest book's corners" corners_cut "$book" 02-guest-book
  echo "guest book: $corner_report"
}

# corners_cut WINDOW SHOT: takes a screenshot and holds when, on the window's top row,
# each corner pixel has the colour of the screen just outside the window and not that of
# its neighbour inside.
corners_cut() {
  local X Y WIDTH HEIGHT SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$1")"
  shot "$2"
  local f=$out/$2.png right=$((X + WIDTH - 1)) screen_width
  screen_width=$(convert "$f" -format "%w" info:)
  # A window manager may place the window against an edge: that side has nothing outside.
  ((X >= 1 || right + 1 < screen_width)) || return 1
  local left_out=- left_corner left_in right_in right_corner right_out=-
  ((X >= 1)) && left_out=$(pixel "$2" $((X - 1)) "$Y")
  left_corner=$(pixel "$2" "$X" "$Y")
  left_in=$(pixel "$2" $((X + 1)) "$Y")
  right_in=$(pixel "$2" $((right - 1)) "$Y")
  right_corner=$(pixel "$2" "$right" "$Y")
  ((right + 1 < screen_width)) && right_out=$(pixel "$2" $((right + 1)) "$Y")
  corner_report="at $X,$Y ${WIDTH}x$HEIGHT: left $left_out|$left_corner|$left_in right $right_in|$right_corner|$right_out"
  echo "$2 $corner_report" >>"$out/corners.log"
  [ "$left_corner" != "$left_in" ] && [ "$right_corner" != "$right_in" ] &&
    { [ "$left_out" = - ] || [ "$left_corner" = "$left_out" ]; } &&
    { [ "$right_out" = - ] || [ "$right_corner" = "$right_out" ]; }
}
