function result = local_finish(problem, result, opts, plan)
%LOCAL_FINISH  The pattern search that polishes the best designs of the searches.
%   RESULT = LOCAL_FINISH(PROBLEM, RESULT, OPTS, PLAN) polishes the best
%   designs of up to HANDOVER_POLICY's number of distinct basins, with
%   what PLAN.finish leaves it and until PLAN.deadline, and returns RESULT
%   with the best design found, its score and violation, the evaluations
%   counted in output.funccount and output.localFinish (funccount,
%   improvement, basins).
%
%   Designs compare as the search ranks them (see RANKS_BEFORE): with
%   constraints the finish computes each design's violation as the module
%   does (see CONSTRAINT_VIOLATION), a feasible design always beats an
%   infeasible one, and the finish never trades feasibility for score.
%
%   The basins are the best designs of the searches in RESULT.output.runs,
%   best first by that ranking, each at a distance of more than the policy's
%   basin_distance from those before it (the largest difference of a
%   searched variable, scaled to its bounds); the best search's design is
%   always the first. They are polished best first, each with an equal
%   share of what the ones before it left.
%
%   Each basin is polished by a pattern search: each searched variable in
%   turn moves up, then down, by its step, and the first move that
%   improves the score is kept; a round without improvement halves the
%   real variables' steps (integer variables keep whole steps of 1 or
%   more), until every step is negligible and no move helps. Under
%   MaxFunctionEvaluations the basin's share is spent in sweeps instead:
%   each first scans every searched variable in turn across its whole
%   range (16 evenly spaced values, shifted from one sweep to the next;
%   whole values for integer variables) and keeps the best, then runs the
%   pattern search. The scan lets a variable leave the basin the search
%   left it in, which a pattern search alone cannot; where the variables
%   interact it rarely helps, and costs little. With constraints, each
%   polish and each sweep first takes quadratic programming steps (see
%   SMOOTH_POLISH), which follow active constraints where single moves
%   cannot. The finish stays within the bounds, keeps integer variables
%   whole and never returns a worse design.

output = result.output;
budget = plan.finish(output.funccount);
if budget <= 0 || time_left(plan.deadline) <= 0
  return;
end
starts = basins(problem, output.runs, handover_policy());
% A budget is there to be spent: sweeps that scan new values go on until
% it is. Without one, the finish is a short polish of what the searches
% found.
until_spent = isfinite(opts.MaxFunctionEvaluations);
x = result.x(:)';
fval = result.fval;
violation = constraint_violation(problem.constraints, result.x);
answer = [];
used = 0;
for k = 1:numel(starts)
  share = floor((budget - used) / (numel(starts) - k + 1));
  run = output.runs(starts(k));
  start = struct('x', run.x(:)', 'f', run.fval, ...
                 'v', constraint_violation(problem.constraints, ...
                                           reshape(run.x, problem.shape)));
  if until_spent
    [best, spent, row] = scan_and_polish(problem, start, share, plan.deadline);
  else
    [best, spent, row] = polish_once(problem, start, share, plan.deadline);
  end
  used = used + spent;
  if ranks_before(best.f, best.v, fval, violation)
    x = best.x;
    fval = best.f;
    violation = best.v;
    answer = row;
  end
end
output.localFinish = struct('funccount', used, ...
                            'improvement', result.fval - fval, ...
                            'basins', numel(starts));
output.funccount = output.funccount + used;
result.x = reshape(x, problem.shape);
result.fval = fval;
result.violation = violation;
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
  fprintf('Local finish%s: best score %g -> %g%s in %d evaluations\n', ...
          where, output.localFinish.improvement + fval, fval, ...
          shown_violation(problem, result.violation), used);
end
end

% ' (violation V)' after the finish's score, with constraints.
function text = shown_violation(problem, violation)
text = '';
if problem.constraints.any
  text = sprintf(' (violation %g)', violation);
