#!/usr/bin/env bash
# Builds the Debian package with CPack and checks what a packager would: the files it
# installs, its copyright file and the dependencies dpkg-shlibdeps found.
#   deb_package.sh BUILD_DIR [SOURCE_DIR]
set -uo pipefail
build="$1"
source_dir="${2:-}"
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
         ./usr/share/doc/nitrolane/LICENSE ./usr/share/doc/nitrolane/copyright; do
  grep -q " $f\$" "$work/contents" || fail "the package lacks $f"
done
# Debian's copyright file, machine-readable (DEP-5): the format line, a Files: * paragraph,
# and each licence the Files paragraphs name spelled out in a paragraph of its own, in the
# words of the project's LICENSE.
dpkg-deb -x "$deb" "$work/root" || fail "dpkg-deb -x"
copyright="$work/root/usr/share/doc/nitrolane/copyright"
[[ "$(head -1 "$copyright")" == "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ]] ||
  fail "the copyright file does not start with the DEP-5 format line"
grep -qx 'Upstream-Name: nitrolane' "$copyright" || fail "the copyright file names no Upstream-Name"
grep -qx 'Files: \*' "$copyright" || fail "the copyright file has no Files: * paragraph"
names="$(awk 'BEGIN {RS = ""; FS = "\n"} $1 ~ /^Files:/ {for (i = 1; i <= NF; ++i)
              if ($i ~ /^License: /) print substr($i, 10)}' "$copyright" | sort -u)"
[[ -n "$names" ]] || fail "no Files paragraph of the copyright file names its licence"
for name in $names; do
  # The licence's own paragraph: its continuation lines unindented, " ." for a blank line.
  awk -v n="License: $name" 'BEGIN {RS = ""; FS = "\n"} $1 == n {for (i = 2; i <= NF; ++i) {
        line = substr($i, 2); print (line == "." ? "" : line)}}' "$copyright" >"$work/licence.txt"
  [[ -s "$work/licence.txt" ]] || fail "licence $name is named but not spelled out"
  if [[ -n "${source_dir}" ]]; then
    sed -n '/^Permission is hereby granted/,$p' "$source_dir/LICENSE" >"$work/LICENSE.terms"
    diff -u "$work/LICENSE.terms" "$work/licence.txt" || fail "the copyright file's $name terms differ from LICENSE"
  fi
done
depends="$(dpkg-deb --field "$deb" Depends)"
for lib in libsdl2 libopenal libsqlite3 libfreetype libfontconfig libepoxy libbullet fonts-dejavu-core; do
  [[ "$depends" == *"$lib"* ]] || fail "Depends lacks $lib: $depends"
done
[[ "$(dpkg-deb --field "$deb" Section)" == games ]] || fail "the package is not in section games"
echo "deb package: ok"
