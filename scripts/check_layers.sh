#!/usr/bin/env bash
# Checks that every quoted include of the module's sources points to its own
# folder or to one below it:
#   gateway -> evaluation -> mixed -> bridge -> ga
# and that nothing under ga/ includes a host header (mex.h). Includes are
# found by the file they name, looked up in every layer's folder. Prints each
# offending line and exits 1 when there is one.
# Usage: check_layers.sh [SOURCE_ROOT]
set -euo pipefail

root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root"

layers=(ga bridge mixed evaluation gateway)

rank_of_folder() {
  local k
  for k in "${!layers[@]}"; do
    if [ "${layers[$k]}" = "$1" ]; then
      echo "$k"
      return
    fi
  done
  echo -1
}

# The layer that holds a header named as in `#include "NAME"`; -1 if none.
rank_of_header() {
  local k
  for k in "${!layers[@]}"; do
    if compgen -G "${layers[$k]}/$1" >/dev/null ||
      compgen -G "${layers[$k]}/*/$1" >/dev/null; then
      echo "$k"
      return
    fi
  done
  echo -1
}

faults=0
checked=0
for layer in "${layers[@]}"; do
  own=$(rank_of_folder "$layer")
  while IFS= read -r -d '' file; do
    while IFS= read -r line; do
      header=$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]+)".*/\1/' <<<"$line")
      checked=$((checked + 1))
      if [ "$layer" = ga ] && [ "$(basename "$header")" = mex.h ]; then
        echo "$file: host header in the engine: $line"
        faults=$((faults + 1))
        continue
      fi
      target=$(rank_of_header "$header")
      if [ "$target" -gt "$own" ]; then
        echo "$file: includes ${layers[$target]}/ from below it: $line"
        faults=$((faults + 1))
      fi
    done < <(grep -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" || true)
  done < <(find "$layer" \( -name '*.h' -o -name '*.cpp' \) -print0 | sort -z)
done

echo "check_layers: $checked includes checked, $faults pointing upward"
[ "$faults" -eq 0 ]
