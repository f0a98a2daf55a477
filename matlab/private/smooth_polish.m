function [best, used, answer] = smooth_polish(problem, best, budget, deadline, try_design, try_rows)
%SMOOTH_POLISH  Local search of the real variables by quadratic programming steps.
%   [BEST, USED, ANSWER] = SMOOTH_POLISH(PROBLEM, BEST, BUDGET, DEADLINE,
%   TRY_DESIGN, TRY_ROWS) polishes the design BEST (a structure of the
%   design x, a row, its score f and violation v) by moving its real searched
%   variables, the others held, with sequential quadratic programming
%   over PROBLEM's bounds and constraints (Octave's sqp; fmincon where it
%   is there instead; nothing without either), then moves each integer
%   variable one step up and down, polishing the real ones again after
%   each step, for as long as a step helps. TRY_DESIGN(X) scores a design
%   as the finish does: [TRIED, ROW], TRIED as BEST, ROW the objective's
%   answer. Returns the best design seen, as RANKS_BEFORE ranks them, after
%   at most BUDGET scores and before DEADLINE, the scores it made, and the
%   answer ROW of the best when it is new ([] otherwise). TRY_ROWS, when
%   given and not empty, scores designs a row each at once, [F, V, ROWS] as
%   the finish's batches score them: the differences of a gradient then
%   cost one batch, with the same designs, the same scores and the same
%   order as one design at a time. Without constraints a run of the solver
%   ends once three of its steps gain nothing beyond rounding.
%
%   Gradients come from differences, so the polish pays off where a design
%   is smooth in its real variables, as engineering designs mostly are: it
%   follows a curved valley, and finds the corner of active constraints,
%   where a move of one variable at a time cannot. On rougher designs it
%   only spends evaluations, and it never returns a worse design.

if nargin < 6
  try_rows = [];
end
state = struct('best', best, 'answer', [], 'used', 0);
real = ~problem.fixed & ~problem.integer;
if ~any(real) || budget < 1 || isempty(smooth_solver())
  used = 0;
  answer = [];
  return;
end
quiet = warning('off', 'Octave:SQP-QP-subproblem');
restore = onCleanup(@() warning(quiet));
scorers = struct('one', try_design, 'rows', try_rows);
state = solve_reals(problem, state, real, budget, deadline, scorers);
steps = find(problem.integer & ~problem.fixed);
improved = ~isempty(steps);
while improved && state.used < budget && time_left(deadline) > 0
  improved = false;
  for i = steps
    for direction = [1, -1]
      y = state.best.x;
      y(i) = y(i) + direction;
      if y(i) < problem.lb(i) || y(i) > problem.ub(i) || state.used >= budget
        continue;
      end
      [tried, row] = try_design(y);
      trial = struct('best', tried, 'answer', row, 'used', state.used + 1);
      trial = solve_reals(problem, trial, real, budget, deadline, scorers);
      state.used = trial.used;
      if ranks_before(trial.best.f, trial.best.v, state.best.f, state.best.v)
        state.best = trial.best;
        state.answer = trial.answer;
        improved = true;
      end
    end
  end
end
best = state.best;
used = state.used;
answer = state.answer;
end

function name = smooth_solver()
name = '';
if exist('sqp') %#ok<EXIST>
  name = 'sqp';
elseif exist('fmincon') %#ok<EXIST>
  name = 'fmincon';
end
end

% The solver on the constraints as given, then, from its answer, on the
% constraints relaxed by their tolerance, less a hair that keeps its
% rounding inside: a design within the tolerance is feasible and ranks by
% its score, so the best feasible one lies on that edge. The first run
% comes first because a solver started far from the edge reaches it more
% surely on the constraints as given.
function state = solve_reals(problem, state, real, budget, deadline, scorers)
state = polish_reals(problem, state, real, budget, deadline, scorers, 0);
slack = problem.constraints.tolerance * (1 - 1e-3);
if problem.constraints.any && slack > 0 && state.best.v == 0
  state = polish_reals(problem, state, real, budget, deadline, scorers, slack);
end
end

