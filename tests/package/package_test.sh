#!/usr/bin/env bash
# The Debian packages end to end, from a copy of the sources as a fresh clone has them:
# dpkg-buildpackage builds toyphone and toyphone-data (running the unit and golden tests); a second build
# of the same sources at another path, minutes later and without the tests, gives the same bytes;
# lintian finds no error, no warning and no hardening tag; hardening-check passes on the packaged binary
# and libraries and on this release build's; their file lists are what the game needs and nothing else;
# no file names the build folder; dpkg installs both into a scratch root; the installed game replays the
# demo headless with every source and build tree hidden and traces exactly the golden demo; dpkg purges
# them and the root is empty again.
#   tests/package/package_test.sh BUILD_DIR
# TOYPHONE_PACKAGE_JOBS sets the builds' parallel jobs (default: every core).
set -euo pipefail
build=$(cd "$1" && pwd)
src=$(cd "$(dirname "$0")/../.." && pwd)
jobs=${TOYPHONE_PACKAGE_JOBS:-$(nproc)}
fail() { echo "package test: $*" >&2; exit 1; }
step() { printf 'package test: %s (%d s)\n' "$1" "$SECONDS"; }

git -C "$src" rev-parse --git-dir >/dev/null 2>&1 || fail "$src is not a git checkout: the builds copy its files"
scratch=$(mktemp -d /tmp/toyphone-package-XXXXXX)
trap 'rm -rf "$scratch"' EXIT

# The tracked files as they are now (uncommitted edits included), untracked ones not ignored by git.
copy_sources() {
  mkdir -p "$1"
  (cd "$src" && git ls-files -z --cached --others --exclude-standard |
     while IFS= read -r -d '' f; do [ -e "$f" ] && printf '%s\0' "$f"; done |
     tar --null -T - -cf -) | tar -xf - -C "$1"
}
# dpkg-buildpackage -b in DIR; OPTIONS go to DEB_BUILD_OPTIONS; the packages land in DIR's parent.
package_build() {
  local dir=$1 options=$2
  copy_sources "$dir"
  (cd "$dir" && DEB_BUILD_OPTIONS="parallel=$jobs $options" dpkg-buildpackage -us -uc -b) \
    >"$dir.log" 2>&1 || { tail -50 "$dir.log"; fail "dpkg-buildpackage failed in $dir (log above)"; }
}

step "building the packages with their tests"
first=$scratch/first/toyphone
package_build "$first" ""
version=$(cd "$first" && dpkg-parsechangelog -S Version)
upstream=${version%-*}
arch=$(dpkg-architecture -qDEB_HOST_ARCH)
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
game=$scratch/first/toyphone_${version}_$arch.deb
data=$scratch/first/toyphone-data_${version}_all.deb
[ -f "$game" ] && [ -f "$data" ] || fail "the build made no $(basename "$game") and $(basename "$data")"

