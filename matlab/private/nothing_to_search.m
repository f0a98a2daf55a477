function result = nothing_to_search(problem, probe, opts)
%NOTHING_TO_SEARCH  The answer when every variable is fixed.
%   RESULT = NOTHING_TO_SEARCH(PROBLEM, PROBE, OPTS): the check before the
%   search has scored the only design there is; PROBE is FUN's answer.
%   When that design is infeasible, EXITFLAG is -2.

x = problem.lb;
score = probe(min(4, numel(probe)));
if ~isfinite(score)
  score = Inf;
end
message = 'Optimization terminated: every variable is fixed, nothing to search.';
result.x = reshape(x, problem.shape);
result.fval = score;
result.violation = constraint_violation(problem.constraints, result.x);
result.exitflag = 0;
result.population = x;
result.scores = score;
history = struct('generation', 0, 'best', score, 'mean', score);
if problem.constraints.any
  history.violation = result.violation;
end
result.output = struct('generations', 0, 'funccount', 1, ...
                       'message', message, 'seed', opts.Seed, ...
                       'history', history, 'sides', probe, ...
                       'runs', struct([]), 'bestRun', 0, 'logDir', '', ...
                       'options', opts);
result = feasibility_outcome(problem, result);
if ~strcmp(opts.Display, 'off')
  fprintf('%s\n', result.output.message);
end
end
