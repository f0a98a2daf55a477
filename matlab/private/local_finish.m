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
%   interact it rarely helps, and costs little. With constraints, or in
%   batches, each polish and each sweep first takes quadratic programming
%   steps over the real variables (see SMOOTH_POLISH), which follow
%   curved valleys and active constraints where single moves cannot. The
%   finish stays within the bounds, keeps integer variables whole and
%   never returns a worse design.
%
%   Where the call scores designs in batches (UseVectorized, or the
%   workers of UseParallel and Cluster: PROBLEM.evaluator), a poll of the
%   pattern search scores all its moves, up and down along every searched
%   variable, in one batch and keeps the best that improves, then tries
%   the improving moves combined (once and twice over, a batch of two);
%   a scan scores all the values of one variable in one batch.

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
  smooth = 0;
  % Without constraints the steps run once, in the first sweep: a design
  % at a time, they cost far more than a batch's own work per design.
  if sweep == 1 || problem.constraints.any
    [best, smooth, row] = smooth_step(problem, best, budget - used, deadline);
    used = used + smooth;
    answer = newer(answer, row);
  end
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

% Quadratic programming steps (see SMOOTH_POLISH) first: they follow a
% curved valley, or a corner of active constraints, where no move of one
% variable at a time leads, and cost little where they do not help. They
% are taken with constraints, and in batches, where a poll moves one
% variable per batch and would not keep up with a serial pattern search
% that moves one per step.
function [best, used, answer] = smooth_step(problem, best, budget, deadline)
used = 0;
answer = [];
if ~problem.constraints.any && strcmp(problem.evaluator, 'serial')
  return;
end
try_rows = [];
if ~strcmp(problem.evaluator, 'serial')
  try_rows = @(Y) finish_rows(problem, Y);
end
[best, used, answer] = smooth_polish(problem, best, budget, deadline, ...
                                     @(x) finish_score(problem, x), try_rows);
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
if ~strcmp(problem.evaluator, 'serial')
  [best, used] = batch_scan(problem, best, budget, deadline, sweep);
  answer = [];
  return;
end
used = 0;
answer = [];
for i = find(~problem.fixed)
  values = scan_values(problem, i, sweep);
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
if ~strcmp(problem.evaluator, 'serial')
  [best, used] = batch_pattern_search(problem, best, budget, deadline);
  answer = [];
  return;
end
used = 0;
answer = [];
searched = find(~problem.fixed);
if isempty(searched) || budget < 1
  return;
end
step = first_steps(problem);
integer = problem.integer;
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
  [step, spent] = halved_steps(problem, step);
  if spent
    return;
  end
end
end

% The pattern search's first steps: a tenth of each range, whole steps of 1
% or more for integer variables.
function step = first_steps(problem)
step = 0.1 * (problem.ub - problem.lb);
integer = problem.integer;
step(integer) = max(1, round(step(integer)));
end

% The steps after a poll that found nothing better: halved (integer ones
% kept whole and at least 1), unless every real step is already negligible
% and every integer step is 1, in which case the search is SPENT.
function [step, spent] = halved_steps(problem, step)
integer = problem.integer;
real = ~integer & ~problem.fixed;
smallest = 1e-9 * max(problem.ub - problem.lb, 1);
spent = all(step(real) < smallest(real)) && all(step(integer & ~problem.fixed) <= 1);
if spent
  return;
end
step(real) = step(real) / 2;
step(integer) = max(1, floor(step(integer) / 2));
end

% The scan's values of variable I in a sweep: 16 evenly spaced across its
% range, shifted by the golden ratio from one sweep to the next.
function values = scan_values(problem, i, sweep)
points = 16;
offset = mod(0.5 + sweep * 0.6180339887498949, 1);
values = problem.lb(i) + ((0:points - 1) + offset) / points ...
                         * (problem.ub(i) - problem.lb(i));
if problem.integer(i)
  values = unique(round(values));
end
end

function [best, used] = batch_scan(problem, best, budget, deadline, sweep)
used = 0;
for i = find(~problem.fixed)
  values = scan_values(problem, i, sweep);
  values = values(values ~= best.x(i));
  values = values(1:min(end, budget - used));
  if isempty(values) || time_left(deadline) <= 0
    continue;
  end
  Y = best.x(ones(numel(values), 1), :);
  Y(:, i) = values(:);
  [best, ~] = best_of_batch(problem, best, Y);
  used = used + numel(values);
end
end

% The pattern search with polls in batches: every move from the best
% design is scored at once, and the best of them is kept if it improves.
function [best, used] = batch_pattern_search(problem, best, budget, deadline)
used = 0;
searched = find(~problem.fixed);
if isempty(searched) || budget < 1
  return;
