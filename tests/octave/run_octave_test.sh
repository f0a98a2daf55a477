#!/usr/bin/env bash
# Runs the test blocks of one Octave test file against the freshly built module;
# prints each failing block with its error message.
# Usage: run_octave_test.sh OCTAVE_CLI BUILD_DIR TEST_DIR TEST_NAME
# ZORVEX_OCTAVE_WRAPPER, when set, is a command put in front of Octave (the
# memory check runs Octave under valgrind this way).
set -euo pipefail
octave=$1 build=$2 tests=$3 name=$4
# The front end in matlab/ and the freshly built module.
matlab=$(cd "$tests/../../matlab" && pwd)
# shellcheck disable=SC2086 # the wrapper is a command with its options
exec ${ZORVEX_OCTAVE_WRAPPER:-} "$octave" --no-gui --norc --no-history --quiet --no-window-system --eval "
addpath('$matlab'); addpath('$build'); addpath('$tests');
if exist('$tests/fixtures', 'dir'), addpath('$tests/fixtures'); end
[n, nmax] = test('$name', 'quiet', stdout);
printf('%s: %d passed, %d failed\n', '$name', n, nmax - n);
exit(double(n ~= nmax || nmax == 0));"
