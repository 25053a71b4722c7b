# Sourced by the scripts: makes sure a D-Bus session bus and an unlocked
# gnome-keyring (Secret Service) are there for the wallet and its tests.
#
#   qelt_start_session   reuse a working Secret Service of the caller's session, or
#                        start a private one: a D-Bus session bus (dbus-launch) and
#                        gnome-keyring-daemon with a throw-away login keyring that is
#                        created and unlocked with an empty password, both living in
#                        a temporary XDG folder.
#   qelt_stop_session    stop exactly the two processes started above, by their PIDs,
#                        and delete the temporary folder. Runs on exit by itself.

# True when the current session's Secret Service stores and finds a value without
# asking anyone for a password.
qelt_secret_service_works() {
  [ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] || return 1
  command -v secret-tool >/dev/null 2>&1 || return 1
  local probe="probe-$$-$RANDOM"
  printf '%s' "$probe" | timeout 5 secret-tool store --label="Qelt session probe" qelt-probe "$probe" \
    >/dev/null 2>&1 || return 1
  local found
  found="$(timeout 5 secret-tool lookup qelt-probe "$probe" 2>/dev/null)" || return 1
  timeout 5 secret-tool clear qelt-probe "$probe" >/dev/null 2>&1 || true
  [ "$found" = "$probe" ]
}

qelt_secret_service_owned() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null |
    grep -q 'boolean true'
}

qelt_start_session() {
  if qelt_secret_service_works; then
    return 0
  fi
  for tool in dbus-launch dbus-send gnome-keyring-daemon secret-tool; do
    if ! command -v "$tool" >/dev/null 2>&1; then
      echo "session: $tool is missing; run scripts/install-deps" >&2
      return 1
    fi
  done

  QELT_SESSION_DIR="$(mktemp -d "${TMPDIR:-/tmp}/qelt-session.XXXXXX")"
  export XDG_DATA_HOME="$QELT_SESSION_DIR/data" XDG_RUNTIME_DIR="$QELT_SESSION_DIR/run"
  mkdir -p "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
  trap 'qelt_stop_session' EXIT
  trap 'exit 130' INT
  trap 'exit 143' TERM

  # A private session bus; dbus-launch reports the PID of the bus daemon it started.
  local bus
  bus="$(dbus-launch --sh-syntax)" || { echo "session: dbus-launch failed" >&2; return 1; }
  eval "$bus"
  export DBUS_SESSION_BUS_ADDRESS
  QELT_SESSION_BUS_PID="$DBUS_SESSION_BUS_PID"

  # The keyring daemon in the foreground as our own child, so that $! is its PID. With
  # --unlock it reads the login password from standard input up to its end: a lone
  # newline is the empty password, which creates the login keyring and unlocks it.
  printf '\n' | gnome-keyring-daemon --foreground --unlock --components=secrets \
    >"$QELT_SESSION_DIR/keyring.log" 2>&1 &
  QELT_SESSION_KEYRING_PID=$!

  # Wait until the daemon owns the Secret Service name before anyone calls it: a call
  # to a name without owner would let the bus start a second keyring daemon by itself.
  local tries=0
  until qelt_secret_service_owned && qelt_secret_service_works; do
    tries=$((tries + 1))
    if [ "$tries" -ge 50 ] || ! kill -0 "$QELT_SESSION_KEYRING_PID" 2>/dev/null; then
      echo "session: gnome-keyring did not start:" >&2
      cat "$QELT_SESSION_DIR/keyring.log" >&2 || true
      return 1
    fi
    sleep 0.2
  done
}

qelt_stop_session() {
  if [ -n "${QELT_SESSION_KEYRING_PID:-}" ]; then
    kill "$QELT_SESSION_KEYRING_PID" 2>/dev/null || true
    wait "$QELT_SESSION_KEYRING_PID" 2>/dev/null || true
    QELT_SESSION_KEYRING_PID=
  fi
  if [ -n "${QELT_SESSION_BUS_PID:-}" ]; then
    kill "$QELT_SESSION_BUS_PID" 2>/dev/null || true
    QELT_SESSION_BUS_PID=
  fi
  if [ -n "${QELT_SESSION_DIR:-}" ]; then
    rm -rf "$QELT_SESSION_DIR"
    QELT_SESSION_DIR=
  fi
}