end
step = first_steps(problem);
while used < budget && time_left(deadline) > 0
  Y = poll_moves(problem, best.x, step, searched);
  Y = Y(1:min(end, budget - used), :);
  improved = false;
  if ~isempty(Y)
    start = best;
    [best, improved, f, v] = best_of_batch(problem, best, Y);
    used = used + size(Y, 1);
    if improved && used < budget
      [best, more] = combined_moves(problem, start, best, Y, f, v, budget - used);
      used = used + more;
    end
  end
  if improved
    continue;
  end
  [step, spent] = halved_steps(problem, step);
  if spent
    return;
  end
end
end

% A poll in a batch learns more than its best move: every variable that
% improved on its own, moved together, and that combined move twice over,
% score in one more batch (of two). A serial poll takes the first move that
% improves and polls again from there, so that several variables improve
% within what one batched poll costs; the combined move gives the batch
% that progress back where the variables act apart, and costs two
% evaluations where they do not.
function [best, used] = combined_moves(problem, start, best, Y, f, v, budget)
used = 0;
delta = Y - start.x;
better = rows_before(f, v, start.f, start.v);
change = zeros(1, numel(start.x));
for i = find(any(delta(better, :) ~= 0, 1))
  rows = find(better & delta(:, i) ~= 0);
  [~, first] = min(f(rows));
  change(i) = delta(rows(first), i);
end
if nnz(change) < 2
  return;
end
Z = [start.x + change; start.x + 2 * change];
Z = min(max(Z, problem.lb), problem.ub);
Z(:, problem.integer) = round(Z(:, problem.integer));
Z = Z(1:min(end, budget), :);
best = best_of_batch(problem, best, Z);
used = size(Z, 1);
end

% The moves of a poll from X, one a row: each searched variable up, then
% down, by its step within the bounds; moves that change nothing are left
% out.
% (Rows are copied by indexing: repmat costs more than the rest of a poll.)
function Y = poll_moves(problem, x, step, searched)
k = numel(searched);
columns = reshape([searched; searched], 1, 2 * k);
signs = ones(1, 2 * k);
signs(2:2:end) = -1;
moved = x(columns) + signs .* step(columns);
moved = min(max(moved, problem.lb(columns)), problem.ub(columns));
whole = problem.integer(columns);
moved(whole) = round(moved(whole));
keep = moved ~= x(columns);
Y = x(ones(nnz(keep), 1), :);
Y(sub2ind(size(Y), 1:nnz(keep), columns(keep))) = moved(keep);
end

% The designs of Y, a row each, scored in one batch as FINISH_SCORE scores
% one: F the scores (NaN and infinities made Inf), V the violations, ROWS
% FUN's answers.
function [f, v, rows] = finish_rows(problem, Y)
rows = batch_scores(problem, Y);
f = rows;
f(~isfinite(f)) = Inf;
v = batch_violations(problem.constraints, Y);
end

% The batch Y scored; BEST is replaced by its best design, the first of
% equals, when that ranks before it.
function [best, improved, f, v] = best_of_batch(problem, best, Y)
[f, v] = finish_rows(problem, Y);
pick = best_row(f, v);
improved = ranks_before(f(pick), v(pick), best.f, best.v);
if improved
  best = struct('x', Y(pick, :), 'f', f(pick), 'v', v(pick));
end
end

% The first of the best rows as RANKS_BEFORE ranks them, without a call
% per row: feasible rows by score, else the least violation, then score.
function pick = best_row(f, v)
valid = ~isnan(f) & ~isnan(v);
rows = find(valid & v == 0);
if isempty(rows)
  rows = find(valid);
  if isempty(rows)
    pick = 1;
    return;
  end
  rows = rows(v(rows) == min(v(rows)));
end
[~, first] = min(f(rows));
pick = rows(first);
end

% Which rows rank before the design of score F0 and violation V0.
function better = rows_before(f, v, f0, v0)
valid = ~isnan(f) & ~isnan(v);
if isnan(f0) || isnan(v0)
  better = valid;
elseif v0 == 0
  better = valid & v == 0 & f < f0;
else
  better = valid & (v < v0 | (v == v0 & f < f0));
end
end

% The design X scored as the search scores it: FUN's score (NaN and
% infinities made Inf), then its violation; ROW is FUN's answer.
function [tried, row] = finish_score(problem, x)
design = reshape(x, problem.shape);
if ~strcmp(problem.evaluator, 'serial')
  row = batch_scores(problem, x);
elseif problem.user_dvals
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
