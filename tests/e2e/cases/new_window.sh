# Links that ask for a new window open in the user's browser: the corner pop-up's
# "示例影片一" and the exit page's "访问首页" reach the desktop's opener (here a fake one,
# first on PATH, that writes down what it was given), which outlives the program.

# opened ADDRESS: whether the opener was given the address.
opened() { grep -qxF "$1" "$out/opened" 2>/dev/null; }

# page_window: the program's visible untitled window larger than a tray icon: the one
# pop-up page shown.
page_window() {
  local id
  for id in $(xdotool search --onlyvisible --name "^zephplayer$"); do
    eval "$(xdotool getwindowgeometry --shell "$id")"
    if ((WIDTH > 48 && HEIGHT > 48)); then
      echo "$id"
      return 0
    fi
  done
  return 1
}

# orange_at PNG WINDOW: prints where, in the window, the screenshot shows its first orange
# (#ff9600) text: the page's link, wherever the page sits in the window.
orange_at() {
  eval "$(xdotool getwindowgeometry --shell "$2")"
  convert "$1" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage txt:- |
    awk -F'[ ,:]+' '!found && /#(F[C-F]|FF)(9[0-9A-F])(0[0-9A-F])/ { print $1, $2; found = 1 }'
}

# link_shown SHOT WINDOW: takes the screenshot SHOT and holds when the window's page is drawn
# and shows its link.
link_shown() {
  window_drawn "$2" || return 1
  shot "$1"
  [ -n "$(orange_at "$out/$1.png" "$2")" ]
}

# click_orange_link PNG WINDOW: clicks the first orange text of the window, as the
# screenshot shows it.
click_orange_link() {
  local at
  at=$(orange_at "$1" "$2")
  [ -n "$at" ] || fail "no link on $1"
  eval "$(xdotool getwindowgeometry --shell "$2")"
  set -- $at
  xdotool mousemove --sync $((X + $1 + 3)) $((Y + $2)) click 1
}

run_case() {
  # The exit page is switched on.
  sed -i "s#^tui=.*#tui=1\r#" "$out/portal/kolt/app/wen.txt"
  mkdir -p "$out/opener"
  # It answers late, so that the exit page's link is written down after the program ended.
  printf '#!/bin/sh\nsleep 1\necho "$1" >>"%s/opened"\n' "$out" >"$out/opener/xdg-open"
  chmod +x "$out/opener/xdg-open"
  start_tray

  local program window
  start_main PATH="$out/opener:$PATH"
  wait_for 30 "corner pop-up" page_window
  local popup
  popup=$(page_window)
  wait_for 20 "the pop-up's link drawn" link_shown 01-corner-popup "$popup"
  click_orange_link "$out/01-corner-popup.png" "$popup"  # "示例影片一"
  wait_for 10 "the pop-up's link in the browser" opened "http://127.0.0.1:$port/kolt/demo/movie1.html"
  wait_for 10 "the pop-up to close" eval "! page_window"
  shot 02-popup-link-opened

  # Out through the tray menu: the exit page.
  local iconX iconY iconW iconH
  find_tray_icon zephplayer
  # "退出程序" heads the menu.
  tray_menu_choose first
  wait_for 20 "exit page" page_window
  local page
  page=$(page_window)
  wait_for 20 "the exit page's link drawn" link_shown 03-exit-page "$page"
  click_orange_link "$out/03-exit-page.png" "$page"  # "访问首页"
  ended "$program" zephplayer "the exit page's link"
  # The opener outlives the program.
  wait_for 10 "the exit page's link in the browser" opened "http://127.0.0.1:$port/kolt/"
  shot 04-after-exit
}
