function result = summarise_runs(problem, runs, opts, log_dir)
%SUMMARISE_RUNS  The answer of a call from its searches: the best of them.
%   RESULT = SUMMARISE_RUNS(PROBLEM, RUNS, OPTS, LOG_DIR) returns the
%   fields x, fval, exitflag, population and scores of the best search
%   and the structure output that help zorvex_minimize describes, before
%   the local finish (its localFinish is empty).

% The first of equal scores wins, so a repeated call picks the same search.
[~, best] = min([runs.fval]);
run = runs(best);
result.x = reshape(run.x, problem.shape);
result.fval = run.fval;
result.exitflag = run.exitflag;
result.population = run.population;
result.scores = run.scores;
output.generations = run.generations;
output.funccount = 1 + sum([runs.funccount]);
output.message = run.message;
output.seed = runs(1).seed;
output.history = run.history;
output.sides = run.sides;
output.runs = rmfield(runs, {'population', 'scores', 'sides'});
output.bestRun = best;
output.logDir = log_dir;
output.options = opts;
output.localFinish = struct('funccount', 0, 'improvement', 0);
result.output = output;
end