step "building them again at another path, later, without the tests"
second=$scratch/second-copy/sources/toyphone
package_build "$second" nocheck
for deb in "$scratch"/first/*.deb; do
  other=$(dirname "$second")/$(basename "$deb")
  [ -f "$other" ] || fail "the second build made no $(basename "$deb")"
  cmp -s "$deb" "$other" || fail "$(basename "$deb") differs between the two builds"
done
[ "$(ls "$(dirname "$second")"/*.deb | wc -l)" = "$(ls "$scratch"/first/*.deb | wc -l)" ] ||
  fail "the two builds made different sets of packages"

step "lintian, hardening-check and the file lists"
lintian -I --fail-on error,warning "$game" "$data" >"$scratch/lintian" 2>&1 ||
  { cat "$scratch/lintian"; fail "lintian found errors or warnings"; }
! grep -E '^[A-Z]: .*hardening-' "$scratch/lintian" || fail "lintian found a hardening fault"

dpkg-deb -c "$game" | awk '{print $6}' | sed 's|^\./|/|; s|/$||' | grep -v '^$' | sort >"$scratch/game-files"
dpkg-deb -c "$data" | awk '{print $6}' | sed 's|^\./|/|; s|/$||' | grep -v '^$' | sort >"$scratch/data-files"
while read -r package f; do
  grep -qx "$f" "$scratch/$package-files" || fail "$package lacks $f"
done <<EOF
game /usr/games/toyphone
game /usr/lib/$multiarch/toyphone/libtoyengine.so
game /usr/lib/$multiarch/toyphone/libtoyphone.so
game /usr/share/man/man6/toyphone.6.gz
game /usr/share/applications/toyphone.desktop
game /usr/share/doc/toyphone/copyright
game /usr/share/doc/toyphone/changelog.gz
game /usr/share/doc/toyphone/changelog.Debian.gz
data /usr/share/games/toyphone/assets/JungleAdventurer.ttf
data /usr/share/games/toyphone/assets/MS_M_Mobile.png
data /usr/share/games/toyphone/screenshots/title.png
data /usr/share/games/toyphone/screenshots/levels.png
data /usr/share/games/toyphone/screenshots/colouring.png
data /usr/share/icons/hicolor/48x48/apps/toyphone.png
data /usr/share/icons/hicolor/64x64/apps/toyphone.png
data /usr/share/icons/hicolor/128x128/apps/toyphone.png
data /usr/share/icons/hicolor/256x256/apps/toyphone.png
data /usr/share/icons/hicolor/scalable/apps/toyphone.svg
data /usr/share/doc/toyphone-data/copyright
EOF
[ "$(grep -c '^/usr/share/metainfo/.*\.metainfo\.xml$' "$scratch/game-files")" = 1 ] || fail "no one metainfo file"
stray=$(grep -vE "^/usr(/games(/toyphone)?|/lib(/$multiarch(/toyphone(/[^/]+)?)?)?|/share(/applications(/toyphone\.desktop)?|/metainfo(/[^/]+)?|/man(/man6(/toyphone\.6\.gz)?)?|/doc(/toyphone(/[^/]+)?)?|/lintian(/overrides(/toyphone)?)?)?)?$" "$scratch/game-files" || true)
[ -z "$stray" ] || fail "toyphone holds files outside the game's folders: $stray"
stray=$(grep -vE "^/usr(/share(/games(/toyphone(/.*)?)?|/icons(/hicolor(/.*)?)?|/doc(/toyphone-data(/[^/]+)?)?|/lintian(/overrides(/toyphone-data)?)?)?)?$" "$scratch/data-files" || true)
[ -z "$stray" ] || fail "toyphone-data holds files outside the game's folders: $stray"
[ "$(grep -c "^/usr/share/games/toyphone/assets/" "$scratch/data-files")" = "$(ls "$first"/obj-*/assets | wc -l)" ] ||
  fail "toyphone-data does not hold every generated asset"
# The display font is Debian's file, linked.
dpkg-deb -c "$data" | grep -qE '/assets/JungleAdventurer\.ttf -> (\.\./)+fonts/truetype/leckerli-one/LeckerliOne-Regular\.ttf$' ||
  fail "toyphone-data does not link JungleAdventurer.ttf to fonts-leckerli-one's file"

# The dependencies: the data of this very version, the libraries the binaries link, the fonts.
depends=$(dpkg-deb -f "$game" Depends)
grep -qF "toyphone-data (= $version)" <<<"$depends" || fail "toyphone does not depend on toyphone-data (= $version)"
for p in libc6 libstdc++6 libcairo2 libsdl2-2.0-0 libsdl2-mixer-2.0-0 fonts-dejavu-core; do
  tr ',' '\n' <<<"$depends" | sed 's/^ *//; s/ .*//' | grep -qxF "$p" || fail "toyphone's Depends lacks $p: $depends"
done
dpkg-deb -f "$data" Depends | grep -qw fonts-leckerli-one || fail "toyphone-data does not depend on fonts-leckerli-one"
# The package's description is the one the software centre shows.
diff <(dpkg-deb -f "$game" Description | tail -n +2 | sed 's/^ //; s/^\.$//') "$src/packaging/description.txt" ||
  fail "toyphone's description and packaging/description.txt differ"

