#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the benchmarks need.
set -euo pipefail
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update
# breeze-icon-theme is the icon theme behind the programs' own; it is used as Debian installs it.
$SUDO apt-get install -y --no-install-recommends \
  build-essential cmake ninja-build ccache pkg-config clang clang-format mold python3 \
  qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev libqt6svg6-dev \
  libqscintilla2-qt6-dev \
  libsqlite3-dev sqlite3 zlib1g-dev libssl-dev libgmp-dev libmpfr-dev libpcre2-dev \
  libgtest-dev libgmock-dev googletest libbenchmark-dev \
  qtkeychain-qt6-dev gnome-keyring dbus dbus-x11 libsecret-tools \
  libxlsxwriter-dev libminizip-dev \
  libhunspell-dev hunspell-en-us \
  breeze-icon-theme \
  fonts-dejavu-core xvfb xauth x11-apps imagemagick \
  libgl-dev libxkbcommon-dev \
  graphviz diffutils \
  tcl dpkg-dev debian-archive-keyring
# localdb's SQLite: its one-file source, made from Debian's source package of the pinned version.
$SUDO bash "$(dirname "$0")/sqlite-amalgamation.sh"
