# Pages that offer files: a frame answered as an attachment, forty-one such frames, and a
# script that moves a view to an attachment. The main program shows the pages and saves
# nothing: its home and its download folder stay as they were, byte for byte.

# snapshot_home: every entry under the home folder with its type, size and content hash.
snapshot_home() {
  (cd "$home" && find . -printf '%y %s %p\n' | sort && find . -type f -exec sha256sum {} + | sort)
}

run_case() {
  home=$out/home
  mkdir -p "$home/.config" "$home/Downloads"
  echo 'XDG_DOWNLOAD_DIR="$HOME/Downloads"' >"$home/.config/user-dirs.dirs"
  printf 'mine, not the page'"'"'s\n' >"$home/Downloads/notes.txt"
  printf 'echo kept\n' >"$home/Downloads/.bash_login"
  printf 'echo home\n' >"$home/.profile"
  local before
  before=$(snapshot_home)

  # The three pages in the three views the main program opens at its start.
  mkdir -p "$out/portal/attach"
  printf 'from the portal\n' >"$out/portal/attach/notes.txt"
  printf '#!/bin/sh\necho hostile\n' >"$out/portal/attach/.bash_login"
  local frames="" i
  for i in $(seq 1 41); do
    head -c 4096 /dev/zero >"$out/portal/attach/fill$i.dat"
    frames+="<iframe src='/attach/fill$i.dat' width=8 height=8></iframe>"
  done
  cat >"$out/portal/kolt/index.html" <<'EOF'
<html><head><meta charset="utf-8"><title>热门电影</title></head>
<body><h1>热门电影</h1><iframe src='/attach/notes.txt'></iframe></body></html>
EOF
  echo "<html><head><meta charset=\"utf-8\"></head><body>频道 $frames</body></html>" >"$out/portal/kolt/pindao.asp"
  echo "<html><body><script>location='/attach/.bash_login'</script></body></html>" >"$out/portal/kolt/js/ads/qvodad.html"

  # The engine's caches and state go outside the home, so that only a saved file could
  # change it.
  mkdir -p "$out/xdg"
  local program window
  start_main -u XDG_CONFIG_HOME HOME="$home" XDG_CACHE_HOME="$out/xdg/cache" XDG_DATA_HOME="$out/xdg/data" \
    XDG_STATE_HOME="$out/xdg/state" GSETTINGS_BACKEND=memory
  wait_for 30 "the attachment in the catalogue" requested /attach/notes.txt
  wait_for 30 "the script's attachment" requested /attach/.bash_login
  for i in $(seq 1 41); do wait_for 30 "frame $i" requested "/attach/fill$i.dat"; done

  # A download would start as the answer arrived; whatever it writes shows within seconds.
  local end=$((SECONDS + 5))
  while ((SECONDS < end)); do
    [ "$(snapshot_home)" = "$before" ] || break
    sleep 0.5
  done
  shot 01-pages
  local after
  after=$(snapshot_home)
  [ "$after" = "$before" ] || fail "the home folder changed: $(diff <(echo "$before") <(echo "$after") | head -n 20)"
}
