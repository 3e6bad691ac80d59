#!/bin/bash
# Runs a command inside a private D-Bus session whose own keyring daemon (secrets only, unlocked
# with a throw-away password) serves the Secret Service, with a private HOME and runtime folder.
# BM_SECRET_STORE=1 tells the command that a secret store runs. With BM_KEYRING=none the daemon
# starts without any keyring and without a display for its prompt, so that it refuses every write
# as it does when the user cancels its "new keyring" prompt (BM_SECRET_STORE=refuses).
set -euo pipefail
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
export HOME="$root/home" XDG_RUNTIME_DIR="$root/runtime" XDG_DATA_HOME="$root/home/.local/share"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
if [ "${BM_KEYRING:-}" = none ]; then
  DISPLAY= WAYLAND_DISPLAY= dbus-run-session -- bash -c '
    gnome-keyring-daemon --start --components=secrets >/dev/null
    BM_SECRET_STORE=refuses "$@"' keyring "$@"
else
  dbus-run-session -- bash -c '
    head -c 24 /dev/urandom | base64 | gnome-keyring-daemon --unlock --components=secrets >/dev/null
    BM_SECRET_STORE=1 "$@"' keyring "$@"
fi
