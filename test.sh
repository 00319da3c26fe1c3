#!/usr/bin/env bash
# Installs what is missing (the game's packages and those the tests and the
# asset generators use), builds the game and its tests, and runs every
# test under a virtual X server (a real window, Mesa's software OpenGL) with
# OpenAL's silent driver. SANITIZE=1 builds and runs them under ASan/UBSan,
# with LeakSanitizer on.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="$here/build"
args=(-DGAME_TESTS=ON)
if [ "${SANITIZE:-0}" = 1 ]; then
  build="$here/build-asan"
  args+=(-DGAME_SANITIZE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo)
fi
"$here/tools/setup.sh" --tests "$build" "${args[@]}"
export ALSOFT_DRIVERS=null
# Leaks are errors too; tests/lsan.supp lists the few that are not ours to mend.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$here/tests/lsan.supp:print_suppressions=0}"
cd "$build"
log="$build/Testing/last-run.txt"
mkdir -p "$build/Testing"
status=0
xvfb-run -a -s "-screen 0 1920x1080x24" ctest --output-on-failure -j"$(nproc)" 2>&1 | tee "$log" || status=$?
# LeakSanitizer's own tracer now and then crashes while it stops the threads
# of a process that has passed ("LeakSanitizer has encountered a fatal
# error"): that says nothing of the game. When every failed test ended so,
# those tests run once more; any other failure stands as it is.
if [ "$status" -ne 0 ] && [ -s Testing/Temporary/LastTestsFailed.log ]; then
  failed=$(wc -l < Testing/Temporary/LastTestsFailed.log)
  crashed=$(grep -c "LeakSanitizer has encountered a fatal error" "$log" || true)
  if [ "$crashed" -eq "$failed" ] && ! grep -q "^\[  FAILED  \]" "$log"; then
    echo "Running again the $failed test(s) whose only fault was LeakSanitizer's own crash:"
    status=0
    xvfb-run -a -s "-screen 0 1920x1080x24" ctest --output-on-failure --rerun-failed || status=$?
  fi
fi
exit "$status"
