#!/usr/bin/env bash
# Builds tests/web/libs_smoke.cpp twice, with g++ against Debian's -dev packages and with em++ against
# the wasm libraries of scripts/web-deps.sh, runs both (the wasm one under Node) and compares every file
# they write, byte for byte. Usage: tests/web/libs-smoke.sh [--simd] [OUT_DIR] (default
# build-web/libs-smoke); --simd takes the libraries of `scripts/web-deps.sh --simd`.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
simd=()
if [ "${1:-}" = --simd ]; then
  simd=(--simd)
  shift
fi
out=${1:-$root/build-web/libs-smoke}
prefix=$("$root/scripts/web-deps.sh" "${simd[@]}" | tail -n 1)
fonts=(/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf /usr/share/fonts/truetype/leckerli-one/LeckerliOne-Regular.ttf)
for f in "${fonts[@]}"; do
  [ -f "$f" ] || { echo "libs-smoke: $f is missing (scripts/deps.sh installs the fonts)" >&2; exit 1; }
done
modules=(cairo cairo-ft pixman-1 freetype2 libpng libdeflate pugixml zlib)
export NODE_PATH=/usr/share/nodejs
rm -rf "$out" && mkdir -p "$out/native" "$out/wasm"

# Both sides: C++20, -O2, no floating-point contraction, exceptions on.
flags=(-std=c++20 -O2 -ffp-contract=off -fexceptions)
# shellcheck disable=SC2046 # pkg-config's words are separate flags
g++ "${flags[@]}" -o "$out/libs_smoke" "$root/tests/web/libs_smoke.cpp" $(pkg-config --cflags --libs "${modules[@]}")
# shellcheck disable=SC2046
em++ "${flags[@]}" -o "$out/libs_smoke.js" "$root/tests/web/libs_smoke.cpp" \
  $(PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig" PKG_CONFIG_PATH="" pkg-config --static --cflags --libs "${modules[@]}") \
  -sNODERAWFS=1 -sENVIRONMENT=node -sWASM_ASYNC_COMPILATION=0 -sALLOW_MEMORY_GROWTH=1 ${simd:+-msimd128}

"$out/libs_smoke" "$out/native" "${fonts[@]}"
# (a trap makes Node print the whole one-line loader: only the start of each line)
node "$out/libs_smoke.js" "$out/wasm" "${fonts[@]}" 2> >(cut -c -300 >&2)
diff -r "$out/native" "$out/wasm" >/dev/null || {
  diff -rq "$out/native" "$out/wasm" >&2 || true
  echo "libs-smoke: the wasm libraries give other bytes than the native ones" >&2
  exit 1
}
echo "libs-smoke: $(find "$out/native" -type f | wc -l) files byte-identical (native and wasm)"
