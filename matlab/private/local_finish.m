function result = local_finish(problem, result, opts, plan)
%LOCAL_FINISH  The pattern search that polishes the best design of the searches.
%   RESULT = LOCAL_FINISH(PROBLEM, RESULT, OPTS, PLAN) starts from
%   RESULT.x with what PLAN.finish leaves it and returns RESULT with the
%   design it found, its score, the evaluations counted in
%   output.funccount and output.localFinish (funccount, improvement).
%
%   Each searched variable in turn moves up, then down, by its step, and
%   the first move that improves the score is kept; a round without
%   improvement halves the real variables' steps (integer variables keep
%   whole steps of 1 or more). It stays within the bounds, keeps integer
%   variables whole, never returns a worse design, and ends early once
%   every step is negligible and no move helps.

output = result.output;
budget = plan.finish(output.funccount);
if budget <= 0
  return;
end
[x, fval, used, answer] = pattern_search(problem, result.x(:)', ...
                                         result.fval, budget);
output.localFinish = struct('funccount', used, ...
                            'improvement', result.fval - fval);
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
  fprintf('Local finish: best score %g -> %g in %d evaluations\n', ...
          output.localFinish.improvement + fval, fval, used);
end
end

function [x, fval, used, answer] = pattern_search(problem, x, fval, budget)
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
      if used >= budget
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
