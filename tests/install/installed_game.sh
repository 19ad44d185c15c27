#!/usr/bin/env bash
# Installs the game into a fresh prefix and plays it from there, the way a packager's
# build would be used: nothing may come from the source or build tree. Where the system
# lets an ordinary process have its own mount namespace, the source and build trees are
# covered by empty folders while the installed game plays, so it cannot read them at all;
# elsewhere (a container without namespaces) the log is checked for the source path instead.
#   installed_game.sh BUILD_DIR SOURCE_DIR BINDIR DATADIR
set -uo pipefail

# Inside the namespace (the script calls itself): cover the trees, prove they are empty, play.
#   installed_game.sh --hidden MARKER GAME SCENARIO LOG TREE...
if [[ "${1:-}" == --hidden ]]; then
  marker="$2" game="$3" scn="$4" log="$5"
  shift 5
  for tree in "$@"; do
    mount -t tmpfs -o size=1m,mode=0755 nl-hidden "$tree" || exit 0
    [[ -z "$(ls -A "$tree")" ]] || exit 0
  done
  echo "hidden: $*" >"$marker"
  cd / || exit 0
  "$game" --headless --seed 1 --script "$scn" >"$log" 2>&1
  echo "status: $?" >>"$marker"
  exit 0
fi

build="$(cd "$1" && pwd -P)" src="$(cd "$2" && pwd -P)" bindir="$3" datadir="$4"
work="$(mktemp -d "${TMPDIR:-/tmp}/nl-install.XXXXXX")"
work="$(cd "$work" && pwd -P)"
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
# The scenario comes along: the source tree is about to be out of reach.
cp "$src/tests/install/installed_play.scn" "$work/play.scn"

# The trees to cover: the source tree (with its assets/) and the build tree, unless the
# scratch folder lives inside one of them; then only the source tree's assets/.
inside() { [[ "$1/" == "$2/"* ]]; }
trees=()
if inside "$work" "$src"; then trees+=("$src/assets"); else trees+=("$src"); fi
if ! inside "$build" "$src" && ! inside "$work" "$build"; then trees+=("$build"); fi

hidden=no
for how in "--mount" "--mount --map-root-user"; do
  [[ "$how" == "--mount" && $(id -u) -ne 0 ]] && continue
  rm -f "$work/hidden"
  # shellcheck disable=SC2086
  unshare $how bash "$0" --hidden "$work/hidden" "$game" "$work/play.scn" "$work/play.log" "${trees[@]}" \
    >"$work/unshare.log" 2>&1
  if grep -q "^hidden:" "$work/hidden" 2>/dev/null; then
    hidden=yes
    break
  fi
done

if [[ $hidden == yes ]]; then
  status=$(sed -n 's/^status: //p' "$work/hidden")
  cat "$work/play.log"
  echo "played with these out of reach: ${trees[*]}"
else
  echo "skipped: hiding the source tree (no mount namespace here: $(tail -1 "$work/unshare.log" 2>/dev/null));" \
       "playing beside it and checking the log instead"
  "$game" --headless --seed 1 --script "$work/play.scn" >"$work/play.log" 2>&1
  status=$?
  cat "$work/play.log"
fi
[[ $status -eq 0 ]] || fail "the installed game's scenario exited $status"
grep -q "$work/moved/$datadir/nitrolane" "$work/play.log" || fail "the installed game did not report its installed data folder"
grep -q "$src/assets" "$work/play.log" && fail "the installed game read the source tree's assets"

# The program alone, without its data beside it: a clear error naming the file, status 1.
mkdir -p "$work/lone"
cp "$game" "$work/lone/nitrolane"
"$work/lone/nitrolane" --headless --seed 1 --script "$work/play.scn" >"$work/lone.log" 2>&1
status=$?
cat "$work/lone.log"
[[ $status -eq 1 ]] || fail "a program without its data exited $status, not 1"
grep -q "cannot load the game data file .*\(levels\|prices\|cars\|world\|traffic\)\.json\|i18n/en.po" "$work/lone.log" ||
  fail "the error does not name the missing file"
grep -q "NITROLANE_DATA_DIR" "$work/lone.log" || fail "the error does not say how to point at the data"
echo "installed game: ok"
