# Sourced by the scripts: makes sure a D-Bus session bus and an unlocked
# gnome-keyring (Secret Service) are there for the wallet and its tests.
# Whatever it starts is stopped when the calling script exits.
qelt_start_session() {
  if [ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] && command -v secret-tool >/dev/null &&
     timeout 5 secret-tool search --all qelt-probe 1 >/dev/null 2>&1; then
    return 0
  fi
  local dir
  dir="$(mktemp -d)"
  eval "$(dbus-launch --sh-syntax)"
  export DBUS_SESSION_BUS_ADDRESS DBUS_SESSION_BUS_PID
  # A throw-away login keyring with an empty password, created and unlocked now.
  export XDG_DATA_HOME="$dir/data" XDG_RUNTIME_DIR="$dir/run"
  mkdir -p "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
  eval "$(printf '\n' | gnome-keyring-daemon --unlock --components=secrets 2>/dev/null)"
  eval "$(gnome-keyring-daemon --start --components=secrets 2>/dev/null)"
  export GNOME_KEYRING_CONTROL
  QELT_SESSION_DIR="$dir"
  trap 'qelt_stop_session' EXIT
}

qelt_stop_session() {
  if [ -n "${DBUS_SESSION_BUS_PID:-}" ]; then
    pkill -P "$DBUS_SESSION_BUS_PID" 2>/dev/null || true
    kill "$DBUS_SESSION_BUS_PID" 2>/dev/null || true
  fi
  if [ -n "${QELT_SESSION_DIR:-}" ]; then
    pkill -f "gnome-keyring-daemon.*" -U "$(id -u)" -s 0 2>/dev/null || true
    rm -rf "$QELT_SESSION_DIR"
  fi
}
