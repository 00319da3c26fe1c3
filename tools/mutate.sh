#!/usr/bin/env bash
# Breaks the game on purpose, one edit at a time, and checks that the tests
# named for each edit notice it.
#
#   tools/mutate.sh [LIST]
#
# LIST (default tools/mutations.txt) holds one edit per block; blocks are
# separated by blank lines, lines starting with '#' are comments:
#
#   what:  the jump is stronger
#   file:  objects/Player.h
#   from:  exact text, found exactly once in the file ("\n" for a line end)
#   to:    the text that replaces it (may be empty; "\n" for a line end)
#   tests: a ctest -R pattern naming the tests that must fail
#
# The edits are made in a copy of the tree (the files git knows or would
# add), so the tree itself is never touched: MUTATE_DIR (default
# build-mutate/ in the tree) holds the copy and its build. For each edit the
# copy's file is changed, game_tests rebuilt, the named tests run (each case
# in its own process, under a virtual X server), and the file put back. The
# report says "caught" when a named test failed, "MISSED" when they all
# passed. ONLY=regex runs the edits whose "what" matches; NOBASELINE=1 skips
# the first run of the named tests on the untouched copy; JOBS (default 6)
# is the build's and the tests' parallelism.
# The exit status is 1 when an edit went unnoticed or could not be applied.
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
list="$(cd "$(dirname "${1:-$root/tools/mutations.txt}")" && pwd)/$(basename "${1:-$root/tools/mutations.txt}")"
work="${MUTATE_DIR:-$root/build-mutate}"
jobs="${JOBS:-6}"
only="${ONLY:-}"
src="$work/src"
build="$work/build"

[ -f "$list" ] || { echo "mutate: no list at $list"; exit 2; }

whats=(); files=(); froms=(); tos=(); tests=()
flush() {
  if [ -n "$b_file$b_from$b_to$b_tests" ]; then
    if [ -z "$b_file" ] || [ -z "$b_from" ] || [ -z "$b_tests" ]; then
      echo "mutate: incomplete block '${b_what}' in $list"; exit 2
    fi
    if [ -z "$only" ] || [[ "$b_what" =~ $only ]]; then
      whats+=("$b_what"); files+=("$b_file"); froms+=("$b_from")
      tos+=("$b_to"); tests+=("$b_tests")
    fi
  fi
  b_what=""; b_file=""; b_from=""; b_to=""; b_tests=""
}
b_what=""; b_file=""; b_from=""; b_to=""; b_tests=""
while IFS= read -r line || [ -n "$line" ]; do
  case "$line" in
    '#'*) continue ;;
    '') flush ;;
    what:*)  b_what="$(sed -E 's/^what:[[:space:]]*//' <<<"$line")" ;;
    file:*)  b_file="$(sed -E 's/^file:[[:space:]]*//' <<<"$line")" ;;
    from:*)  b_from="$(sed -E 's/^from:[[:space:]]?//' <<<"$line")" ;;
    to:*)    b_to="$(sed -E 's/^to:[[:space:]]?//' <<<"$line")" ;;
    tests:*) b_tests="$(sed -E 's/^tests:[[:space:]]*//' <<<"$line")" ;;
    *) echo "mutate: unreadable line in $list: $line"; exit 2 ;;
  esac
done <"$list"
flush
count=${#whats[@]}
[ "$count" -gt 0 ] || { echo "mutate: no edits to run"; exit 2; }

# A fresh copy of the tree as it is now; the files keep their times, so the
# copy's build stays incremental between runs.
mkdir -p "$src" "$build"
(cd "$root" && git ls-files -co --exclude-standard -z | tar --null -T - -cf -) | (cd "$src" && tar -xpf -)
# A run cut short may have left an edited file's objects behind: rebuild
# every file the list edits.
for f in "${files[@]}"; do [ -f "$src/$f" ] && touch "$src/$f"; done
cmake -S "$src" -B "$build" -DGAME_TESTS=ON >/dev/null || exit 2

saved=""; saved_file=""
restore() {
  if [ -n "$saved" ] && [ -f "$saved" ]; then
    cp "$saved" "$saved_file" && rm -f "$saved"
    touch "$saved_file"  # newer than its build, so the next build recompiles it
  fi
  saved=""
}
trap 'restore; exit 130' INT TERM
trap 'restore' EXIT

build_tests() {
  cmake --build "$build" -j"$jobs" --target game_tests >"$build/mutate-build.log" 2>&1
}
run_tests() {
  (cd "$build" && xvfb-run -a -s "-screen 0 1920x1080x24" env ALSOFT_DRIVERS=null \
     ctest -R "$1" -j"$jobs" --no-tests=error >"$build/mutate-run.log" 2>&1)
}
failed_names() {
  sed -n '/The following tests FAILED:/,$p' "$build/mutate-run.log" |
    sed -nE 's/^[[:space:]]+[0-9]+ - ([^ ]+).*/\1/p' | head -3 | paste -sd' '
}

echo "mutate: building the copy in $work"
build_tests || { echo "mutate: the untouched copy does not build (see $build/mutate-build.log)"; exit 2; }
if [ "${NOBASELINE:-0}" != 1 ]; then
  all="$(IFS='|'; echo "${tests[*]}")"
  run_tests "$all" || { echo "mutate: the named tests fail on the untouched code: $(failed_names) (see $build/mutate-run.log)"; exit 2; }
fi

missed=0; broken=0
for ((i = 0; i < count; i++)); do
  f="$src/${files[$i]}"
  label="${whats[$i]:-${files[$i]}: ${froms[$i]}}"
  if [ ! -f "$f" ]; then
    printf 'NO FILE  %s (%s)\n' "$label" "${files[$i]}"; broken=$((broken + 1)); continue
  fi
  n="$(FROM="${froms[$i]}" perl -0ne 'BEGIN{$f=$ENV{FROM}; $f =~ s/\\n/\n/g} $n = () = /\Q$f\E/g; print $n' "$f")"
  if [ "$n" != 1 ]; then
    printf 'NO EDIT  %s (text found %s times in %s)\n' "$label" "$n" "${files[$i]}"
    broken=$((broken + 1)); continue
  fi
  saved="$(mktemp)"; saved_file="$f"; cp -p "$f" "$saved"
  FROM="${froms[$i]}" TO="${tos[$i]}" perl -0pi -e 'BEGIN{$f=$ENV{FROM}; $t=$ENV{TO}; $f =~ s/\\n/\n/g; $t =~ s/\\n/\n/g} s/\Q$f\E/$t/' "$f"
  if ! build_tests; then
    printf 'NO BUILD %s\n' "$label"; broken=$((broken + 1)); restore; continue
  fi
  if run_tests "${tests[$i]}"; then
    printf 'MISSED   %s\n' "$label"; missed=$((missed + 1))
  else
    printf 'caught   %s  [%s]\n' "$label" "$(failed_names)"
  fi
  restore
done
echo "mutate: $count edits, $missed missed, $broken not applied"
[ "$missed" -eq 0 ] && [ "$broken" -eq 0 ]
