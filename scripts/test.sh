#!/bin/bash
# Builds and runs every test: the native core tests, built once with ASan and
# UBSan and once more with ThreadSanitizer (which can't share a build with
# ASan: build-native-tsan, core_tests only), and the Windows tests (mingw
# build under Wine in Xvfb, through ctest). Any sanitizer's report fails the
# run: UBSan does not recover, and TSAN_OPTIONS below make a race end its test.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
jobs="${JOBS:-$(nproc)}"

echo "== native core tests (ASan + UBSan)"
cmake -S "$root" -B "$root/build-native-asan" -DQUENLIT_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build "$root/build-native-asan" -j"$jobs"
ASAN_OPTIONS=detect_leaks=1 ctest --test-dir "$root/build-native-asan" --output-on-failure -j"$jobs"

echo "== native core tests (ThreadSanitizer)"
cmake -S "$root" -B "$root/build-native-tsan" -DQUENLIT_SANITIZE_THREAD=ON -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build "$root/build-native-tsan" -j"$jobs" --target core_tests
# A data race or a lock-order inversion ends its test at once, failed (exit
# code 66). No report is suppressed. The engine's two deep-stack cases start
# no thread and take a third of the run under ThreadSanitizer; the ASan build
# runs them.
TSAN_OPTIONS="halt_on_error=1 exitcode=66 second_deadlock_stack=1" \
  ctest --test-dir "$root/build-native-tsan" -R '^core_tests\.' \
        -E 'RegexEngine\.(LookAheadsKeepNoNativeStack|LongLineDoesNotExhaustTheStack)$' --output-on-failure -j"$jobs"

echo "== Windows build and tests under Wine"
cmake -S "$root" -B "$root/build-win" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" >/dev/null
cmake --build "$root/build-win" -j"$jobs"
WINEPREFIX="$root/build-win/wineprefix" "$root/scripts/wine-prefix.sh"
# The window is checked on displays scaled to 120 and 144 DPI too, each in a
# prefix of its own (scripts/wine-run.sh).
for dpi in 120 144; do
  QUENLIT_WINE_DPI=$dpi WINEPREFIX="$root/build-win/wineprefix-dpi$dpi" "$root/scripts/wine-prefix.sh"
done
# Now and then Wine fails to start a test program at all (the case ends in a
# tenth of a second with no output); a case that fails is run once more, so
# that only a case that fails twice fails the run.
xvfb-run -a -s "-screen 0 1024x768x24" ctest --test-dir "$root/build-win" --output-on-failure --repeat until-pass:2
