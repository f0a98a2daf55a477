#!/usr/bin/env bash
# Builds the Octave package tarball OUTDIR/zorvex-VERSION.tar.gz (OUTDIR
# defaults to build/), which `pkg install` compiles and installs:
#   DESCRIPTION, INDEX, COPYING (the project's LICENSE), post_install.m
#   inst/  zorvex_minimize.m, zorvex_ga.m, zorvex_worker.m (what the worker
#          processes of parallel restarts call) and the private helpers
#          (private/*.m)
#   src/   the module's sources, its help text help/zorvex.m, and a Makefile
#          that builds zorvex.mex with mkoctfile
# Only files git knows of (tracked, or new and not ignored) are packed, so
# nothing built in the working tree can slip in. Prints the tarball's path.
# Usage: make_package.sh [OUTDIR]
set -euo pipefail

version=0.1.0
root=$(cd "$(dirname "$0")/.." && pwd)
outdir=${1:-$root/build}
mkdir -p "$outdir"
outdir=$(cd "$outdir" && pwd)

name=zorvex-$version
tarball=$outdir/$name.tar.gz

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
pkgdir=$stage/$name
mkdir -p "$pkgdir/inst" "$pkgdir/src"

cd "$root"
# Sources of the module only: host/ is the tests' substitute host.
git ls-files -z --cached --others --exclude-standard -- \
    'ga/*/*.cpp' 'ga/*/*.h' 'gateway/*.cpp' 'gateway/*.h' \
    'evaluation/*.cpp' 'evaluation/*.h' 'mixed/*.cpp' 'mixed/*.h' \
    'bridge/*.cpp' 'bridge/*.h' |
  while IFS= read -r -d '' file; do
    # A tracked file deleted in the working tree is still listed.
    if [ -f "$file" ]; then
      mkdir -p "$pkgdir/src/$(dirname "$file")"
      cp "$file" "$pkgdir/src/$file"
    fi
  done
if [ ! -f "$pkgdir/src/gateway/mexFunction.cpp" ]; then
  echo "make_package.sh: the module's sources were not found in $root" >&2
  exit 1
fi
cp matlab/zorvex_minimize.m matlab/zorvex_ga.m "$pkgdir/inst/"
# Worker processes of parallel restarts call this one by name.
cp matlab/zorvex_worker.m "$pkgdir/inst/"
if [ -d matlab/private ]; then
  git ls-files -z --cached --others --exclude-standard -- 'matlab/private/*.m' |
    while IFS= read -r -d '' file; do
      if [ -f "$file" ]; then
        mkdir -p "$pkgdir/inst/private"
        cp "$file" "$pkgdir/inst/private/"
      fi
    done
fi
mkdir -p "$pkgdir/src/help"
cp matlab/help/zorvex.m "$pkgdir/src/help/"
cp LICENSE "$pkgdir/COPYING"

# The date of the last commit, so that the same tree gives the same package.
date=$(git log -1 --format=%cs 2>/dev/null || true)
date=${date:-$(date +%Y-%m-%d)}

cat >"$pkgdir/DESCRIPTION" <<EOF
Name: zorvex
Version: $version
Date: $date
Author: The zorvex developers
Maintainer: The zorvex developers
Title: Genetic-algorithm search of mixed real and integer variables
Description: A steady-state genetic algorithm, delivered as one MEX
 function, that minimises a user function of real and integer design
 variables, each fixed or searched between bounds. zorvex_minimize is a
 front end that takes a function handle, the bounds and constraints;
 zorvex_ga takes the same problem as ga does.
Depends: octave (>= 7.0.0)
License: BSD-3-Clause
Suggests: parallel
EOF

cat >"$pkgdir/INDEX" <<'EOF'
zorvex >> Genetic-algorithm optimisation
Optimisation
 zorvex_minimize
 zorvex_ga
 zorvex
EOF

# pkg install calls this once everything is in place: it says where.
cat >"$pkgdir/post_install.m" <<'EOF'
function post_install(desc)
%POST_INSTALL  Say where pkg install put zorvex.
%   POST_INSTALL(DESC) is called by pkg install once the package is in
%   place, with DESC its description and installation folders.

arch = [__octave_config_info__('canonical_host_type'), '-', ...
        __octave_config_info__('api_version')];
fprintf('zorvex: installed %s %s: zorvex.mex and its help in %s, zorvex_minimize in %s\n', ...
        desc.name, desc.version, fullfile(desc.archprefix, arch), desc.dir);
fprintf('zorvex: pkg load zorvex makes them available\n');
end
EOF

# The flags and sources of the CMake build's zorvex.mex; objects are built
# one per source so that pkg's parallel make can use every core. pkg
# installs zorvex.mex in the package's architecture folder, apart from the
# .m files, but Octave shows a MEX file's help only from the .m file of the
# same name beside it: the help text goes to inst/ARCH, whose content pkg
# moves to that same folder (ARCH as pkg names it: host type and API
# version). pkg install shows the standard output of make only when it
# fails, so the progress lines go to the standard error; pkg install
# -verbose sets V=1, which shows the commands too.
cat >"$pkgdir/src/Makefile" <<'EOF'
MKOCTFILE ?= mkoctfile
OCTAVE_CONFIG ?= octave-config
ZORVEX_CXXFLAGS = -std=c++17 -O2 -g -Wall -Wextra -fPIC -fno-gnu-unique
ZORVEX_INCLUDES = -Iga -Igateway -Ievaluation -Imixed -Ibridge

SOURCES := $(sort $(wildcard gateway/*.cpp evaluation/*.cpp mixed/*.cpp \
                             bridge/*.cpp ga/*/*.cpp))
OBJECTS := $(SOURCES:.cpp=.o)
HEADERS := $(wildcard gateway/*.h evaluation/*.h mixed/*.h bridge/*.h \
                     ga/*/*.h)
ARCH := $(shell $(OCTAVE_CONFIG) -p CANONICAL_HOST_TYPE)-$(shell \
          $(OCTAVE_CONFIG) -p API_VERSION)
HELP := ../inst/$(ARCH)/zorvex.m
Q := $(if $(V),,@)

.PHONY: all clean announce

all: zorvex.mex $(HELP)

# After the module, which it documents, so that the lines come in order.
$(HELP): help/zorvex.m zorvex.mex
	@echo 'zorvex: installing the help file zorvex.m beside the module' >&2
	$(Q)mkdir -p $(dir $@)
	$(Q)cp help/zorvex.m $@

zorvex.mex: $(OBJECTS)
	@echo 'zorvex: linking zorvex.mex' >&2
	$(Q)$(MKOCTFILE) --mex -o $@ $(OBJECTS)

$(OBJECTS): | announce
announce:
	@echo 'zorvex: compiling $(words $(SOURCES)) C++ sources with mkoctfile' >&2

%.o: %.cpp $(HEADERS)
	$(Q)CXXFLAGS='$(ZORVEX_CXXFLAGS)' $(MKOCTFILE) --mex $(ZORVEX_INCLUDES) \
	  -c $< -o $@

clean:
	rm -f zorvex.mex $(OBJECTS) $(HELP)
EOF

# Fixed order, owner and times: the same tree gives the same tarball.
tar --sort=name --owner=0 --group=0 --numeric-owner \
    --mtime="$date 00:00:00Z" -C "$stage" -cf - "$name" |
  gzip -n >"$tarball.tmp"
mv "$tarball.tmp" "$tarball"
echo "$tarball"