% One run of the solver over the REAL variables from STATE.best; every
% design it scores counts, and the best of them is kept.
function state = polish_reals(problem, state, real, budget, deadline, scorers, slack)
spent = 'zorvex_minimize:polishSpent';
user_error = [];
base = state.best.x;
last = struct('y', [], 'f', []);
stalled = struct('since', Inf, 'steps', 0);
  function f = objective(y)
    if state.used >= budget || time_left(deadline) <= 0
      error(spent, 'the polish has spent its evaluations');
    end
    try
      [tried, row] = scorers.one(with_reals(y));
    catch err
      user_error = err;
      rethrow(err);
    end
    state.used = state.used + 1;
    f = tried.f;
    last = struct('y', y, 'f', f);
    if ranks_before(tried.f, tried.v, state.best.f, state.best.v)
      state.best = tried;
      state.answer = row;
    end
  end
  % The solver's own forward differences, in one batch where designs can
  % be scored so: the solver asks for a gradient where it has just scored
  % a design.
  function g = gradient(y)
    if ~isequal(y, last.y)
      objective(y);
    end
    stop_when_stalled();
    f0 = last.f;
    delta = sqrt(eps);
    m = numel(y);
    if isempty(scorers.rows)
      g = zeros(m, 1);
      for i = 1:m
        probe = y;
        probe(i) = probe(i) + delta;
        g(i) = (objective(probe) - f0) / delta;
      end
      return;
    end
    Y = y(:, ones(1, m))';
    for i = 1:m
      Y(i, i) = Y(i, i) + delta;
    end
    Y = Y(1:min(m, budget - state.used), :);
    if isempty(Y) || time_left(deadline) <= 0
      error(spent, 'the polish has spent its evaluations');
    end
    X = base(ones(size(Y, 1), 1), :);
    X(:, real) = Y;
    try
      [f, v, rows] = scorers.rows(X);
    catch err
      user_error = err;
      rethrow(err);
    end
    for i = 1:size(X, 1)
      state.used = state.used + 1;
      if ranks_before(f(i), v(i), state.best.f, state.best.v)
        state.best = struct('x', X(i, :), 'f', f(i), 'v', v(i));
        state.answer = rows(i, :);
      end
    end
    if size(X, 1) < m
      error(spent, 'the polish has spent its evaluations');
    end
    g = (f - f0) / delta;
  end
  % Without constraints the solver keeps taking steps that gain less than
  % rounding long after it has converged; three solver steps that gain
  % nothing end the run.
  function stop_when_stalled()
    if problem.constraints.any
      return;
    end
    f = state.best.f;
    since = stalled.since;
    if f < since && (isinf(since) || f < since - 1e-12 * max(1, abs(since)))
      stalled = struct('since', f, 'steps', 0);
      return;
    end
    stalled.steps = stalled.steps + 1;
    if stalled.steps >= 3
      error(spent, 'the polish has stalled');
    end
  end
  function x = with_reals(y)
    x = base;
    x(real) = y';
  end
  function [c, ceq] = residuals(y)
    try
      [c, ceq] = constraint_residuals(problem.constraints, ...
                                      reshape(with_reals(y), problem.shape));
    catch err
      user_error = err;
      rethrow(err);
    end
    if slack > 0
      c = [c - slack; ceq - slack; -ceq - slack];
      ceq = zeros(0, 1);
    end
  end
  function h = inequalities(y)
    [c, ~] = residuals(y);
    h = -c;
  end
  function g = equalities(y)
    [~, g] = residuals(y);
  end
y0 = base(real)';
lb = problem.lb(real)';
ub = problem.ub(real)';
phi = {@objective, @gradient};
% Without constraints the solver is given none: it would take differences
% of empty ones at every step.
g = [];
h = [];
if problem.constraints.any
  g = @equalities;
  h = @inequalities;
end
try
  if strcmp(smooth_solver(), 'sqp')
    sqp(y0, phi, g, h, lb, ub, 100, 1e-12);
  else
    options = optimoptions('fmincon', 'Algorithm', 'sqp', 'Display', 'off', ...
                           'MaxFunctionEvaluations', budget - state.used);
    fmincon(@objective, y0, [], [], [], [], lb, ub, @residuals, options);
  end
catch err
  % Running out of evaluations, or a solver that gives up, ends the
  % polish; an error of the user's functions ends the call.
  if ~isempty(user_error)
    rethrow(user_error);
  end
end
end
