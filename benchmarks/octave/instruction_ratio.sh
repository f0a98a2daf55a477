#!/usr/bin/env bash
# What a zorvex run costs beside its bare callbacks, in instructions: the
# same comparison as bench_run.m, counted by callgrind inside the MEX entry
# (mexFunction) instead of timed, so that another process on the machine
# cannot move the figure. Slow (about ten minutes): each run is simulated.
#
#   instruction_ratio.sh BUILD_DIR
#
# For populations of 50 and 200 (5,050 and 5,200 evaluations), with the
# trivial ROFm.m and RAve.m beside this script and with the score-only
# objective f = @(x) sum (x .^ 2) of 6 variables, it prints the
# instructions of a zorvex run, of callback_baseline making as many calls,
# and their ratio.
set -euo pipefail

build=$(cd "${1:?usage: instruction_ratio.sh BUILD_DIR}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$here/ROFm.m" "$here/RAve.m" "$work/"
cd "$work"

count() {
  valgrind --tool=callgrind --toggle-collect=mexFunction \
    --callgrind-out-file="$work/$1.out" \
    octave-cli --no-gui --norc --quiet --eval "addpath('$build'); $2" \
    > "$work/$1.log" 2>&1
  grep -h 'Collected' "$work/$1.log" | awk '{print $NF}'
}

user_data='U = struct("inXsize",4,"inXopt",[0.9 0.9 1 1],"inXval",[0.5 -1.5 3 2],"inXmin",[-5 -5 0 0],"inXmax",[5 5 10 10],"inXwei",[1 1 1 1],"inDsize",4,"inDwei",[1 1 1 1]);'
score_data='f = @(x) sum (x .^ 2); U = struct("inXsize",6,"inXopt",0.9*ones(1,6),"inXval",zeros(1,6),"inXmin",-5*ones(1,6),"inXmax",5*ones(1,6),"inXwei",ones(1,6),"inDsize",6,"inDwei",ones(1,6));'

parameters() {
  echo "P = struct(\"BCOname\",\"Real\",\"BCOBmut\",0.09,\"BCOIdep\",0.99,\"BCORdep\",0.49,\"inN_POP\",$1,\"inN_GEN\",$2,\"inP_MUT\",0.1,\"inP_CRO\",0.9);"
}

ratio() {
  awk -v a="${1//,/}" -v b="${2//,/}" \
    'BEGIN { printf "  ratio                 %15.3f\n", a / b }'
}

printf 'instructions inside the MEX entry (callgrind)\n'
for setting in "50 100" "200 25"; do
  read -r pop gen <<<"$setting"
  calls=$((pop + pop * gen))
  p=$(parameters "$pop" "$gen")
  run=$(count "rofm$pop" "$user_data $p C = struct('PTrace',0,'PnPlot',$gen); evalc('[g,r,f] = zorvex(U,P,C);');")
  bare=$(count "bare$pop" "callback_baseline($calls, [0.5 -1.5 3 2]);")
  printf '\npopulation %d, %d ROFm calls\n' "$pop" "$calls"
  printf '  zorvex run            %15s\n  bare ROFm calls       %15s\n' "$run" "$bare"
  ratio "$run" "$bare"

  run=$(count "score$pop" "$score_data $p C = struct('PTrace',0,'PnPlot',$gen,'Objective',f,'ScoreOnly',true,'Seed',1); evalc('[g,r,fo] = zorvex(U,P,C);');")
  bare=$(count "floor$pop" "f = @(x) sum (x .^ 2); callback_baseline($calls, zeros(1,6), f);")
  printf 'population %d, score-only objective, %d calls\n' "$pop" "$calls"
  printf '  zorvex run            %15s\n  handle floor          %15s\n' "$run" "$bare"
  ratio "$run" "$bare"
done
