# A hover repaints one caption button and the screen follows it there and nowhere else:
# the button's hover frame shows under the pointer, and once the pointer leaves for the
# bare title bar the whole title bar is again, pixel for pixel, what it was before.
run_case() {
  start_tray

  local program window
  start_main
  local X Y WIDTH HEIGHT SCREEN
  eval "$(xdotool getwindowgeometry --shell "$window")"
  # The title bar above the pointer (a tooltip shows below it), less the tabs (a page load
  # may change them) and the window's edges.
  title_crop="$((WIDTH - 300))x16+$((X + 290))+$((Y + 2))"
  # The pointer on the bare title bar: nothing there has a hover frame.
  xdotool mousemove --sync $((X + WIDTH - 150)) $((Y + 30))
  wait_for 20 "a steady title bar" drawn $((X + 290)) $((Y + 2)) $((WIDTH - 300)) 16
  shot 01-rest
  cp "$out/01-rest.png" "$out/rest.png"

  # Over the close button, [SW - 32, SW) of the caption.
  xdotool mousemove --sync $((X + WIDTH - 16)) $((Y + 30))
  wait_for 10 "the close button's hover frame" title_differs 02-hover
  # Only the button changed: the rest of the title bar is as it was.
  button_only_changed "$out/02-hover.png" || fail "a hover changed more than its button"

  xdotool mousemove --sync $((X + WIDTH - 150)) $((Y + 30))
  wait_for 10 "the title bar as it was" title_same 03-left
}

# The title bar's pixels of a screenshot, cropped.
title_of() { convert "$1" -crop "$title_crop" +repage "$2"; }

# How many pixels of the title bar differ between two screenshots.
title_changes() {
  title_of "$1" "$out/a.png"
  title_of "$2" "$out/b.png"
  compare -metric AE "$out/a.png" "$out/b.png" null: 2>&1 || true
}

title_differs() {
  shot "$1"
  [ "$(title_changes "$out/rest.png" "$out/$1.png")" != 0 ]
}

title_same() {
  shot "$1"
  [ "$(title_changes "$out/rest.png" "$out/$1.png")" = 0 ]
}

# Whether, outside the close button, the title bar is as at rest.
button_only_changed() {
  local X Y WIDTH HEIGHT SCREEN
  eval "$(xdotool getwindowgeometry --shell "$window")"
  local left="$((WIDTH - 300 - 34))x16+$((X + 290))+$((Y + 2))"
  convert "$out/rest.png" -crop "$left" +repage "$out/a.png"
  convert "$1" -crop "$left" +repage "$out/b.png"
  [ "$(compare -metric AE "$out/a.png" "$out/b.png" null: 2>&1 || true)" = 0 ]
}
