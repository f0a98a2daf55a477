#!/usr/bin/env bash
# Rewrites the expected files of the module pin (test_module_pin) from the
# module built in BUILD_DIR. Only for a change of the module's output made on
# purpose: review `git diff tests/octave/fixtures/module_pin` afterwards.
# Usage: regenerate_module_pin.sh BUILD_DIR [--pending]
# --pending also makes the runs that the table marks pending.
set -euo pipefail
if [[ $# -lt 1 || $# -gt 2 || ( $# -eq 2 && $2 != --pending ) ]]; then
  echo "usage: $0 BUILD_DIR [--pending]" >&2
  exit 2
fi
build=$(cd "$1" && pwd)
with_pending=false
[[ $# -eq 2 ]] && with_pending=true
if [[ ! -f $build/zorvex.mex ]]; then
  echo "$0: no zorvex.mex in $build" >&2
  exit 1
fi
root=$(cd "$(dirname "$0")/../.." && pwd)
# From a folder of its own, so that no file of the current one is in reach.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
octave-cli --no-gui --norc --no-history --quiet --eval "
addpath('$root/matlab'); addpath('$build'); addpath('$root/tests/octave/fixtures');
zorvex_test_pin_regenerate($with_pending);"
