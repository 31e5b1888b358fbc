# The play list's text on the display: smoothed as the title bar's is. After a play link,
# the player pane shows the harvested group in the play list; the strokes of its Chinese
# text must have soft edges (tones between the list's grey ink and its dark ground), not
# only full ink and bare ground.
run_case() {
  local program window
  start_main
  wait_catalogue

  # The first play link of the catalogue: the player pane opens with the group harvested.
  eval "$(xdotool getwindowgeometry --shell "$window")"
  xdotool mousemove --sync $((X + 72)) $((Y + 116)) click 1
  wait_for 20 "player page request" requested /kolt/demo/movie1.html
  # The countdown's overlay covers a part of the list for its few seconds.
  wait_for 30 "the group in the whole play list" list_text_shown "$X" "$Y" "$WIDTH" "$HEIGHT"
  shot 01-play-list
  list_text_tones "$X" "$Y" "$WIDTH" "$HEIGHT" >"$out/tones.txt" || fail "the play list is not on the screen"
  local ink edge
  read -r ink edge <"$out/tones.txt"
  echo "play list text: $ink ink pixels, $edge edge pixels" >&2
  ((ink > 0)) || fail "no text in the play list"
  ((edge * 2 > ink)) || fail "the play list's text has hard edges ($ink ink pixels, $edge edge pixels)"
}

# The play list's text pixels as "x y r g b" lines: the window's part of the screen, cut to
# the box where the list's dark ground (46, 46, 46) fills most of each column and row, less
# 30 pixels at each side (the group's glyph on the left, the delete cross on the right).
list_pixels() {
  import -display "$DISPLAY" -window root -crop "$3x$4+$1+$2" "$out/window.png"
  convert "$out/window.png" -depth 8 txt:- |
    awk -F'[ ,:()]+' 'NR > 1 { print $1, $2, $3, $4, $5 }' >"$out/window.txt"
  local box left right
  box=$(awk -v h="$4" '
    $3 == 46 && $4 == 46 && $5 == 46 { col[$1]++ }
    END {
      for (x in col) if (col[x] > h * 0.5) { if (left == "" || x + 0 < left) left = x + 0; if (x + 0 > right) right = x + 0 }
      print left, right
    }' "$out/window.txt")
  read -r left right <<<"$box"
  # The whole list, not a part of it that something covers (the countdown's overlay).
  [ -n "$left" ] && ((right - left >= 200)) || return 1
  awk -v left="$left" -v right="$right" '
    $1 >= left && $1 <= right { all[NR] = $0; if ($3 == 46 && $4 == 46 && $5 == 46) row[$2]++ }
    END {
      for (i in all) {
        split(all[i], p, " ")
        if (row[p[2]] > (right - left) * 0.6 && p[1] >= left + 30 && p[1] <= right - 30) print all[i]
      }
    }' "$out/window.txt"
}

# "INK EDGE": the list's grey pixels near its ink colour (150, 150, 150), and those well
# between the ink and the ground.
list_text_tones() {
  local pixels
  pixels=$(list_pixels "$@") || return 1
  awk '$3 == $4 && $4 == $5 { if ($3 >= 140 && $3 <= 150) ink++; else if ($3 >= 60 && $3 <= 130) edge++ }
       END { print ink + 0, edge + 0 }' <<<"$pixels"
}

list_text_shown() {
  local tones ink edge
  tones=$(list_text_tones "$@") || return 1
  read -r ink edge <<<"$tones"
  ((ink + edge > 40))
}
