#!/usr/bin/env bash
# Installs what building and testing zorvex needs on a Debian machine:
# a C++17 compiler, CMake, GoogleTest, Google Benchmark and GNU Octave with
# its development files (mkoctfile), its parallel package (parallel restarts
# of zorvex_minimize), and gnuplot with a font Octave can
# measure text with, for the demo's headless convergence plot, and valgrind
# for the memory check of whole runs. As root it
# installs the missing packages with apt-get; otherwise it prints the command
# to run.
set -euo pipefail

packages=(g++ make cmake libgtest-dev libgmock-dev libbenchmark-dev
          octave octave-dev octave-parallel gnuplot-nox fonts-freefont-otf
          valgrind)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

command="apt-get install -y --no-install-recommends ${missing[*]}"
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
