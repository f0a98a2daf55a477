#!/usr/bin/env bash
# Installs what building and testing zorvex needs on a Debian machine:
# a C++17 compiler, CMake, GoogleTest, Google Benchmark and GNU Octave with
# its development files (mkoctfile), its parallel package (parallel restarts
# of zorvex_minimize), and gnuplot with a font Octave can
# measure text with, for the demo's headless convergence plot, and valgrind
# for the memory check of whole runs. As root it
# installs the missing packages with apt-get; otherwise it prints the command
# to run.
#
# Only what is missing is installed, and nothing installed is replaced: a
# need that several packages meet (any gnuplot flavour, either FreeFont
# format) is met by whichever of them is installed, and apt-get is told to
# stop rather than remove a package.
set -euo pipefail

# One need per word; alternatives separated by "|", the first one is the
# one installed when none is.
needs=(g++ "make|make-guile" cmake libgtest-dev libgmock-dev libbenchmark-dev
       octave octave-dev octave-parallel
       "gnuplot-nox|gnuplot-qt|gnuplot-x11|gnuplot"
       "fonts-freefont-otf|fonts-freefont-ttf" valgrind)

installed() {
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'
}

missing=()
for need in "${needs[@]}"; do
  IFS='|' read -r -a choices <<<"$need"
  met=no
  for p in "${choices[@]}"; do
    if installed "$p"; then
      met=yes
      break
    fi
  done
  if [ "$met" = no ]; then
    missing+=("${choices[0]}")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

command="apt-get install -y --no-install-recommends --no-remove ${missing[*]}"
if [ "$(id -u)" -ne 0 ]; then
  echo "Missing packages: ${missing[*]}"
  echo "Install them with:"
  echo "  sudo apt-get update && sudo $command"
  exit 1
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
$command
