function result = summarise_runs(problem, runs, exitflags, opts, plan, log_dir)
%SUMMARISE_RUNS  The answer of a call from its searches: the best of them.
%   RESULT = SUMMARISE_RUNS(PROBLEM, RUNS, EXITFLAGS, OPTS, PLAN, LOG_DIR)
%   returns the fields x, fval, violation, exitflag, population and scores
%   of the best search of RUNS (every search of every lane), ranked by its
%   best design feasibility first (see RANKS_BEFORE), and the structure
%   output that help zorvex_minimize describes, before the local finish
%   (its localFinish is empty). EXITFLAGS tells what ended each lane.
%
%   The call's evaluations are summed here, once: the check before the
%   searches and what every search counted.

% The first of equals wins, so a repeated call picks the same search.
order = rank_order([runs.fval], [runs.violation]);
best = order(1);
run = runs(best);
result.x = reshape(run.x, problem.shape);
result.fval = run.fval;
result.violation = run.violation;
[result.exitflag, output.message] = call_exit(run, exitflags, opts, plan);
result.population = run.population;
result.scores = run.scores;
output.generations = run.generations;
output.funccount = 1 + sum([runs.funccount]);
output.seed = runs(1).seed;
output.history = run.history;
output.sides = run.sides;
output.runs = rmfield(runs, {'population', 'scores', 'violations', 'sides'});
output.bestRun = best;
output.logDir = log_dir;
output.options = opts;
output.localFinish = struct('funccount', 0, 'improvement', 0, 'basins', 0);
result.output = output;
end

% What ended the call. Without a budget or a time limit each search ends
% on its own rules and the best one's tells. With them, a stall hands
% over, so the call ends on a user's stop, the time, the fitness limit or
% else the budget (or MaxGenerations), in that order over the lanes.
function [exitflag, message] = call_exit(best_run, exitflags, opts, plan)
if ~plan.handover
  exitflag = best_run.exitflag;
  message = best_run.message;
  return;
end
exitflag = 0;
for flag = [-1, -5, 5]
  if any(exitflags == flag)
    exitflag = flag;
    break;
  end
end
budget = '';
if isfinite(opts.MaxFunctionEvaluations)
  budget = 'both';
  if ~isfinite(plan.max_generations)
    budget = 'evaluations';
  end
end
message = exit_message(exitflag, budget);
end
