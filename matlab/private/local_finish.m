function result = local_finish(problem, result, opts, plan)
%LOCAL_FINISH  The pattern search that polishes the best designs of the searches.
%   RESULT = LOCAL_FINISH(PROBLEM, RESULT, OPTS, PLAN) polishes the best
%   designs of up to HANDOVER_POLICY's number of distinct basins, with
%   what PLAN.finish leaves it and until PLAN.deadline, and returns RESULT
%   with the best design found, its score, the evaluations counted in
%   output.funccount and output.localFinish (funccount, improvement,
%   basins).
%
%   The basins are the best designs of the searches in RESULT.output.runs,
%   best first, each at a distance of more than the policy's
%   basin_distance from those before it (the largest difference of a
%   searched variable, scaled to its bounds); the best search's design is
%   always the first. They are polished best first, each with an equal
%   share of what the ones before it left.
%
%   Each searched variable in turn moves up, then down, by its step, and
%   the first move that improves the score is kept; a round without
%   improvement halves the real variables' steps (integer variables keep
%   whole steps of 1 or more). It stays within the bounds, keeps integer
%   variables whole, never returns a worse design, and ends early once
%   every step is negligible and no move helps.

output = result.output;
budget = plan.finish(output.funccount);
if budget <= 0 || time_left(plan.deadline) <= 0
  return;
end
starts = basins(problem, output.runs, handover_policy());
x = result.x(:)';
fval = result.fval;
answer = [];
used = 0;
for k = 1:numel(starts)
  share = floor((budget - used) / (numel(starts) - k + 1));
  run = output.runs(starts(k));
  [xk, fk, spent, row] = pattern_search(problem, run.x(:)', run.fval, ...
                                         share, plan.deadline);
  used = used + spent;
  if fk < fval
    x = xk;
    fval = fk;
    answer = row;
  end
end
output.localFinish = struct('funccount', used, ...
                            'improvement', result.fval - fval, ...
                            'basins', numel(starts));
output.funccount = output.funccount + used;
result.x = reshape(x, problem.shape);
result.fval = fval;
% A row answer of the finish's design stands for the search's, with the
% final population's average kept in its 5th place.
if numel(answer) >= 5 && numel(output.sides) >= 5
  answer(5) = output.sides(5);
  output.sides = answer;
end
result.output = output;
if any(strcmp(opts.Display, {'iter', 'diagnose'}))
  where = '';
  if numel(starts) > 1
    where = sprintf(' (%d basins)', numel(starts));
  end
  fprintf('Local finish%s: best score %g -> %g in %d evaluations\n', ...
          where, output.localFinish.improvement + fval, fval, used);
end
end

% The searches whose designs start the finish: best first, one per basin.
function starts = basins(problem, runs, policy)
[~, order] = sort([runs.fval]);
searched = ~problem.fixed;
scale = problem.inv_span(searched);
starts = zeros(1, 0);
for k = order
  far = true;
  for s = starts
    gap = abs(runs(k).x(searched) - runs(s).x(searched)) .* scale;
    far = far && max([gap, 0]) > policy.basin_distance;
  end
  if far
    starts(end + 1) = k; %#ok<AGROW>
  end
  if numel(starts) >= policy.basins
    return;
  end
end
end

function seconds = time_left(deadline)
seconds = Inf;
if isfinite(deadline)
  seconds = (deadline - now()) * 86400;
end
end

function [x, fval, used, answer] = pattern_search(problem, x, fval, budget, deadline)
used = 0;
answer = [];
searched = find(~problem.fixed);
if isempty(searched) || budget < 1
  return;
end
span = problem.ub - problem.lb;
step = 0.1 * span;
integer = problem.integer;
step(integer) = max(1, round(step(integer)));
smallest = 1e-9 * max(span, 1);
while used < budget
  improved = false;
  for i = searched
    for direction = [1, -1]
      y = x;
      y(i) = min(max(x(i) + direction * step(i), problem.lb(i)), problem.ub(i));
      if integer(i)
        y(i) = round(y(i));
      end
      if y(i) == x(i)
        continue;
      end
      if used >= budget || time_left(deadline) <= 0
        return;
      end
      [fy, row] = finish_score(problem, y);
      used = used + 1;
      if fy < fval
        x = y;
        fval = fy;
        answer = row;
        improved = true;
        break;
      end
    end
  end
  if improved
    continue;
  end
  real = ~integer & ~problem.fixed;
  integer_steps = step(integer & ~problem.fixed);
  if all(step(real) < smallest(real)) && all(integer_steps <= 1)
    return;
  end
  step(real) = step(real) / 2;
  step(integer) = max(1, floor(step(integer) / 2));
end
end

function [f, row] = finish_score(problem, x)
if problem.user_dvals
  [row, ~] = problem.fun(reshape(x, problem.shape));
else
  row = problem.fun(reshape(x, problem.shape));
end
check_answer(problem, row);
row = double(row);
f = row(min(4, numel(row)));
if ~isfinite(f)
  f = Inf;
end
end
