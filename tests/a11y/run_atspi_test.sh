#!/usr/bin/env bash
# Starts the real wallet on a virtual display with the AT-SPI bus, against a devnet, and
# walks its accessibility tree as a screen reader does (atspi_walk.py): once creating a
# wallet (onboarding, backup), once with the funded demo wallet (home, send, receive,
# settings, verify). Usage: run_atspi_test.sh WALLET DEVNET SIGNED_PAGE_TOOL
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
wallet="$1"
devnet="$2"
signer="$3"
py=/usr/bin/python3   # Debian's Python, which has pyatspi
for tool in Xvfb xdotool /usr/libexec/at-spi-bus-launcher; do
  command -v "$tool" >/dev/null 2>&1 || { echo "atspi: $tool is missing; run scripts/install-deps" >&2; exit 1; }
done
"$py" -c 'import pyatspi' || { echo "atspi: python3-pyatspi is missing" >&2; exit 1; }

# shellcheck source=../../scripts/session.sh
source "$here/../../scripts/session.sh"
qelt_start_session

work="$(mktemp -d "${TMPDIR:-/tmp}/qelt-atspi.XXXXXX")"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
  qelt_stop_session
}
trap cleanup EXIT

# A free display number of our own.
display=""
for n in $(seq 90 140); do
  if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then display=":$n"; break; fi
done
[ -n "$display" ] || { echo "atspi: no free display" >&2; exit 1; }
Xvfb "$display" -screen 0 1280x1000x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
export DISPLAY="$display"
for _ in $(seq 1 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done
/usr/libexec/at-spi-bus-launcher --launch-immediately >"$work/atspi.log" 2>&1 &
pids+=($!)

"$devnet" --demo --listen 127.0.0.1:0 >"$work/devnet.log" 2>&1 &
pids+=($!)
endpoint=""
for _ in $(seq 1 100); do
  endpoint="$(sed -n 's/^qelt-devnet listening on \(http[^ ]*\).*$/\1/p' "$work/devnet.log" | head -n1)"
  [ -n "$endpoint" ] && break
  sleep 0.1
done
[ -n "$endpoint" ] || { echo "atspi: the devnet did not start" >&2; cat "$work/devnet.log" >&2; exit 1; }
sleep 0.3
phrase="$(awk '/demo account:/ { getline; sub(/^ *phrase: */, ""); print; exit }' "$work/devnet.log")"

export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_QPA_PLATFORM=xcb
run_walk() {
  local profile="atspi-$$-$1"; shift
  "$wallet" --endpoint "$endpoint" --profile "$profile" >"$work/wallet-$profile.log" 2>&1 &
  local wpid=$!
  pids+=("$wpid")
  local status=0
  (cd "$here" && timeout 240 "$py" atspi_walk.py "$@") || status=$?
  kill "$wpid" 2>/dev/null || true
  wait "$wpid" 2>/dev/null || true
  if [ "$status" -ne 0 ]; then
    echo "--- wallet output" >&2; tail -n 40 "$work/wallet-$profile.log" >&2
  fi
  return "$status"
}

QT_QPA_PLATFORM=offscreen "$signer" "$endpoint" "$work/letter.pdf"

run_walk create create
run_walk use use "$phrase" "$work/letter.pdf"
echo "atspi: every screen walked"
