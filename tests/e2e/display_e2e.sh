#!/usr/bin/env bash
# The programs on a display, driven as a person would: a virtual X server (Xvfb), a
# standalone tray (trayer), real pointer and key events (xdotool), screenshots (import).
# Each run has its own network namespace, so the demo portal takes the programs' built-in
# port without meeting anything else on this machine, and its own folder of X sockets, so
# that its X server (which keeps no lock file) meets no other run's.
#
#   display_e2e.sh CASE BUILD_DIR SOURCE_DIR SERVER_URL
#
# CASE names a file cases/CASE.sh, which defines run_case on the helpers of lib.sh.
# ZEPH_E2E_WM chooses the desktop: none (a bare X server, the default) or openbox (a window
# manager managing the screen before the case starts). Screenshots and logs go to
# BUILD_DIR/e2e/<case>/, or BUILD_DIR/e2e/<case>_wm/ under the window manager. Every wait
# is bounded.
set -euo pipefail

case_name=$1 build=$2 source=$3 server_url=$4
wm=${ZEPH_E2E_WM:-none}
case $wm in none | openbox) ;; *) echo "FAILED: unknown window manager $wm" >&2; exit 1 ;; esac
if [ -z "${ZEPH_E2E_NAMESPACE:-}" ]; then
  if unshare --net --mount true 2>/dev/null; then
    exec unshare --net --mount env ZEPH_E2E_NAMESPACE=own "$0" "$@"
  fi
  # No network namespace to be had (a container without the right): the machine's own
  # loopback, where the port must be free.
  export ZEPH_E2E_NAMESPACE=shared
fi
if [ "$ZEPH_E2E_NAMESPACE" = own ]; then
  ip link set lo up
  mkdir -p /tmp/.X11-unix
  mount -t tmpfs -o mode=1777 e2e-x11 /tmp/.X11-unix
fi

here=$(dirname "$(readlink -f "$0")")
[ -f "$here/cases/$case_name.sh" ] || { echo "FAILED: unknown case $case_name" >&2; exit 1; }
# shellcheck source=lib.sh
source "$here/lib.sh"
# shellcheck source=/dev/null
source "$here/cases/$case_name.sh"

e2e_start
run_case
echo "passed; screenshots in $out"
