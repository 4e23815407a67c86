#!/usr/bin/env bash
# Builds the engine's C and C++ libraries as static wasm32 archives (no threads, -O2) from Debian's own
# source packages, of the versions the desktop build links, and prints the install prefix as its last
# line. Usage: scripts/web-deps.sh [-j N] [--simd]
#
# --simd builds pixman's SSE2 code as WebAssembly SIMD (emscripten's SSE2 headers), into a prefix of
# its own (prefix-simd): the same pixels as the plain C paths, faster compositing; it needs a browser
# with WebAssembly SIMD and linking with -msimd128.
#
# Sources come through `apt-get source` with a private apt configuration made from the system's Debian
# entries (nothing under /etc changes; the private lists are deleted afterwards). Sources, build trees,
# logs and the prefix live in ${XDG_CACHE_HOME:-~/.cache}/toyphone/web-deps, which survives
# `rm -rf build-web`. Each library has a stamp keyed by its version and the way it is built here, so a
# second run fetches and compiles nothing.
set -euo pipefail

die() {
  echo "web-deps: $*" >&2
  exit 1
}
say() { echo "web-deps: $*" >&2; }

jobs=$(nproc)
variant=""
while [ $# -gt 0 ]; do
  case $1 in
    -j) [ $# -ge 2 ] || die "-j needs a number"; jobs=$2; shift 2 ;;
    -j*) jobs=${1#-j}; shift ;;
    --simd) variant=-simd; shift ;;
    -h | --help) sed -n '2,8s/^# \{0,1\}//p' "$0"; exit 0 ;;
    *) die "unknown argument '$1' (usage: scripts/web-deps.sh [-j N] [--simd])" ;;
  esac
done
[[ $jobs =~ ^[1-9][0-9]*$ ]] || die "-j wants a positive number, not '$jobs'"

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
patches=$here/web-deps
cache=${XDG_CACHE_HOME:-$HOME/.cache}/toyphone/web-deps
prefix=$cache/prefix$variant
state=$cache/state$variant # build trees, logs and stamps of this prefix

for tool in emcc em++ emar emranlib emconfigure emmake emcmake node cmake ninja meson make pkg-config \
  apt-get apt-cache dpkg-source dpkg-query patch tar xz flock sha256sum; do
  command -v "$tool" >/dev/null || die "'$tool' is missing (scripts/deps.sh installs what the web build needs)"
done
[ -f /usr/share/misc/config.sub ] || die "/usr/share/misc/config.sub is missing (install autotools-dev)"

# Debian's emscripten runs its JavaScript tools on the machine's Node, which looks for acorn here.
export NODE_PATH=/usr/share/nodejs
node -e 'require("acorn")' 2>/dev/null || die "node cannot load acorn from $NODE_PATH (install node-acorn)"
# Node 18+ has a global fetch that refuses file paths, so the loader of emscripten 3.1.6 fails under it
# (configure and meson run test programs through node).
if node --no-experimental-fetch -e 0 2>/dev/null; then export NODE_OPTIONS=--no-experimental-fetch; fi

# The options that decide what the archives contain; a change rebuilds every library.
emscripten_version=$(dpkg-query -W -f='${Version}' emscripten 2>/dev/null) ||
  die "the emscripten package is not installed (scripts/deps.sh installs it)"
cflags="-O2 -ffp-contract=off"
cxxflags="$cflags -fexceptions"

# library, the -dev package whose source the desktop build links
libraries=(zlib:zlib1g-dev libdeflate:libdeflate-dev libpng:libpng-dev freetype:libfreetype-dev
  pixman:libpixman-1-dev cairo:libcairo2-dev pugixml:libpugixml-dev)

mkdir -p "$cache"
exec 9>"$cache/lock"
flock 9

declare -A srcpkg srcver key
for entry in "${libraries[@]}"; do
  lib=${entry%%:*} dev=${entry#*:}
  read -r "srcpkg[$lib]" "srcver[$lib]" < <(dpkg-query -W -f='${source:Package} ${source:Version}\n' "$dev" 2>/dev/null) ||
    die "$dev is not installed, so the version to build is unknown (run scripts/deps.sh)"
done

build_zlib() {
  CFLAGS="$cflags" emconfigure ./configure --static --prefix="$prefix"
  emmake make -j"$jobs" libz.a
  emmake make install
}

build_libdeflate() {
  emmake make -j"$jobs" libdeflate.a CC=emcc AR=emar CFLAGS="$cflags"
  install -D -m644 libdeflate.h "$prefix/include/libdeflate.h"
  install -D -m644 libdeflate.a "$prefix/lib/libdeflate.a"
  mkdir -p "$prefix/lib/pkgconfig"
  sed -e "s|@PREFIX@|$prefix|; s|@INCDIR@|$prefix/include|; s|@LIBDIR@|$prefix/lib|" \
    -e "s|@VERSION@|$(sed -n 's/^#define LIBDEFLATE_VERSION_STRING[^"]*"\(.*\)"/\1/p' libdeflate.h)|" \
    libdeflate.pc.in >"$prefix/lib/pkgconfig/libdeflate.pc"
}