end
end

% The searches whose designs start the finish: best first, one per basin.
function starts = basins(problem, runs, policy)
order = rank_order([runs.fval], [runs.violation]);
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

% BEST and each design tried are structures of the design x (a row), its
% score f and its violation v.
function [best, used, answer] = scan_and_polish(problem, best, budget, deadline)
used = 0;
answer = [];
sweep = 0;
while used < budget && time_left(deadline) > 0
  sweep = sweep + 1;
  [best, smooth, row] = smooth_step(problem, best, budget - used, deadline);
  used = used + smooth;
  answer = newer(answer, row);
  [best, spent, row] = scan(problem, best, budget - used, deadline, sweep);
  used = used + spent;
  answer = newer(answer, row);
  [best, more, row] = pattern_search(problem, best, budget - used, deadline);
  used = used + more;
  answer = newer(answer, row);
  if smooth + spent + more == 0
    return;
  end
end
end

% Without a budget to spend: the smooth polish where it applies, then the
% pattern search.
function [best, used, answer] = polish_once(problem, best, budget, deadline)
[best, used, answer] = smooth_step(problem, best, budget, deadline);
[best, more, row] = pattern_search(problem, best, budget - used, deadline);
used = used + more;
answer = newer(answer, row);
end

% Constrained designs are polished by quadratic programming steps too (see
% SMOOTH_POLISH): their optimum mostly lies on a corner of active
% constraints, along which no move of one variable at a time leads.
function [best, used, answer] = smooth_step(problem, best, budget, deadline)
used = 0;
answer = [];
if ~problem.constraints.any
  return;
end
[best, used, answer] = smooth_polish(problem, best, budget, deadline, ...
                                     @(x) finish_score(problem, x));
end

function answer = newer(answer, row)
if ~isempty(row)
  answer = row;
end
end

% Every searched variable in turn tries values across its whole range, the
% others held; the grid moves by the golden ratio from one sweep to the
% next, so that later sweeps try new values.
function [best, used, answer] = scan(problem, best, budget, deadline, sweep)
points = 16;
used = 0;
answer = [];
offset = mod(0.5 + sweep * 0.6180339887498949, 1);
for i = find(~problem.fixed)
  values = problem.lb(i) + ((0:points - 1) + offset) / points ...
                           * (problem.ub(i) - problem.lb(i));
  if problem.integer(i)
    values = unique(round(values));
  end
  held = best.x(i);
  for v = values
    if v == held
      continue;
    end
    if used >= budget || time_left(deadline) <= 0
      return;
    end
    y = best.x;
    y(i) = v;
    [tried, row] = finish_score(problem, y);
    used = used + 1;
    if ranks_before(tried.f, tried.v, best.f, best.v)
      best = tried;
      answer = row;
    end
  end
end
end

function [best, used, answer] = pattern_search(problem, best, budget, deadline)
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
      y = best.x;
      y(i) = min(max(y(i) + direction * step(i), problem.lb(i)), problem.ub(i));
      if integer(i)
        y(i) = round(y(i));
      end
      if y(i) == best.x(i)
        continue;
      end
      if used >= budget || time_left(deadline) <= 0
        return;
      end
      [tried, row] = finish_score(problem, y);
      used = used + 1;
      if ranks_before(tried.f, tried.v, best.f, best.v)
        best = tried;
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

% The design X scored as the search scores it: FUN's score (NaN and
% infinities made Inf), then its violation; ROW is FUN's answer.
function [tried, row] = finish_score(problem, x)
design = reshape(x, problem.shape);
if problem.user_dvals
  [row, ~] = problem.fun(design);
else
  row = problem.fun(design);
end
check_answer(problem, row);
row = double(row);
f = row(min(4, numel(row)));
if ~isfinite(f)
  f = Inf;
end
tried = struct('x', x, 'f', f, ...
               'v', constraint_violation(problem.constraints, design));
end
