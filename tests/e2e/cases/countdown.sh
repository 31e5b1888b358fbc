# The countdown over the player: the overlay's strip with its caption and yellow counter
# in front of the advertisement view, the splitter and the panel untouched beside it,
# then the player view once it ran out. Positions are the main window's design layout.
run_case() {
  local program window
  start_main
  wait_for 20 "advertisement request" requested /kolt/js/ads/qvodad.html
  wait_catalogue
  shot 01-catalogue
  local X Y WIDTH HEIGHT
  eval "$(xdotool getwindowgeometry --shell "$window")"
  ((WIDTH == 980 && HEIGHT == 630)) || fail "the main window is ${WIDTH}x$HEIGHT, not at its design size"
  local wx=$X wy=$Y
  local panel="46 46 46"  # the play list's background, below its items

  # The catalogue's first play link starts the five-second countdown.
  xdotool mousemove --sync $((wx + 72)) $((wy + 116)) click 1
  wait_for 20 "player page request" requested /kolt/demo/movie1.html
  wait_for 5 "countdown" grep -qF "Form1: plays" "$out/zephplayer.log"
  # The strip: the overlay's foot, 20 px above the bottom bar, left of the splitter.
  local stripTop=$((wy + 42 + 545 - 20))
  # Well before the fifth second, the strip with its counter.
  wait_for 4 "the countdown's strip and counter" countdown_shown 02-countdown "$wx" "$stripTop"
  [ "$(pixel 02-countdown $((wx + 60)) $((stripTop + 10)))" = "64 64 64" ] ||
    fail "no countdown strip at the overlay's foot"
  # The caption, centred in the strip (grey text on the strip's grey), and the counter,
  # 60 px right of the caption's left edge, in yellow.
  local caption counter
  caption=$(count_pixels 02-countdown $((wx + 328)) $((stripTop + 2)) 60 17 'r == g && g == b && r > 80')
  ((caption > 20)) || fail "no caption in the countdown strip ($caption pixels)"
  counter=$(count_pixels 02-countdown $((wx + 388)) $((stripTop + 2)) 40 17 'r > 150 && g > 150 && b < 100')
  ((counter > 10)) || fail "no yellow counter in the countdown strip ($counter pixels)"
  # Above the strip the advertisement view, reaching down to it without a band between.
  [ "$(count_pixels 02-countdown $((wx + 2)) $((stripTop - 6)) 700 6 'r < 250 || g < 250 || b < 250')" = 0 ] ||
    fail "the advertisement does not reach the strip"
  # The splitter and the panel stay as they were: nothing of the view over them.
  [ "$(pixel 02-countdown $((wx + 760)) $((wy + 400)))" = "$panel" ] || fail "the panel is covered"
  [ "$(count_pixels 02-countdown $((wx + 718)) $((wy + 42)) 50 545 'r > 240 && g > 240 && b > 240')" = 0 ] ||
    fail "white over the splitter or the panel during the countdown"

  # After the fifth second the overlay goes and the player page shows, its text at the top.
  wait_for 15 "the player page after the countdown" playing 03-playing
  [ "$(pixel 03-playing $((wx + 60)) $((stripTop + 10)))" = "255 255 255" ] ||
    fail "the countdown strip stayed after the countdown"
  local text
  text=$(count_pixels 03-playing $((wx + 2)) $((wy + 44)) 80 30 'r < 100 && g < 100 && b < 100')
  ((text > 20)) || fail "no player page after the countdown ($text dark pixels)"
  [ "$(pixel 03-playing $((wx + 760)) $((wy + 400)))" = "$panel" ] || fail "the panel is covered after the countdown"
}

# countdown_shown SHOT LEFT STRIPTOP: takes the screenshot SHOT and holds when it shows the
# countdown's strip with the yellow counter in it.
countdown_shown() {
  shot "$1"
  [ "$(pixel "$1" $(($2 + 60)) $(($3 + 10)))" = "64 64 64" ] &&
    (($(count_pixels "$1" $(($2 + 388)) $(($3 + 2)) 40 17 'r > 150 && g > 150 && b < 100') > 10))
}
