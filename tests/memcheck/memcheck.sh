#!/usr/bin/env bash
# Runs Octave test files against the real module with Octave under
# valgrind's memcheck, and fails when valgrind reports an invalid read or
# write, a use of uninitialised memory, a bad free or a definite leak whose
# stack passes through the module's own sources. Reports that lie wholly
# inside Octave (its start-up leaks) only count in the summary line.
# Usage: memcheck.sh OCTAVE_CLI BUILD_DIR TEST_NAME...
# Logs: BUILD_DIR/memcheck/TEST_NAME.log
set -euo pipefail
octave=$1 build=$(cd "$2" && pwd)
shift 2
root=$(cd "$(dirname "$0")/../.." && pwd)
out=$build/memcheck
mkdir -p "$out"

# Prints the heading and the module's frames of every report whose stack
# passes through a file under the source root.
ours() {
  awk -v root="$root/" '
    function flush() {
      if (frames != "") print heading frames
      heading = ""; frames = ""
    }
    /^==[0-9]+== *$/ { flush(); next }
    { sub(/^==[0-9]+== /, "") }
    heading == "" { heading = $0; next }
    /^ *(at|by) 0x/ && index($0, root) > 0 { frames = frames "\n" $0 }
    END { flush() }
  ' "$1"
}

failed=0
for name in "$@"; do
  log=$out/$name.log
  run_dir=$out/$name
  mkdir -p "$run_dir"
  echo "memcheck: $name (log in $log)"
  if ! (cd "$run_dir" && ZORVEX_OCTAVE_WRAPPER="valgrind --tool=memcheck \
        --keep-debuginfo=yes --fullpath-after= --num-callers=40 \
        --leak-check=full --show-leak-kinds=definite \
        --errors-for-leak-kinds=definite --log-file=$log" \
        "$root/tests/octave/run_octave_test.sh" "$octave" "$build" \
        "$root/tests/octave" "$name"); then
    echo "memcheck: $name: the tests themselves failed"
    failed=1
  fi
  findings=$(ours "$log")
  if [ -n "$findings" ]; then
    echo "memcheck: $name: reports in the module's code:"
    echo "$findings"
    failed=1
  fi
  grep -h 'ERROR SUMMARY' "$log" | sed "s/^==[0-9]*==/memcheck: $name:/" || true
done
exit $failed
