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
# The sanitizer's record of dynamically loaded libraries' thread storage is
# not kept: with this system's C library it can hold a bogus range, and
# LeakSanitizer then crashes while it scans a process that has passed
# ("Tracer caught signal 11", "DTLS ... at 0x000000002638-...").
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:intercept_tls_get_addr=0}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$here/tests/lsan.supp:print_suppressions=0}"
cd "$build"
xvfb-run -a -s "-screen 0 1920x1080x24" ctest --output-on-failure -j"$(nproc)"
