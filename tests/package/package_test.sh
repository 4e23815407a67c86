#!/usr/bin/env bash
# The Debian package end to end: cpack makes it from the release build; its file list is what the game
# needs and nothing else; lintian finds no error; dpkg installs it into a scratch root; the installed game
# replays the demo headless with the source and build trees hidden and traces exactly what the build's
# own binary traces; dpkg removes it and the root is empty again.
#   tests/package/package_test.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
src=$(cd "$(dirname "$0")/../.." && pwd)
fail() { echo "package test: $*" >&2; exit 1; }

scratch=$(mktemp -d /tmp/toyphone-package-XXXXXX)
trap 'rm -rf "$scratch"' EXIT

(cd "$build" && cpack -G DEB -B "$scratch/out" >"$scratch/cpack.log" 2>&1) || { cat "$scratch/cpack.log"; fail "cpack failed"; }
deb=$(ls "$scratch"/out/toyphone_*.deb)

# The file list: every part in its Debian place, nothing outside the game's own folders.
dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|; s|/$||' | grep -v '^$' | sort >"$scratch/files"
arch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
for f in /usr/games/toyphone \
         /usr/lib/$arch/toyphone/libtoyengine.so /usr/lib/$arch/toyphone/libtoyphone.so \
         /usr/share/games/toyphone/assets/JungleAdventurer.ttf /usr/share/games/toyphone/assets/MS_M_Mobile.png \
         /usr/share/games/toyphone/screenshots/title.png /usr/share/games/toyphone/screenshots/levels.png \
         /usr/share/games/toyphone/screenshots/colouring.png \
         /usr/share/man/man6/toyphone.6.gz /usr/share/applications/toyphone.desktop \
         /usr/share/icons/hicolor/48x48/apps/toyphone.png /usr/share/icons/hicolor/64x64/apps/toyphone.png \
         /usr/share/icons/hicolor/128x128/apps/toyphone.png /usr/share/icons/hicolor/256x256/apps/toyphone.png \
         /usr/share/icons/hicolor/scalable/apps/toyphone.svg \
         /usr/share/doc/toyphone/copyright /usr/share/doc/toyphone/changelog.gz; do
  grep -qx "$f" "$scratch/files" || fail "the package lacks $f"
done
[ "$(grep -c '^/usr/share/metainfo/.*\.metainfo\.xml$' "$scratch/files")" = 1 ] || fail "no one metainfo file"
stray=$(grep -vE "^/usr(/games(/toyphone)?|/lib(/$arch(/toyphone(/[^/]+)?)?)?|/share(/games(/toyphone(/.*)?)?|/applications(/toyphone\.desktop)?|/icons(/hicolor(/.*)?)?|/metainfo(/[^/]+)?|/man(/man6(/toyphone\.6\.gz)?)?|/doc(/toyphone(/[^/]+)?)?)?)?$" "$scratch/files" || true)
[ -z "$stray" ] || fail "files outside the game's folders: $stray"
[ "$(grep -c '^/usr/share/games/toyphone/assets/' "$scratch/files")" = "$(ls "$build/assets" | wc -l)" ] ||
  fail "the package does not hold every generated asset"

# The dependencies were read from the binaries: the libraries they link, and the fallback font.
depends=$(dpkg-deb -f "$deb" Depends | tr ',' '\n' | sed 's/^ *//; s/ .*//')
for p in libc6 libstdc++6 libcairo2 libsdl2-2.0-0 libsdl2-mixer-2.0-0 fonts-dejavu-core; do
  grep -qxF "$p" <<<"$depends" || fail "Depends lacks $p: $(echo $depends)"
done

lintian --fail-on error "$deb" >"$scratch/lintian" 2>&1 ||
  { cat "$scratch/lintian"; fail "lintian found errors"; }