# CMake with emscripten's toolchain, Debian's way: no build type, the flags given here.
cmake_build() {
  emcmake cmake -S . -B _build -G Ninja -DCMAKE_BUILD_TYPE=None -DCMAKE_C_FLAGS="$cflags" \
    -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_INSTALL_LIBDIR=lib \
    -DBUILD_SHARED_LIBS=OFF -DZLIB_INCLUDE_DIR="$prefix/include" -DZLIB_LIBRARY="$prefix/lib/libz.a" "$@"
  cmake --build _build -j "$jobs"
  cmake --install _build
}

build_libpng() {
  # The toolchain claims an x86 processor; libpng's SSE filters would then be compiled for wasm.
  cmake_build -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_EXECUTABLES=OFF -DPNG_TESTS=OFF \
    -DPNG_HARDWARE_OPTIMIZATIONS=OFF -Dld-version-script=OFF
}

build_freetype() {
  # Debian's configuration (its patches set the subpixel rendering and the modules), without the
  # libraries the game's labels never need.
  cmake_build -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_BROTLI=ON -DFT_DISABLE_PNG=ON \
    -DFT_REQUIRE_ZLIB=ON
}

build_pugixml() {
  cmake_build -DPUGIXML_BUILD_TESTS=OFF
}

build_pixman() {
  # Threads would make emcc compile with -pthread; pixman's thread-local storage works without them.
  sed -i "s/^dep_threads = dependency('threads')$/dep_threads = null_dep/" meson.build
  grep -q "^dep_threads = null_dep$" meson.build || die "pixman's meson.build changed: cannot drop its threads"
  local c_args
  # shellcheck disable=SC2086 # one quoted meson string per flag
  c_args=$(printf "'%s', " $cflags)
  cat >wasm32.cross <<EOF
[binaries]
c = 'emcc'
cpp = 'em++'
ar = 'emar'
ranlib = 'emranlib'
pkgconfig = 'pkg-config'
exe_wrapper = 'node'

[built-in options]
c_args = [$c_args]

[host_machine]
system = 'emscripten'
cpu_family = 'wasm32'
cpu = 'wasm32'
endian = 'little'
EOF
  meson setup _build --cross-file wasm32.cross --prefix="$prefix" --libdir=lib \
    --buildtype=plain -Ddefault_library=static -Dtests=disabled -Dgtk=disabled -Dlibpng=disabled \
    -Dopenmp=disabled -Dtimers=false -Dgnuplot=false -Dmmx=disabled -Dssse3=disabled \
    -Dsse2="$([ -n "$variant" ] && echo enabled || echo disabled)"
  ninja -C _build -j "$jobs"
  ninja -C _build install
}

build_cairo() {
  # Debian's patches touch configure.ac and Makefile.am; the shipped configure and Makefile.in stand
  # (made newer than what they are made from, so make does not call automake).
  find . -type f -exec touch -d @0 {} +
  touch -d @1 aclocal.m4 && touch -d @2 configure && touch -d @3 config.h.in
  find . -name Makefile.in -exec touch -d @3 {} +
  cp /usr/share/misc/config.sub build/config.sub # knows wasm32-unknown-emscripten
  # The float word-order probe reads an object file, which a wasm object is not.
  PKG_CONFIG="pkg-config --static" ax_cv_c_float_words_bigendian=no CFLAGS="$cflags -DCAIRO_NO_MUTEX=1" \
    emconfigure ./configure --host=wasm32-unknown-emscripten --prefix="$prefix" --enable-static \
    --disable-shared --disable-pthread --disable-xlib --disable-xlib-xrender --disable-xcb \
    --disable-qt --disable-quartz --disable-win32 --disable-gl --disable-glesv2 --disable-glesv3 \
    --disable-egl --disable-glx --disable-wgl --disable-script --disable-ps --disable-pdf --disable-svg \
    --disable-tee --disable-xml --disable-gobject --disable-trace --disable-interpreter \
    --disable-symbol-lookup --disable-valgrind --disable-full-testing --disable-gtk-doc \
    --enable-ft --disable-fc --enable-png
  grep -q '^#define CAIRO_HAS_FT_FONT 1' src/cairo-features.h || die "cairo was configured without FreeType"
  emmake make -C src -j"$jobs"
  emmake make -C src install
}

