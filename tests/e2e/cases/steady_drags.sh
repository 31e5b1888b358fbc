# Drags of the main window by its bare title band and by the bottom bar's strip, and
# resizes from its bottom and right edges, with random offsets while every core is busy:
# each ends where the pointer put it, and the close button still answers afterwards.
run_case() {
  start_tray
  local program
  start_main
  wait_catalogue
  # The corner pop-up would lie over the window's edges: its close link ends it.
  wait_for 20 "corner pop-up" corner_popup
  xdotool mousemove --sync $((popX + 56)) $((popY + 60)) click 1
  local end=$((SECONDS + 10))
  while corner_popup; do
    ((SECONDS < end)) || fail "the corner pop-up did not close"
    sleep 0.2
  done
  eval "$(xdotool getwindowgeometry --shell "$window")"
  left=$X top=$Y width=$WIDTH height=$HEIGHT
  # The player pane, with the bottom bar and its strip.
  xdotool mousemove --sync $((left + 233)) $((top + 20)) click 1
  wait_for 20 "the player pane drawn" window_drawn "$window"
  shot 01-start
  # The part of the screen a window manager lets windows take (the whole screen without one).
  workL=0 workT=0
  read -r workR workB < <(xdotool getdisplaygeometry)
  if [ "$wm" != none ]; then
    local area
    area=$(xprop -root _NET_WORKAREA | sed -n 's/.*= *//p' | tr -d ' ')
    IFS=, read -r workL workT workR workB <<<"$area"
    workR=$((workL + workR)) workB=$((workT + workB))
  fi

  busy_cores
  RANDOM=${E2E_SEED:-19}
  local i
  for ((i = 0; i < 50; i++)); do
    if ((i % 2 == 0)); then
      # The bare title band between the tabs and the caption buttons.
      drag $((left + 600 + RANDOM % (width - 760))) $((top + 12 + RANDOM % 20)) 0 "title band drag $i"
    else
      # The strip centred in the player pane's bottom bar: the platform's move loop, which
      # starts at the first movement with the button down.
      drag $((left + 2 + (width - 459) / 2 + 20 + RANDOM % 400)) $((top + height - 23 + RANDOM % 2)) 1 \
        "bottom bar drag $i"
    fi
    if ((i % 5 == 4)); then
      resize_bottom "bottom edge resize $i"
      resize_right "right edge resize $i"
    fi
  done
  stop_busy_cores
  shot 02-after-drags

  # Placed and sized from outside (as a window manager's controls do): the window follows,
  # and its caption buttons answer where the screen shows them.
  local toX=$((workL + 40)) toY=$((workT + 30))
  xdotool windowmove "$window" "$toX" "$toY"
  expect_rect "$toX" "$toY" "$width" "$height" "the move from outside"
  local toW=$((width + 60 < workR - toX ? width + 60 : workR - toX))
  local edge
  edge=$(screen_pixel $((left + width - 3)) $((top + height / 2)))
  xdotool windowsize "$window" "$toW" "$height"
  expect_rect "$left" "$top" "$toW" "$height" "the resize from outside"
  # The window takes the new size once the server's reports rest: its right edge is then
  # painted at the new place as it was at the old one.
  wait_for 10 "the window laid out at the new size" painted $((left + width - 3)) $((top + height / 2)) "$edge"

  # The close button hides the window; the program stays in the tray.
  xdotool mousemove --sync $((left + width - 16)) $((top + 20)) click 1
  local end=$((SECONDS + 10))
  while visible_window "影视盒子" >/dev/null 2>&1; do
    ((SECONDS < end)) || fail "the close button did not answer after the drags"
    sleep 0.2
  done
  shot 03-closed
}


painted() { [ "$(screen_pixel "$1" "$2")" = "$3" ]; }

# corner_popup: sets popX and popY to the corner pop-up (300 × 200) while it is shown.
corner_popup() {
  local id
  for id in $(xdotool search --onlyvisible --classname zephplayer); do
    local geometry
    geometry=$(xdotool getwindowgeometry --shell "$id" 2>/dev/null) || continue # gone meanwhile
    eval "$geometry"
    if ((WIDTH == 300 && HEIGHT == 200)); then
      popX=$X popY=$Y
      return 0
    fi
  done
  return 1
}

