#!/usr/bin/env bash
# Builds the Debian package with CPack and checks what a packager would: the files it
# installs and the dependencies dpkg-shlibdeps found.   deb_package.sh BUILD_DIR
set -uo pipefail
build="$1"
work="$(mktemp -d "${TMPDIR:-/tmp}/nl-deb.XXXXXX")"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; fail "cpack -G DEB"; }
deb="$(ls "$work"/*.deb 2>/dev/null | head -1)"
[[ -n "$deb" ]] || fail "no .deb was made"
echo "package: $(basename "$deb")"
dpkg-deb --info "$deb" | sed -n '/Package:/,$p'
dpkg -c "$deb" >"$work/contents"
cat "$work/contents"
for f in ./usr/bin/nitrolane ./usr/share/nitrolane/content/levels.json ./usr/share/nitrolane/i18n/en.po \
         ./usr/share/nitrolane/replays/benchmark.replay ./usr/share/applications/nitrolane.desktop \
         ./usr/share/metainfo/io.github.nitrolane.metainfo.xml ./usr/share/icons/hicolor/16x16/apps/nitrolane.png \
         ./usr/share/icons/hicolor/512x512/apps/nitrolane.png ./usr/share/man/man6/nitrolane.6.gz \
         ./usr/share/doc/nitrolane/LICENSE; do
  grep -q " $f\$" "$work/contents" || fail "the package lacks $f"
done
depends="$(dpkg-deb --field "$deb" Depends)"
for lib in libsdl2 libopenal libsqlite3 libfreetype libfontconfig libepoxy libbullet fonts-dejavu-core; do
  [[ "$depends" == *"$lib"* ]] || fail "Depends lacks $lib: $depends"
done
[[ "$(dpkg-deb --field "$deb" Section)" == games ]] || fail "the package is not in section games"
echo "deb package: ok"
