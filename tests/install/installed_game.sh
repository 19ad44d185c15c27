#!/usr/bin/env bash
# Installs the game into a fresh prefix and plays it from there, the way a packager's
# build would be used: nothing may come from the source or build tree.
#   installed_game.sh BUILD_DIR SOURCE_DIR BINDIR DATADIR
set -uo pipefail
build="$1" src="$2" bindir="$3" datadir="$4"
work="$(mktemp -d "${TMPDIR:-/tmp}/nl-install.XXXXXX")"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
export XDG_STATE_HOME="$work/state" XDG_DATA_HOME="$work/data"
unset NITROLANE_DATA_DIR LANGUAGE LC_MESSAGES
export LC_ALL=C LANG=C

cmake --install "$build" --prefix "$work/prefix" >"$work/install.log" 2>&1 || { cat "$work/install.log"; fail "cmake --install"; }
for f in "$bindir/nitrolane" "$datadir/nitrolane/content/levels.json" "$datadir/nitrolane/i18n/en.po" \
         "$datadir/applications/nitrolane.desktop" "$datadir/metainfo/io.github.nitrolane.metainfo.xml" \
         "$datadir/icons/hicolor/16x16/apps/nitrolane.png" "$datadir/icons/hicolor/512x512/apps/nitrolane.png" \
         "$datadir/man/man6/nitrolane.6.gz"; do
  [[ -e "$work/prefix/$f" ]] || fail "not installed: $f"
done

# The installed tree is moved after installing, as DESTDIR staging and unpacked packages
# are: the program must find its data relative to itself, not where the build said.
mv "$work/prefix" "$work/moved"
game="$work/moved/$bindir/nitrolane"
"$game" --headless --seed 1 --script "$src/tests/install/installed_play.scn" >"$work/play.log" 2>&1
status=$?
cat "$work/play.log"
[[ $status -eq 0 ]] || fail "the installed game's scenario exited $status"
grep -q "$work/moved/$datadir/nitrolane" "$work/play.log" || fail "the installed game did not report its installed data folder"
grep -q "$src/assets" "$work/play.log" && fail "the installed game read the source tree's assets"

# The program alone, without its data beside it: a clear error naming the file, status 1.
mkdir -p "$work/lone"
cp "$game" "$work/lone/nitrolane"
"$work/lone/nitrolane" --headless --seed 1 --script "$src/tests/install/installed_play.scn" >"$work/lone.log" 2>&1
status=$?
cat "$work/lone.log"
[[ $status -eq 1 ]] || fail "a program without its data exited $status, not 1"
grep -q "cannot load the game data file .*\(levels\|prices\|cars\|world\|traffic\)\.json\|i18n/en.po" "$work/lone.log" ||
  fail "the error does not name the missing file"
grep -q "NITROLANE_DATA_DIR" "$work/lone.log" || fail "the error does not say how to point at the data"
echo "installed game: ok"
