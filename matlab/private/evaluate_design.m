function [sides, dvals, dsize] = evaluate_design(problem, x)
%EVALUATE_DESIGN  The objective as the module calls it when the front end stands between.
%   [SIDES, DVALS, DSIZE] = EVALUATE_DESIGN(PROBLEM, X) calls PROBLEM.fun
%   on the design X (shaped like the bounds) and returns the module's side
%   results (the score 4th, NaN and infinities made Inf), the compared
%   design values and their count. It counts the call in the recorder.

recorder('count');
if problem.user_dvals
  [f, dvals] = problem.fun(reshape(x, problem.shape));
  check_design_values(dvals, problem.ndvals);
else
  f = problem.fun(reshape(x, problem.shape));
  dvals = (x - problem.lb) .* problem.inv_span;
end
check_answer(problem, f);
if isscalar(f)
  sides = [0, 0, 0, double(f), 0, 0];
else
  sides = double(f);
end
if ~isfinite(sides(4))
  sides(4) = Inf;
end
dvals = double(dvals);
dsize = numel(dvals);
end
