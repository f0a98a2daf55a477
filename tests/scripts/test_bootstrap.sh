#!/usr/bin/env bash
# scripts/bootstrap.sh against stand-ins for dpkg-query, id and apt-get:
# which packages it asks for on machines with different packages installed,
# as root and as a user. Any installed flavour of a need must keep it from
# being asked for, since installing another flavour would replace it.
# Usage: test_bootstrap.sh SOURCE_DIR
set -euo pipefail
root=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"

# dpkg-query -W -f=FORMAT PACKAGE: "installed" when PACKAGE is a line of
# $work/installed, an error otherwise, as dpkg-query answers.
cat >"$work/bin/dpkg-query" <<'STUB'
#!/usr/bin/env bash
package=${!#}
if grep -qx -- "$package" "$STUB_DIR/installed"; then
  printf 'install ok installed'
else
  echo "dpkg-query: no packages found matching $package" >&2
  exit 1
fi
STUB
cat >"$work/bin/id" <<'STUB'
#!/usr/bin/env bash
echo "$STUB_UID"
STUB
cat >"$work/bin/apt-get" <<'STUB'
#!/usr/bin/env bash
echo "apt-get $*" >>"$STUB_DIR/apt-get.calls"
STUB
chmod +x "$work/bin/"*

base="g++ make cmake libgtest-dev libgmock-dev libbenchmark-dev octave
octave-dev octave-parallel valgrind"

failures=0
# name | uid | installed beyond base ("-p" drops p from base) | exit status
# | packages asked for (apt-get install as root, the printed command else)
while IFS='|' read -r name uid extra status expected; do
  : >"$work/apt-get.calls"
  packages=$base
  for p in $extra; do
    case $p in
      -*) packages=$(printf '%s\n' $packages | grep -vx -- "${p#-}" || true) ;;
      *) packages="$packages $p" ;;
    esac
  done
  printf '%s\n' $packages >"$work/installed"
  set +e
  out=$(STUB_DIR=$work STUB_UID=$uid PATH="$work/bin:$PATH" \
        bash "$root/scripts/bootstrap.sh" 2>&1)
  got_status=$?
  set -e
  # The packages of the install command, options left out; a removal
  # must be refused.
  if [ "$uid" -eq 0 ]; then
    command=$(grep '^apt-get install ' "$work/apt-get.calls" || true)
  else
    command=$(sed -n 's/^ *sudo apt-get update && sudo //p' <<<"$out")
  fi
  asked=$(printf '%s\n' $command | grep -v -e '^-' -e '^apt-get$' \
          -e '^install$' | paste -sd ' ' || true)
  if [ -n "$command" ] && ! grep -q -- ' --no-remove ' <<<"$command"; then
    asked="$asked (without --no-remove)"
  fi
  if [ "$got_status" != "$status" ] || [ "$asked" != "$expected" ]; then
    echo "FAIL $name: status $got_status (want $status), asked for '$asked'" \
         "(want '$expected')"
    echo "$out" | sed 's/^/  | /'
    sed 's/^/  > /' "$work/apt-get.calls"
    failures=$((failures + 1))
  fi
done <<'CASES'
all there, gnuplot-nox|0|gnuplot-nox fonts-freefont-otf|0|
all there, gnuplot-qt|0|gnuplot-qt fonts-freefont-otf|0|
gnuplot-x11 kept as root|0|gnuplot-x11 fonts-freefont-ttf -cmake|0|cmake
metapackage counts|1000|gnuplot fonts-freefont-otf -valgrind|1|valgrind
make-guile counts as make|1000|-make make-guile gnuplot-qt fonts-freefont-otf|0|
no gnuplot, no font, as a user|1000||1|gnuplot-nox fonts-freefont-otf
nothing at all, as root|0|-g++ -make -cmake -libgtest-dev -libgmock-dev -libbenchmark-dev -octave -octave-dev -octave-parallel -valgrind|0|g++ make cmake libgtest-dev libgmock-dev libbenchmark-dev octave octave-dev octave-parallel gnuplot-nox fonts-freefont-otf valgrind
CASES

if [ "$failures" -ne 0 ]; then
  echo "$failures case(s) failed"
  exit 1
fi
echo "bootstrap: every case passed"
