#!/bin/bash
# Creates the private Wine prefix named by $WINEPREFIX on first use: a 64-bit prefix
# with FontLink entries that point the GUI fonts at WenQuanYi, so Chinese renders,
# and WenQuanYi standing in for SimSun and NSimSun, which Wine makes the GUI
# font (MS Shell Dlg) under code page 936 and which Debian does not have.
# A program that crashes prints its backtrace and ends. A prefix made by an
# earlier version of this script is brought up to date.
# With QUENLIT_WINE_DPI set (120, 144...), the prefix's displays are scaled to
# that many dots per inch (LogPixels), as Windows' display scaling does.
# With QUENLIT_WINE_PREFIX_FROM naming a ready prefix, a new prefix starts as a
# copy of that one instead of booting Wine anew (half a minute each).
set -euo pipefail
: "${WINEPREFIX:?WINEPREFIX must name the prefix folder}"
export WINEDEBUG=-all WINEARCH=win64 WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p "$(dirname "$WINEPREFIX")"
exec 9>"$WINEPREFIX.lock"
flock 9
# Raised whenever the settings below change, so that existing prefixes take them.
version=3
[ "$(cat "$WINEPREFIX/.quenlit-ready" 2>/dev/null)" = "$version" ] && exit 0
from="${QUENLIT_WINE_PREFIX_FROM:-}"
if [ ! -f "$WINEPREFIX/system.reg" ] && [ -n "$from" ] && [ "$(cat "$from/.quenlit-ready" 2>/dev/null)" = "$version" ]; then
  # A copy of a prefix made by this version has every setting below but the DPI.
  rm -rf "$WINEPREFIX"
  cp -a "$from" "$WINEPREFIX"
  rm -f "$WINEPREFIX/.quenlit-ready"
  if [ -n "${QUENLIT_WINE_DPI:-}" ]; then
    wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$QUENLIT_WINE_DPI" /f >/dev/null 2>&1
    wineserver -w || true
  fi
  echo "$version" >"$WINEPREFIX/.quenlit-ready"
  exit 0
fi
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  wineboot -i >/dev/null 2>&1 || true
  # wineboot's last steps (the fonts' registry entries among them) may still run
  # when it returns, and would overwrite the FontLink entries below.
  wineserver -w || true
fi
# Wine does not find its own Marlett here, and draws the caption buttons as letters without it.
for font in /usr/share/wine/fonts/marlett.ttf; do
  [ -f "$font" ] && cp "$font" "$WINEPREFIX/drive_c/windows/Fonts/"
done
key='HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink'
for face in "Tahoma" "Tahoma Bold" "MS Shell Dlg" "MS Shell Dlg 2" "Microsoft Sans Serif" \
            "Arial" "Segoe UI" "Liberation Sans" "Lucida Sans Unicode"; do
  wine reg add "$key" /v "$face" /t REG_MULTI_SZ /d "wqy-microhei.ttc,WenQuanYi Micro Hei" /f >/dev/null 2>&1 || true
done
# Under code page 936 Wine makes SimSun the face of MS Shell Dlg, so of the
# default GUI font: without a SimSun the keyword box showed boxes for Chinese
# at 96 DPI. WenQuanYi takes the names of the Chinese system's own faces.
for face in "SimSun" "NSimSun"; do
  wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "$face" /d "WenQuanYi Micro Hei" /f >/dev/null 2>&1 || true
done
# Every program runs inside one 1024x768 virtual desktop: it draws caption bars
# without a window manager, and Wine does not wait on a window manager to hide
# or destroy windows.
wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null 2>&1 || true
wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1024x768 /f >/dev/null 2>&1 || true
# A program that crashes ends with its backtrace on its error output, where a
# test's log shows it, instead of waiting on the debugger's dialog until the
# test's time runs out.
wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1 || true
if [ -n "${QUENLIT_WINE_DPI:-}" ]; then
  wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$QUENLIT_WINE_DPI" /f >/dev/null 2>&1
fi
wineserver -w || true
echo "$version" >"$WINEPREFIX/.quenlit-ready"