# Our own patches to a library are scripts/web-deps/LIBRARY-*.patch (and with --simd
# scripts/web-deps/simd/LIBRARY-*.patch), applied in the order of their names.
our_patches() {
  local p
  for p in "$patches/$1"-*.patch ${variant:+"$patches/simd/$1"-*.patch}; do
    [ ! -f "$p" ] || echo "$p"
  done
}
# The key of a library: its version, how it is built here (the function's text, the options, the
# compiler, its patches) and the keys of the libraries it builds against.
deps_of() {
  case $1 in
    libpng | freetype) echo zlib ;;
    cairo) echo zlib libpng freetype pixman ;;
  esac
}
for entry in "${libraries[@]}"; do
  lib=${entry%%:*}
  k="${srcpkg[$lib]} ${srcver[$lib]} emscripten $emscripten_version $cflags $cxxflags $variant"
  k+=" $(declare -f "build_$lib") $(our_patches "$lib" | xargs -r cat)"
  case $lib in libpng | freetype | pugixml) k+=" $(declare -f cmake_build)" ;; esac
  for d in $(deps_of "$lib"); do k+=" ${key[$d]}"; done
  key[$lib]=$(printf '%s' "$k" | sha256sum | cut -c1-16)
done

stamp() { echo "$state/stamps/$1.$(echo "${srcver[$1]}" | tr ':' '_')"; }
todo=()
for entry in "${libraries[@]}"; do
  lib=${entry%%:*}
  [ "$(cat "$(stamp "$lib")" 2>/dev/null)" = "${key[$lib]}" ] && [ -d "$prefix/lib" ] || todo+=("$lib")