step "installing them into a scratch root"
root=$scratch/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status"
# The one file of a dependency the game opens through the package: the font it links to.
font=/usr/share/fonts/truetype/leckerli-one/LeckerliOne-Regular.ttf
install -D -m 644 "$font" "$root$font"
dpkg --root="$root" --force-depends --force-not-root -i "$data" "$game" >"$scratch/dpkg.log" 2>&1 ||
  { cat "$scratch/dpkg.log"; fail "dpkg could not install the packages"; }
installed=("$root/usr/games/toyphone" "$root/usr/lib/$multiarch/toyphone/"*.so)
# Control-flow protection cannot be had on Debian 12: its C library's start files lack the mark, so the
# linker leaves it off every program (-fcf-protection or not); hardening-check is told not to ask.
hardening-check --nocfprotection "${installed[@]}" "$build/bin/toyphone" "$build/lib/"*.so >"$scratch/hardening" 2>&1 ||
  { cat "$scratch/hardening"; fail "hardening-check failed"; }
for f in "${installed[@]}"; do
  ! strings -a "$f" | grep -E "$scratch|$src|$build" || fail "$f names a build folder"
done
[ "$("$root/usr/games/toyphone" --version)" = "toyphone $upstream" ] || fail "--version does not print toyphone $upstream"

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
for option in $("$root/usr/games/toyphone" --help | grep -oE '^  --[a-z-]+'); do
  grep -qE -- "^ +$option( |,|\$)" <<<"$manual" || fail "the manual page lacks $option"
done
grep -qE "toyphone $upstream" <<<"$manual" || fail "the manual page does not show version $upstream"

step "playing the demo from the installed game"
# Neither the sources nor any build tree reachable: a tmpfs is mounted over each.
cp "$src/tests/data/demo.script" "$scratch/demo.script"
mkdir -p "$scratch/home"
hide="mount -t tmpfs none '$src' && mount -t tmpfs none '$scratch/first' && mount -t tmpfs none '$scratch/second-copy'"
case "$build/" in "$src"/*) ;; *) hide="$hide && mount -t tmpfs none '$build'" ;; esac
env -i PATH=/usr/bin:/bin HOME="$scratch/home" unshare -rm -- sh -c \
  "$hide && [ ! -e '$src/tests' ] && [ ! -e '$first' ] && cd / && exec '$root/usr/games/toyphone' --headless --script '$scratch/demo.script' --seed 1 --trace '$scratch/installed.jsonl'" 2>"$scratch/installed.err" ||
  { cat "$scratch/installed.err"; fail "the installed game did not play the demo with the build trees hidden"; }
[ ! -s "$scratch/installed.err" ] || { cat "$scratch/installed.err"; fail "the installed game complained"; }
[ -s "$scratch/installed.jsonl" ] || fail "the installed game wrote no trace"
cmp -s "$src/tests/data/golden/demo.jsonl" "$scratch/installed.jsonl" ||
  { diff "$src/tests/data/golden/demo.jsonl" "$scratch/installed.jsonl" | head -20; fail "the installed game's trace differs from the golden demo"; }
[ -z "$(ls -A "$scratch/home")" ] || fail "the headless replay wrote into the home folder"

step "purging them"
# Purged, they leave nothing behind but dpkg's own database.
dpkg --root="$root" --force-not-root --purge toyphone toyphone-data >>"$scratch/dpkg.log" 2>&1 ||
  { cat "$scratch/dpkg.log"; fail "dpkg could not purge the packages"; }
(cd "$root" && rm "${font#/}" && rmdir -p "$(dirname "${font#/}")") 2>/dev/null || true
left=$(cd "$root" && find . -mindepth 1 -not -path './var' -not -path './var/lib' -not -path './var/lib/dpkg' -not -path './var/lib/dpkg/*')
[ -z "$left" ] || fail "left behind after purging: $left"
echo "package test: $(basename "$game") and $(basename "$data"), built twice alike, $(cat "$scratch"/*-files | wc -l) paths, lintian clean, hardened, installed, played, purged ($SECONDS s)"
