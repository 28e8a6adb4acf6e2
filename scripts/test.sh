#!/bin/bash
# Builds and runs every test: the native core tests, built once with ASan and
# UBSan and once more with ThreadSanitizer (which can't share a build with
# ASan: build-native-tsan, core_tests only), and the Windows tests (mingw
# build under Wine, each lane of cases in an Xvfb and a Wine prefix of its own,
# through ctest). Any sanitizer's report fails the run: UBSan does not
# recover, and TSAN_OPTIONS below make a race end its test.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
jobs="${JOBS:-$(nproc)}"

echo "== native core tests (ASan + UBSan)"
# A sanitizer's report names file and line from line tables alone (-g1).
cmake -S "$root" -B "$root/build-native-asan" -DQUENLIT_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug \
      -DCMAKE_CXX_FLAGS_DEBUG=-g1 >/dev/null
# Only what the tests run: the benchmarks are compiled in the Windows build.
cmake --build "$root/build-native-asan" -j"$jobs" --target core_tests demo_page_template
ASAN_OPTIONS=detect_leaks=1 ctest --test-dir "$root/build-native-asan" --output-on-failure -j"$jobs"

echo "== native core tests (ThreadSanitizer)"
cmake -S "$root" -B "$root/build-native-tsan" -DQUENLIT_SANITIZE_THREAD=ON -DCMAKE_BUILD_TYPE=Debug \
      -DCMAKE_CXX_FLAGS_DEBUG=-g1 >/dev/null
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
# Most cases wait on a timer, the network or Wine, not on the processor, so
# they run in four lanes side by side, each on a display and in a Wine prefix
# of its own (QUENLIT_WINE_LANE, scripts/wine-run.sh), so that no lane's
# window takes the focus from another's: the window's cases under code page
# 936 and on the scaled displays; the core's and the window's under 1252;
# the program driven from outside; the real servers and download clients
# (reach_tests, the clients' cases) with the remaining checks. ctest's -R
# picks a lane's cases, -E leaves some out.
# Each lane: its name, its prefix's suffix (- for the first prefix itself),
# ctest's arguments.
lanes=(
  'a - -R ^win_tests\.(zh_CN|dpi[0-9]+)\.'
  'b b -R ^core_tests$|^win_tests\. -E ^win_tests\.(zh_CN|dpi[0-9]+)\.'
  'c c -R ^e2e_tests\.'
  'd d -E ^core_tests$|^(win|e2e)_tests\.'
)
# The first Wine prefix is made while the build runs: booting Wine waits more
# than it computes. Each lane's prefix, and each scaled display's, starts as a
# copy of it when its first case runs (scripts/wine-run.sh).
WINEPREFIX="$root/build-win/wineprefix" "$root/scripts/wine-prefix.sh" & first_prefix=$!
cmake --build "$root/build-win" -j"$jobs"
wait "$first_prefix"

displays=()
xvfbs=()
trap 'kill "${xvfbs[@]}" 2>/dev/null || true' EXIT
start_display() {  # starts an Xvfb on a free display and adds its number to displays
  local file
  file="$(mktemp)"
  Xvfb -displayfd 3 -nolisten tcp -screen 0 1024x768x24 3>"$file" >/dev/null 2>&1 &
  xvfbs+=($!)
  for _ in $(seq 100); do
    if [ -s "$file" ]; then displays+=("$(cat "$file")"); rm -f "$file"; return 0; fi
    sleep 0.1
  done
  echo "Xvfb did not start" >&2
  return 1
}
for _ in "${lanes[@]}"; do start_display; done
# The cases are listed (through Wine) once, before the lanes start, so that
# the lanes do not all write the lists.
DISPLAY=":${displays[0]}" ctest --test-dir "$root/build-win" -N >/dev/null
# Now and then Wine fails to start a test program at all (the case ends in a
# tenth of a second with no output); a case that fails is run once more, so
# that only a case that fails twice fails the run.
lane() {  # lane NAME PREFIX-SUFFIX DISPLAY CTEST-ARGS...: one lane's cases, its lines marked with its name
  local name="$1" suffix="${2#-}" display="$3"
  shift 3
  set -o pipefail
  DISPLAY=":$display" QUENLIT_WINE_LANE="$suffix" \
    ctest --test-dir "$root/build-win" --output-on-failure --repeat until-pass:2 "$@" 2>&1 |
    sed -u "s/^/[$name] /"
}
pids=()
for i in "${!lanes[@]}"; do
  read -r -a fields <<<"${lanes[$i]}"
  lane "${fields[0]}" "${fields[1]}" "${displays[$i]}" "${fields[@]:2}" & pids+=($!)
done
status=0
for pid in "${pids[@]}"; do wait "$pid" || status=1; done
exit "$status"
