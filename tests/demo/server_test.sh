#!/usr/bin/env bash
# The demo server on a port of its own: the profile names that port, every other byte of
# it as stored; packages come whole, also slowly; nothing outside the portal is served.
#
#   server_test.sh DEMO_SERVER PORTAL_FOLDER
set -euo pipefail
server=$1 portal=$2
if [ -z "${ZEPH_DEMO_NAMESPACE:-}" ] && unshare --net true 2>/dev/null; then
  exec unshare --net env ZEPH_DEMO_NAMESPACE=own "$0" "$@"
fi
[ "${ZEPH_DEMO_NAMESPACE:-}" = own ] && ip link set lo up

work=$(mktemp -d)
pid=""
cleanup() {
  [ -z "$pid" ] || { kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; }
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAILED: $*" >&2
  exit 1
}

# start_server [OPTIONS]: on the first free port from 20000 on; sets port.
start_server() {
  port=20000
  while (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; do port=$((port + 1)); done
  "$server" "$work/portal" "$port" "$@" >"$work/server.log" 2>&1 &
  pid=$!
  for _ in $(seq 100); do
    (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && return 0
    kill -0 "$pid" 2>/dev/null || fail "the server ended: $(cat "$work/server.log")"
    sleep 0.1
  done
  fail "the server did not answer"
}
stop_server() {
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  pid=""
}

cp -r "$portal" "$work/portal"
mkdir -p "$work/portal/down"
head -c 50000 /dev/urandom >"$work/portal/down/zephsetup.exe"
echo secret >"$work/secret.txt"

start_server
curl -sf "http://127.0.0.1:$port/kolt/app/wen.txt" -o "$work/wen.txt"
sed "s#^url=[^\r]*#url=http://127.0.0.1:$port#" "$portal/kolt/app/wen.txt" >"$work/expected.txt"
grep -q "^url=http://127.0.0.1:$port"$'\r'"\$" "$work/wen.txt" || fail "the profile names $(grep '^url=' "$work/wen.txt")"
cmp -s "$work/expected.txt" "$work/wen.txt" || fail "the profile changed beyond its url"
curl -sf "http://127.0.0.1:$port/down/zephsetup.exe" -o "$work/plain.bin"
cmp -s "$work/plain.bin" "$work/portal/down/zephsetup.exe" || fail "the package came changed"
stop_server

start_server --rate 100000
curl -sf "http://127.0.0.1:$port/down/zephsetup.exe" -o "$work/slow.bin"
cmp -s "$work/slow.bin" "$work/portal/down/zephsetup.exe" || fail "the slow package came changed"
for path in /down/..%2Fsecret.txt /down/%2E%2E /down/ /down/missing.exe; do
  status=$(curl -s -o /dev/null -w '%{http_code}' "http://127.0.0.1:$port$path")
  [ "$status" = 404 ] || fail "$path answered $status"
done
stop_server

if "$server" "$work/portal" 1 --rate 0 2>/dev/null; then fail "a rate of 0 was taken"; fi
echo passed
