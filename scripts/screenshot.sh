#!/bin/bash
# Writes a PNG of the open main window: quenlit.exe runs inside a Wine virtual
# desktop (which draws the caption bar) on a private Xvfb display.
# Usage: scripts/screenshot.sh [out.png [dpi [keyword [sites]]]]
#   out.png  default docs/main-window.png
#   dpi      the display's scale in dots per inch (96, the default, is 100 %;
#            144 is 150 %), in a Wine prefix of that DPI
#   keyword  searched for on the bundled sample site (demo/search_site.py)
#            before the picture is taken, so that the list shows rows
#   sites    how many sites the search asks (default 1): the sample site is
#            served on as many ports, named 甲站, 乙站..., so that the list
#            shows its site column
# scripts/screenshot.sh docs/main-window-150.png 144 纪录片 makes the README's
# picture at 150 %; scripts/screenshot.sh docs/main-window-sites.png 96 纪录片 2
# its picture of two sites.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="${1:-$root/docs/main-window.png}"
dpi="${2:-96}"
keyword="${3:-}"
sites="${4:-1}"
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build-win" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" >/dev/null
cmake --build "$root/build-win" -j"$(nproc)" --target quenlit screenshot_driver
export WINEPREFIX="$root/build-win/wineprefix" WINEDEBUG=-all
if [ "$dpi" != 96 ]; then
  export WINEPREFIX="$WINEPREFIX-dpi$dpi" QUENLIT_WINE_DPI="$dpi"
fi
"$root/scripts/wine-prefix.sh"

program="$root/build-win/quenlit.exe"
site=""
display=":$((90 + RANDOM % 100))"
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'wineserver -k >/dev/null 2>&1 || true; kill $xvfb $site 2>/dev/null || true' EXIT
if [ -n "$keyword" ]; then
  # A copy of the program beside a quenlit.ini that names the sample site.
  folder="$root/build-win/screenshot-site"
  mkdir -p "$folder"
  cp -f "$program" "$folder/quenlit.exe"
  names=(甲站 乙站 丙站 丁站)
  : >"$folder/quenlit.ini"
  for i in $(seq 0 $((sites - 1))); do
    port="$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"
    python3 "$root/demo/search_site.py" --port "$port" >/dev/null 2>&1 &
    site="$site $!"
    if [ "$i" = 0 ]; then
      printf '[site]\r\nname=%s\r\naddress=127.0.0.1:%s\r\n' "${names[$i]}" "$port" >>"$folder/quenlit.ini"
    else
      printf '[site:%s]\r\naddress=127.0.0.1:%s\r\n' "${names[$i]}" "$port" >>"$folder/quenlit.ini"
    fi
  done
  program="$folder/quenlit.exe"
fi
export DISPLAY="$display"
sleep 1
wine explorer /desktop=quenlit,1024x768 "$program" >/dev/null 2>&1 &
# Wait for the window, then give it time to paint.
for _ in $(seq 1 60); do
  xwininfo -root -tree 2>/dev/null | grep -q quenlit && break
  sleep 0.5
done
if [ -n "$keyword" ]; then
  wine explorer /desktop=quenlit,1024x768 "$root/build-win/screenshot_driver.exe" "$keyword" >/dev/null 2>&1 ||
    { echo "the search for $keyword did not finish" >&2; exit 1; }
fi
sleep "${SETTLE_SECONDS:-4}"
mkdir -p "$(dirname "$out")"
# The window is centred on the 1024x768 desktop, its size scaled from 629x356
# at 96 DPI (MulDiv rounding: halves away from zero).
width=$(( (629 * dpi + 48) / 96 ))
height=$(( (356 * dpi + 48) / 96 ))
import -window root -crop "${width}x${height}+$(( (1024 - width) / 2 ))+$(( (768 - height) / 2 ))" +repage "$out"
echo "wrote $out"