# Install it for real into a root of its own (its libraries come from this machine).
root=$scratch/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status"
dpkg --root="$root" --force-depends --force-not-root -i "$deb" >"$scratch/dpkg.log" 2>&1 ||
  { cat "$scratch/dpkg.log"; fail "dpkg could not install the package"; }
appstreamcli validate --no-net "$root"/usr/share/metainfo/*.metainfo.xml >"$scratch/appstream" 2>&1 ||
  { cat "$scratch/appstream"; fail "the software-centre entry does not validate"; }
# Each screenshot the entry names is shipped, at the size the entry gives.
grep -oE '<image type="source" width="[0-9]+" height="[0-9]+">[^<]+' "$root"/usr/share/metainfo/*.metainfo.xml |
  sed -E 's|.*width="([0-9]+)" height="([0-9]+)">.*/|\1 \2 |' >"$scratch/shots"
[ "$(wc -l <"$scratch/shots")" -ge 2 ] || fail "the software-centre entry names fewer than two screenshots"
while read -r w h name; do
  file "$root/usr/share/games/toyphone/screenshots/$name" | grep -q "PNG image data, $w x $h," ||
    fail "screenshot $name is not shipped as a $w x $h PNG"
done <"$scratch/shots"
warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$root/usr/share/man/man6/toyphone.6.gz" 2>&1 >/dev/null)
[ -z "$warnings" ] || fail "the manual page has faults: $warnings"
manual=$(MANWIDTH=200 man -l "$root/usr/share/man/man6/toyphone.6.gz" 2>/dev/null)
for option in $("$build/bin/toyphone" --help | grep -oE '^  --[a-z-]+'); do
  grep -qE -- "^ +$option( |,|\$)" <<<"$manual" || fail "the manual page lacks $option"
done

# The installed game plays the demo with neither tree reachable: a tmpfs is mounted over each.
cp "$src/tests/data/demo.script" "$scratch/demo.script"
mkdir -p "$scratch/home"
hide="mount -t tmpfs none '$src'"
case "$build/" in "$src"/*) ;; *) hide="$hide && mount -t tmpfs none '$build'" ;; esac
env -i PATH=/usr/bin:/bin HOME="$scratch/home" unshare -rm -- sh -c \
  "$hide && [ ! -e '$src/tests' ] && cd / && exec '$root/usr/games/toyphone' --headless --script '$scratch/demo.script' --seed 1 --trace '$scratch/installed.jsonl'" 2>"$scratch/installed.err" ||
  { cat "$scratch/installed.err"; fail "the installed game did not play the demo with the build tree hidden"; }
[ ! -s "$scratch/installed.err" ] || { cat "$scratch/installed.err"; fail "the installed game complained"; }
env -i PATH=/usr/bin:/bin HOME="$scratch/home" "$build/bin/toyphone" --headless --script "$scratch/demo.script" \
  --seed 1 --trace "$scratch/built.jsonl"
[ -s "$scratch/installed.jsonl" ] || fail "the installed game wrote no trace"
cmp -s "$scratch/built.jsonl" "$scratch/installed.jsonl" ||
  { diff "$scratch/built.jsonl" "$scratch/installed.jsonl" | head -20; fail "the installed game's trace differs"; }
[ -z "$(ls -A "$scratch/home")" ] || fail "the headless replay wrote into the home folder"

# Removed, it leaves nothing behind but dpkg's own database.
dpkg --root="$root" --force-not-root --purge toyphone >>"$scratch/dpkg.log" 2>&1 ||
  { cat "$scratch/dpkg.log"; fail "dpkg could not remove the package"; }
left=$(cd "$root" && find . -mindepth 1 -not -path './var' -not -path './var/lib' -not -path './var/lib/dpkg' -not -path './var/lib/dpkg/*')
[ -z "$left" ] || fail "left behind after removal: $left"
echo "package test: $(basename "$deb"), $(wc -l <"$scratch/files") paths, lintian clean of errors, installed, played, removed"