done
if [ ${#todo[@]} -eq 0 ]; then
  echo "$prefix"
  exit 0
fi

# A private apt configuration listing the sources of the system's own Debian entries: those of this
# release's suites (its codename and codename-something), as deb-src.
apt_dir=$cache/apt
apt_ready=""
cleanup() { rm -rf "$apt_dir"; }
trap cleanup EXIT
apt_opts() {
  printf '%s\n' -o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$apt_dir/sources.list.d" \
    -o Dir::State::Lists="$apt_dir/lists" -o Dir::Cache="$apt_dir/cache" -o Dir::Etc::Preferences=/dev/null \
    -o Dir::Etc::PreferencesParts=/dev/null -o Debug::NoLocking=1 -o APT::Get::Only-Source=1
  [ "$(id -u)" -ne 0 ] || printf '%s\n' -o APT::Sandbox::User=root
}
apt_setup() {
  [ -z "$apt_ready" ] || return 0
  local codename
  codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
  [ -n "$codename" ] || die "/etc/os-release names no release codename, so the Debian entries are unknown"
  rm -rf "$apt_dir"
  mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
  shopt -s nullglob
  local f
  for f in /etc/apt/sources.list.d/*.sources; do
    awk -v rel="$codename" -f - "$f" <<'AWK'
BEGIN { RS = ""; FS = "\n" }
{
  types = ""; suites = ""; enabled = "yes"; other = ""
  for (i = 1; i <= NF; i++) {
    line = $i
    if (line ~ /^[ \t]*#/) continue
    if (match(line, /^[A-Za-z-]+:/)) {
      field = tolower(substr(line, 1, RLENGTH - 1)); value = substr(line, RLENGTH + 1)
      gsub(/^[ \t]+|[ \t]+$/, "", value)
      if (field == "types") { types = value; continue }
      if (field == "suites") { suites = value; continue }
      if (field == "enabled") { enabled = value; continue }
    }
    other = other line "\n"
  }
  if (enabled == "no" || (" " types " ") !~ / deb /) next
  n = split(suites, s, /[ \t]+/); kept = ""
  for (j = 1; j <= n; j++) if (s[j] == rel || index(s[j], rel "-") == 1) kept = kept " " s[j]
  if (kept == "") next
  printf "Types: deb-src\nSuites:%s\n%s\n", kept, other
}
AWK
  done >"$apt_dir/sources.list.d/system.sources"
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    awk -v rel="$codename" '$1 == "deb" {
      i = 2
      if ($2 ~ /^\[/) { while (i < NF && $i !~ /\]$/) i++; i++ }
      suite = $(i + 1)
      if (suite == rel || index(suite, rel "-") == 1) { sub(/^[ \t]*deb[ \t]+/, "deb-src "); print }
    }' "$f"
  done >"$apt_dir/sources.list.d/system.list"
  shopt -u nullglob
  [ -s "$apt_dir/sources.list.d/system.sources" ] || [ -s "$apt_dir/sources.list.d/system.list" ] ||
    die "no Debian $codename entry in /etc/apt/sources.list or /etc/apt/sources.list.d to take sources from"
  mapfile -t opts < <(apt_opts)
  apt-get "${opts[@]}" -qq update >"$cache/log/apt-update.log" 2>&1 ||
    die "apt-get update of the source lists failed (see $cache/log/apt-update.log)"
  apt_ready=1
}

# Fetches a library's source package into the cache once; its folder is left in $dir.
fetch() {
  local lib=$1 pkg=${srcpkg[$1]} ver=${srcver[$1]}
  dir=$cache/src/${pkg}_${ver#*:}
  if [ ! -f "$dir/.complete" ]; then
    apt_setup
    local want=$ver
    mapfile -t opts < <(apt_opts)
    local served
    served=$(apt-cache "${opts[@]}" showsrc "$pkg" 2>/dev/null | sed -n 's/^Version: //p')
    if ! grep -Fqx "$ver" <<<"$served"; then
      # An installed package can be older than the archive's newest security update of the same
      # upstream version, whose source alone is served: build that one, and say so.
      local up=${ver%-*} v best=""
      for v in $served; do
        [ "${v%-*}" = "$up" ] || continue
        [ -z "$best" ] || dpkg --compare-versions "$v" gt "$best" && best=$v
      done
      [ -n "$best" ] || die "the archive serves no source of $pkg $ver (nor of another $up revision)"
      say "$pkg $ver is installed but its source is not served; building $best (same upstream version)"
      want=$best
    fi
    rm -rf "$dir" && mkdir -p "$dir"
    (cd "$dir" && apt-get "${opts[@]}" source --download-only "$pkg=$want") >"$cache/log/fetch-$lib.log" 2>&1 || true
    if ! compgen -G "$dir/*.dsc" >/dev/null || ! compgen -G "$dir/*.orig.tar.*" >/dev/null; then
      die "apt-get source $pkg=$want fetched no source (see $cache/log/fetch-$lib.log)"
    fi
    echo "$want" >"$dir/.complete"
  fi
}

# Unpacks a source package with Debian's patches applied; when the archive did not serve the Debian
# part of the package (it happens), the upstream tarball alone, which is said.
unpack() {
  local lib=$1 dir=$2 tree=$3 dsc
  dsc=$(compgen -G "$dir/*.dsc" | head -1)
  rm -rf "$tree"
  if ! dpkg-source --no-check --no-copy -x "$dsc" "$tree" >>"$state/log/$lib.log" 2>&1; then
    rm -rf "$tree" && mkdir -p "$tree"
    say "$lib: the Debian part of $(basename "$dsc" .dsc) is not served; building its upstream tarball"
    tar -xf "$(compgen -G "$dir/*.orig.tar.*" | grep -v -e '\.asc$' -e 'orig-' | head -1)" -C "$tree" \
      --strip-components=1
  fi
}

mkdir -p "$cache/log" "$state/log" "$state/stamps" "$state/build" "$prefix"
# Only the prefix's packages: emconfigure, emmake and emcmake look in EM_PKG_CONFIG_PATH, meson here.
export EM_PKG_CONFIG_PATH="$prefix/lib/pkgconfig" PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig" PKG_CONFIG_PATH=""
for lib in "${todo[@]}"; do
  start=$SECONDS
  fetch "$lib"
  built=$(cat "$dir/.complete")
  : >"$state/log/$lib.log"
  say "building $lib $built (log: $state/log/$lib.log)"
  tree=$state/build/$lib
  unpack "$lib" "$dir" "$tree"
  rm -f "$state/stamps/$lib".*
  # A subshell of its own, outside any condition, so that its first failing command ends it.
  set +e
  (
    set -e
    cd "$tree"
    for p in $(our_patches "$lib"); do
      patch -p1 <"$p"
    done
    build_"$lib"
  ) >>"$state/log/$lib.log" 2>&1
  status=$?
  set -e
  if [ $status -ne 0 ]; then
    tail -n 15 "$state/log/$lib.log" >&2
    die "building $lib $built failed (log: $state/log/$lib.log)"
  fi
  echo "${key[$lib]}" >"$(stamp "$lib")"
  say "built $lib in $((SECONDS - start)) s"
done
echo "$prefix"
