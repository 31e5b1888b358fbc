#!/usr/bin/env bash
# The display backend is opened only when a display is named, and then resolves everything
# it needs from the program: Update (which ends by itself when its server is unreachable)
# runs without a display, with a display that cannot be opened, without its module, and
# with a FIFO in the module's place.
#
#   display_loader.sh BUILD_DIR
set -euo pipefail

build=$1
out=$build/e2e/loader
rm -rf "$out"
mkdir -p "$out"
cp -r "$build/bin" "$out/program"
unset WAYLAND_DISPLAY
export ZEPH_SERVER_URL=http://127.0.0.1:1 ZEPH_PROBE_URL=http://127.0.0.1:1/

fail() {
  echo "FAILED: $*" >&2
  for log in "$out"/*.log; do echo "--- $log" >&2; tail -n 20 "$log" >&2; done
  exit 1
}

# run NAME [VAR=VALUE ...]: Update from the copied folder, with the dynamic loader telling
# every library it maps.
run() {
  local name=$1
  shift
  env -u DISPLAY "$@" LD_DEBUG=libs timeout "${limit:-60}" "$out/program/Update" >"$out/$name.log" 2>&1 ||
    fail "Update did not end well ($name)"
}
maps() { grep -q "calling init: .*/$2" "$out/$1.log"; }

run headless
maps headless libc.so && ! maps headless libgtk-3.so || fail "a run without a display mapped GTK"
! grep -q "^display:" "$out/headless.log" || fail "a run without a display reported on one"

# A display that is named but not there: the module loads with every symbol bound at once,
# GTK cannot open it, and the run goes on without it.
run unopened DISPLAY=:65000
maps unopened zephdisplay.so && maps unopened libgtk-3.so || fail "the module was not opened"
grep -q "^display: cannot open the display" "$out/unopened.log" || fail "no word on the unopened display"
! grep -q "cannot load" "$out/unopened.log" || fail "the module did not load"

rm "$out/program/zephdisplay.so"
run missing DISPLAY=:65000
grep -q "^display: cannot load .*zephdisplay.so" "$out/missing.log" || fail "no word on the missing module"

# A FIFO in the module's place is no module: the run goes on without a display at once.
mkfifo "$out/program/zephdisplay.so"
limit=20 run fifo DISPLAY=:65000
grep -q "^display: cannot load .*zephdisplay.so" "$out/fifo.log" || fail "no word on the FIFO in the module's place"
! maps fifo libgtk-3.so || fail "a FIFO in the module's place mapped GTK"
echo "display loader: all cases passed"