busy=()
# busy_cores: one bounded busy loop for each core, ended by stop_busy_cores (or the cleanup).
busy_cores() {
  local n
  for ((n = 0; n < $(nproc); n++)); do
    timeout 120 sh -c 'while :; do :; done' &
    busy+=($!)
    pids+=($!)
  done
}
stop_busy_cores() {
  local pid
  for pid in "${busy[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${busy[@]}"; do wait "$pid" 2>/dev/null || true; done
  busy=()
}

# move_to X Y: the pointer there, once the server has it (a move to where it already is
# would wait forever for a motion).
move_to() {
  eval "$(xdotool getmouselocation --shell)"
  ((X == $1 && Y == $2)) || xdotool mousemove --sync "$1" "$2"
}

# sweep X Y DX DY: the pointer from (X, Y) by (DX, DY) in twelve movements as a hand makes
# them, one right after the other, the last one waited for.
sweep() {
  local k moves=()
  for k in 1 2 3 4 5 6 7 8 9 10 11; do moves+=(mousemove $(($1 + $3 * k / 12)) $(($2 + $4 * k / 12)) sleep 0.01); done
  xdotool "${moves[@]}"
  move_to $(($1 + $3)) $(($2 + $4))
}

# A random step in [-range, range] that keeps [lo + step, hi + step] inside [min, max].
step_within() {
  local range=$1 lo=$2 hi=$3 min=$4 max=$5 s
  s=$((RANDOM % (2 * range + 1) - range))
  ((lo + s < min)) && s=$((min - lo))
  ((hi + s > max)) && s=$((max - hi))
  echo "$s"
}

# drag X Y LOST WHAT: presses at (X, Y), moves in four steps by a random offset that keeps
# the window on the screen, releases, and checks the window's new place. LOST is what the
# window does not follow: the first movement of a move loop only starts it.
drag() {
  local x=$1 y=$2 lost=$3 what=$4
  local dx dy
  dx=$(step_within 300 $((left - lost)) $((left + width - lost)) "$workL" "$workR")
  dy=$(step_within 150 $((top - lost)) $((top + height - lost)) "$workT" "$workB")
  move_to "$x" "$y"
  xdotool mousedown 1
  move_to $((x + lost)) $((y + lost))
  sweep "$x" "$y" "$dx" "$dy"
  xdotool mouseup 1
  expect_rect $((left + dx - lost)) $((top + dy - lost)) "$width" "$height" "$what by $dx,$dy"
}

# resize_bottom WHAT / resize_right WHAT: a press on the 2-pixel border and a drag by a
# random offset that keeps the size above the window's minimum (980 × 400) and the window
# on the screen.
resize_bottom() {
  local x=$((left + width / 2)) y=$((top + height - 1)) dy
  dy=$(step_within 120 $((top + height)) $((top + height)) $((top + 400)) "$workB")
  move_to "$x" "$y"
  xdotool mousedown 1
  sweep "$x" "$y" 0 "$dy"
  xdotool mouseup 1
  expect_rect "$left" "$top" "$width" $((height + dy)) "$1 by $dy"
}
resize_right() {
  local x=$((left + width - 1)) y=$((top + height / 2)) dx
  dx=$(step_within 120 $((left + width)) $((left + width)) $((left + 980)) "$workR")
  move_to "$x" "$y"
  xdotool mousedown 1
  sweep "$x" "$y" "$dx" 0
  xdotool mouseup 1
  expect_rect "$left" "$top" $((width + dx)) "$height" "$1 by $dx"
}

# expect_rect LEFT TOP WIDTH HEIGHT WHAT: the window settles there on the screen, its place
# within a pixel and its size exact; where it settled is the start of the next step.
expect_rect() {
  local end=$((SECONDS + 10))
  until at_rect "$1" "$2" "$3" "$4"; do
    if ((SECONDS >= end)); then
      eval "$(xdotool getwindowgeometry --shell "$window")"
      fail "$5: the window is at $X,$Y ${WIDTH}x$HEIGHT, not $1,$2 $3x$4"
    fi
    sleep 0.1
  done
  left=$X top=$Y width=$WIDTH height=$HEIGHT
}
at_rect() {
  eval "$(xdotool getwindowgeometry --shell "$window")"
  ((${X} - $1 <= 1 && $1 - X <= 1 && Y - $2 <= 1 && $2 - Y <= 1 && WIDTH == $3 && HEIGHT == $4))
}
