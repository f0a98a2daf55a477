function [best, used, answer] = smooth_polish(problem, best, budget, deadline, try_design)
%SMOOTH_POLISH  Local search of the real variables by quadratic programming steps.
%   [BEST, USED, ANSWER] = SMOOTH_POLISH(PROBLEM, BEST, BUDGET, DEADLINE,
%   TRY_DESIGN) polishes the design BEST (a structure of the design x, a
%   row, its score f and violation v) by moving its real searched
%   variables, the others held, with sequential quadratic programming
%   over PROBLEM's bounds and constraints (Octave's sqp; fmincon where it
%   is there instead; nothing without either), then moves each integer
%   variable one step up and down, polishing the real ones again after
%   each step, for as long as a step helps. TRY_DESIGN(X) scores a design
%   as the finish does: [TRIED, ROW], TRIED as BEST, ROW the objective's
%   answer. Returns the best design seen, as RANKS_BEFORE ranks them, after
%   at most BUDGET scores and before DEADLINE, the scores it made, and the
%   answer ROW of the best when it is new ([] otherwise).
%
%   Gradients come from differences, so the polish pays off where a design
%   is smooth in its real variables, as engineering designs mostly are: it
%   follows a curved valley, and finds the corner of active constraints,
%   where a move of one variable at a time cannot. On rougher designs it
%   only spends evaluations, and it never returns a worse design.

state = struct('best', best, 'answer', [], 'used', 0);
real = ~problem.fixed & ~problem.integer;
if ~any(real) || budget < 1 || isempty(smooth_solver())
  used = 0;
  answer = [];
  return;
end
quiet = warning('off', 'Octave:SQP-QP-subproblem');
restore = onCleanup(@() warning(quiet));
state = solve_reals(problem, state, real, budget, deadline, try_design);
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
      trial = solve_reals(problem, trial, real, budget, deadline, try_design);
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
function state = solve_reals(problem, state, real, budget, deadline, try_design)
state = polish_reals(problem, state, real, budget, deadline, try_design, 0);
slack = problem.constraints.tolerance * (1 - 1e-3);
if slack > 0 && state.best.v == 0
  state = polish_reals(problem, state, real, budget, deadline, try_design, slack);
end
end

% One run of the solver over the REAL variables from STATE.best; every
% design it scores counts, and the best of them is kept.
function state = polish_reals(problem, state, real, budget, deadline, try_design, slack)
spent = 'zorvex_minimize:polishSpent';
user_error = [];
base = state.best.x;
  function f = objective(y)
    if state.used >= budget || time_left(deadline) <= 0
      error(spent, 'the polish has spent its evaluations');
    end
    try
      [tried, row] = try_design(with_reals(y));
    catch err
      user_error = err;
      rethrow(err);
    end
    state.used = state.used + 1;
    f = tried.f;
    if ranks_before(tried.f, tried.v, state.best.f, state.best.v)
      state.best = tried;
      state.answer = row;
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
try
  if strcmp(smooth_solver(), 'sqp')
    sqp(y0, @objective, @equalities, @inequalities, lb, ub, 100, 1e-12);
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
