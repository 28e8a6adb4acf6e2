#!/bin/bash
# Builds a release of quenlit.exe and writes quenlit-<version>-win64.zip
# (the program, quenlit.ini.example and the Chinese guide 使用说明.txt) into
# OUT_DIR, default dist/. The version is the project version in CMakeLists.txt.
# Usage: scripts/package.sh [OUT_DIR] [cmake arguments...], e.g.
#   scripts/package.sh dist -DQUENLIT_SEARCH_HOST=example.org
# The Release build has a folder of its own, build-release/.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="${1:-$root/dist}"
shift || true
build="$root/build-release"
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
      -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
cmake --build "$build" -j"${JOBS:-$(nproc)}" --target quenlit
python3 "$root/scripts/make_release_zip.py" "$build/quenlit.exe" "$(cat "$build/quenlit-version.txt")" "$out"

host="$(sed -n 's/^QUENLIT_SEARCH_HOST:STRING=//p' "$build/CMakeCache.txt")"
if [ "$host" = "search.example.invalid" ]; then
  echo "note: built with the placeholder search host; users must name a site in quenlit.ini" \
       "(or rebuild with -DQUENLIT_SEARCH_HOST=<host>)" >&2
fi
