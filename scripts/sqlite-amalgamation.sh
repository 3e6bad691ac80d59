#!/usr/bin/env bash
# Makes the one-file source of SQLite (sqlite3.c, sqlite3.h and the configure results sqlite_cfg.h)
# that localdb compiles in, from Debian's source package of the version pinned in
# scripts/sqlite-version. apt fetches it from Debian's archive (the signed Sources index vouches
# for every file), unpacks it with Debian's patches, and the package's own tools generate the
# file. Goes to $SQLITE_AMALGAMATION_DIR (default /usr/local/src/localdb-sqlite-VERSION, where
# the build looks for it); does nothing when that is done already.
# Needs: apt, dpkg-dev, a C compiler, tclsh and the Debian archive keyring.
set -euo pipefail
cd "$(dirname "$0")"
version=$(head -n 1 sqlite-version)
dest=${SQLITE_AMALGAMATION_DIR:-/usr/local/src/localdb-sqlite-$version}
if [ -f "$dest/sqlite3.c" ] && [ -f "$dest/sqlite3.h" ] && [ -f "$dest/sqlite_cfg.h" ]; then exit 0; fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# apt with state of its own: a source list naming only Debian's own archive, the machine's
# configuration left as it is.
mkdir -p "$work/apt/lists/partial" "$work/apt/cache/archives/partial" "$work/src"
keyring=/usr/share/keyrings/debian-archive-keyring.gpg
cat >"$work/apt/sources.list" <<LIST
deb-src [signed-by=$keyring] http://deb.debian.org/debian bookworm main
deb-src [signed-by=$keyring] http://deb.debian.org/debian-security bookworm-security main
LIST
apt_options=(-o "Dir::Etc::SourceList=$work/apt/sources.list" -o Dir::Etc::SourceParts=/dev/null
  -o "Dir::State::Lists=$work/apt/lists" -o "Dir::Cache=$work/apt/cache" -o APT::Sandbox::User=root -q)
apt-get "${apt_options[@]}" update >/dev/null
(cd "$work/src" && apt-get "${apt_options[@]}" source --only-source "sqlite3=$version" >/dev/null) || {
  echo "sqlite-amalgamation: Debian's archive no longer offers sqlite3 $version; pin the version it has in" \
    "scripts/sqlite-version" >&2
  exit 1
}
tree=$(find "$work/src" -mindepth 1 -maxdepth 1 -type d -name 'sqlite3-*' | head -n 1)
got=$(dpkg-parsechangelog -l "$tree/debian/changelog" -S Version)
if [ "$got" != "$version" ]; then
  echo "sqlite-amalgamation: unpacked $got, not $version" >&2
  exit 1
fi
mkdir -p "$tree/out"
(cd "$tree/out" && ../configure >/dev/null && make sqlite3.c >/dev/null)
staged="$work/staged"
mkdir -p "$staged"
cp "$tree/out/sqlite3.c" "$tree/out/sqlite3.h" "$tree/out/sqlite_cfg.h" "$staged/"
echo "$version" >"$staged/VERSION"
install_cmd=()
if ! mkdir -p "$(dirname "$dest")" 2>/dev/null || ! [ -w "$(dirname "$dest")" ]; then install_cmd=(sudo); fi
"${install_cmd[@]}" mkdir -p "$dest"
"${install_cmd[@]}" cp "$staged"/* "$dest/"
echo "sqlite-amalgamation: SQLite $version in $dest"
