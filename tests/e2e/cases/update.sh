# The updater: its offer on the display, declined with a key press.
run_case() {
  sed -i "s#^Version=.*#Version=2.0\r#" "$out/portal/kolt/app/update.txt"
  printf '[BaseInfo]\r\nVersion=1.0\r\nUpdateDate=2000/1/1\r\n' >"$out/program/update.ini"
  cp "$out/program/update.ini" "$out/update.ini.before"

  (cd "$out/program" && exec ./Update) >"$out/update.log" 2>&1 &
  local program=$!
  pids+=($program)
  wait_for 30 "update offer" visible_window "更新提示"
  local dialog
  dialog=$(visible_window "更新提示" | head -n1)
  wait_for 20 "the offer drawn" window_drawn "$dialog"
  shot 01-offer
  # "N" answers No, as the platform's message box takes its buttons' access keys.
  xdotool windowfocus --sync "$dialog"
  xdotool key n
  ended "$program" Update "the answer"
  shot 02-answered
  requested /kolt/app/update.txt || fail "Update never asked for the version"
  if grep -qF "GET /down/" "$out/portal.log"; then fail "the package was fetched though the offer was declined"; fi
  cmp -s "$out/update.ini.before" "$out/program/update.ini" || fail "update.ini changed though the offer was declined"
}
