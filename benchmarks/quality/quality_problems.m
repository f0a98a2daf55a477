## PROBLEMS = quality_problems ()
## PROBLEMS = quality_problems (NAMES)
##
## The test problems of the quality benchmark, as a structure array with the
## fields name, kind ('continuous', 'integer', 'mixed' or 'constrained'), fun
## (a handle returning the scalar cost to minimise), lb, ub, intcon (indices
## of the integer variables), fstar (the known optimum cost), xstar (a
## design where it is reached, or the published best design), the
## constraints Aineq, bineq (Aineq*x' <= bineq), Aeq, beq (Aeq*x' = beq) and
## nonlcon (a handle, [c, ceq] = nonlcon (x) with c <= 0 and ceq = 0), each
## [] when absent, and penalised: fun plus 1e5 times the sum of the
## constraint residuals (see quality_violation), the score for optimisers
## that take no constraints; fun itself for a problem without constraints.
## NAMES, a cell array of problem names, keeps only those, in that order; an
## unknown name raises quality_problems:unknownProblem.
##
## Several optima are shifted away from the centre of the bounds so that a
## search drawn towards the middle gains nothing.  The constrained problems'
## fstar is the optimum with every constraint held exactly, or the best
## value published; an answer that uses the benchmark's tolerance (1e-6 on
## each residual) may undercut it by a hair.  quality_check_optima checks
## each against many feasible designs.

function problems = quality_problems (names)
  n = 10;
  frac = [0.72 0.31 0.85 0.18 0.64 0.27 0.91 0.45 0.12 0.58];
  shifted = @(lo, hi) lo + (hi - lo) * frac;

  p = {};

  lb = -100 * ones (1, n);  ub = 100 * ones (1, n);
  o = shifted (-100, 100);
  p{end+1} = problem ("sphere_shift10", "continuous", ...
                      @(x) sum ((x - o) .^ 2), lb, ub, [], 0, o);

  p{end+1} = problem ("rosenbrock10", "continuous", @rosenbrock, ...
                      -5 * ones (1, n), 10 * ones (1, n), [], 0, ones (1, n));

  o = shifted (-5.12, 5.12) * 0.8;
  p{end+1} = problem ("rastrigin_shift10", "continuous", ...
                      @(x) rastrigin (x - o), -5.12 * ones (1, n), ...
                      5.12 * ones (1, n), [], 0, o);

  o = shifted (-32.768, 32.768) * 0.8;
  p{end+1} = problem ("ackley_shift10", "continuous", ...
                      @(x) ackley (x - o), -32.768 * ones (1, n), ...
                      32.768 * ones (1, n), [], 0, o);

  ## The optimum lies near the upper bound, far from the second best region.
  p{end+1} = problem ("schwefel10", "continuous", @schwefel, ...
                      -500 * ones (1, n), 500 * ones (1, n), [], 0, ...
                      420.968746334194 * ones (1, n));

  o = round (shifted (-50, 50));
  w = 1:n;
  p{end+1} = problem ("intquad_shift10", "integer", ...
                      @(x) sum (w .* (x - o) .^ 2), -50 * ones (1, n), ...
                      50 * ones (1, n), 1:n, 0, o);

  a = [1.7 -2.9 3.6];
  b = [13 4 17];
  p{end+1} = problem ("mixed6", "mixed", @(x) mixed6 (x, a, b), ...
                      [-5 -5 -5 0 0 0], [5 5 5 20 20 20], 4:6, 0, [a b]);

  ## The thickness of the shell and the volume are active at the optimum:
  ## R = 13 x 0.0625 / 0.0193 and L makes the volume 1296000 in^3.  Every
  ## pair of thicknesses was checked, L set by the volume and R scanned.
  [cost, nonlcon, A, b] = quality_pressure_vessel ();
  p{end+1} = problem ("pressure_vessel", "constrained", cost, [1 1 10 10], ...
                      [99 99 200 200], [1 2], 6059.714335048, ...
                      [13 7 0.8125/0.0193 176.636595842], "Aineq", A, ...
                      "bineq", b, "nonlcon", nonlcon);

  [cost, nonlcon] = quality_welded_beam ();
  p{end+1} = problem ("welded_beam", "constrained", cost, ...
                      [0.1 0.1 0.1 0.1], [2 10 10 2], [], 1.724852, ...
                      [0.205730 3.470489 9.036624 0.205730], ...
                      "nonlcon", nonlcon);

  [cost, nonlcon] = quality_spring ();
  p{end+1} = problem ("spring", "constrained", cost, [0.05 0.25 2], ...
                      [2 1.3 15], [], 0.012665233, ...
                      [0.051689 0.356718 11.288966], "nonlcon", nonlcon);

  [cost, nonlcon] = quality_speed_reducer ();
  p{end+1} = problem ("speed_reducer", "constrained", cost, ...
                      [2.6 0.7 17 7.3 7.3 2.9 5.0], ...
                      [3.6 0.8 28 8.3 8.3 3.9 5.5], 3, 2994.471066, ...
                      [3.5 0.7 17 7.3 7.715320 3.350215 5.286654], ...
                      "nonlcon", nonlcon);

  ## A concave quadratic over a polytope: nine linear inequalities, 13
  ## variables.  The cost is at least -15: the first four terms are >= 0 in
  ## [0, 1], x5..x9 and x13 add at most 6, and the last three rows bound
  ## x10 + x11 + x12 by 9.
  A = zeros (9, 13);
  A(1, [1 2 10 11]) = [2 2 1 1];
  A(2, [1 3 10 12]) = [2 2 1 1];
  A(3, [2 3 11 12]) = [2 2 1 1];
  A(4:6, 1:3) = -8 * eye (3);
  A(4:6, 10:12) = eye (3);
  A(7:9, 4:9) = kron (eye (3), [-2 -1]);
  A(7:9, 10:12) = eye (3);
  p{end+1} = problem ("g01", "constrained", @g01, zeros (1, 13), ...
                      [ones(1, 9), 100 100 100, 1], [], -15, ...
                      [ones(1, 9), 3 3 3, 1], "Aineq", A, ...
                      "bineq", [10; 10; 10; zeros(6, 1)]);

  ## On the unit sphere the product of 10 numbers in [0, 1] is at most
  ## 10^-5 (the geometric mean of their squares is at most their mean,
  ## 1/10), reached where all are equal.
  p{end+1} = problem ("g03", "constrained", @(x) -1e5 * prod (x), ...
                      zeros (1, 10), ones (1, 10), [], -1, ...
                      ones (1, 10) / sqrt (10), "nonlcon", @g03_sphere);

  ## Two linear inequalities and three equalities, which leave a curve of
  ## feasible designs: x1 and x2 follow from x3 and x4, the third equality
  ## ties x4 to x3.  5126.4981 is the optimum with the equalities held
  ## exactly (the literature also quotes 5126.4967, for a tolerance of
  ## 1e-4), found along the curve and refined.
  p{end+1} = problem ("g05", "constrained", @g05, ...
                      [0 0 -0.55 -0.55], [1200 1200 0.55 0.55], [], ...
                      5126.498109595, ...
                      [679.945310007486 1026.06714312876 ...
                       0.118876371512723 -0.396233549871357], ...
                      "Aineq", [0 0 1 -1; 0 0 -1 1], "bineq", [0.55; 0.55], ...
                      "nonlcon", @g05_equalities);

  ## A classical mixed-integer test problem: three real variables, then four
  ## binary ones; five linear and four quadratic inequalities.  For each of
  ## the 16 binary choices the rest is convex; the best, 4.579582 in the
  ## literature, is at x = [0.2 0.8 sqrt(3.64)], y = [1 1 0 1].
  A = [1 1 1 1 1 1 0; 1 0 0 1 0 0 0; 0 1 0 0 1 0 0; 0 0 1 0 0 1 0; ...
       1 0 0 0 0 0 1];
  p{end+1} = problem ("minlp7", "constrained", @minlp7, zeros (1, 7), ...
                      [1.2 1.8 2.5 1 1 1 1], 4:7, ...
                      2 - log (2) + 0.64 + 1.44 + (3 - sqrt (3.64)) ^ 2, ...
                      [0.2 0.8 sqrt(3.64) 1 1 0 1], "Aineq", A, ...
                      "bineq", [5; 1.2; 1.8; 2.5; 1.2], ...
                      "nonlcon", @minlp7_quadratic);

  ## A classical small mixed-integer problem with an equality: minimise
  ## 2 x1 + x2 - y with x1 = 2 exp(-x2) and x2 <= x1 - y, y binary.  With
  ## y = 1 the cost 2 x1 + log(2/x1) - 1 grows with x1 along the equality,
  ## so the optimum is where log(2/x1) = x1 - 1: x1 = 1.3748225, cost
  ## 3 x1 - 2 = 2.1244676 (2.124 in the literature); y = 0 gives 2.56 at
  ## best.  x2 in [0, 2] holds every x2 the equality allows.
  x1 = 1.374822528183623;
  p{end+1} = problem ("minlp3_eq", "constrained", ...
                      @(x) 2 * x(1) + x(2) - x(3), [0.5 0 0], [1.4 2 1], ...
                      3, 3 * x1 - 2, [x1, x1 - 1, 1], "Aineq", [-1 1 1], ...
                      "bineq", 0, "nonlcon", @minlp3_equality);

  frac20 = [frac, 0.83 0.22 0.67 0.39 0.95 0.08 0.74 0.36 0.61 0.15];
  shifted20 = @(lo, hi) lo + (hi - lo) * frac20;

  o = shifted20 (-5.12, 5.12) * 0.8;
  p{end+1} = problem ("rastrigin_shift20", "continuous", ...
                      @(x) rastrigin (x - o), -5.12 * ones (1, 20), ...
                      5.12 * ones (1, 20), [], 0, o);

  p{end+1} = problem ("schwefel20", "continuous", @schwefel, ...
                      -500 * ones (1, 20), 500 * ones (1, 20), [], 0, ...
                      420.968746334194 * ones (1, 20));

  o = shifted (-600, 600) * 0.8;
  p{end+1} = problem ("griewank_shift10", "continuous", ...
                      @(x) griewank (x - o), -600 * ones (1, n), ...
                      600 * ones (1, n), [], 0, o);

  ## Separable: each coordinate's maximiser of sin(x) sin(i x^2/pi)^20 in
  ## [0, pi], found on a fine grid and refined; -9.66015 is the published
  ## minimum.
  p{end+1} = problem ("michalewicz10", "continuous", @michalewicz, ...
                      zeros (1, n), pi * ones (1, n), [], ...
                      -9.660151715641339, ...
                      [2.2029055179 1.5707963268 1.2849915705 1.9230584686 ...
                       1.7204697726 1.5707963268 1.4544139714 1.7560865209 ...
                       1.6557174164 1.5707963268]);

  ## Six atoms, coordinates [x y z] of one atom after another.  The minimum
  ## is the regular octahedron: its 12 edges of length a and 3 diagonals of
  ## length a sqrt(2) give the energy 4 (A a^-12 - B a^-6) with
  ## A = 12 + 3/64 and B = 12 + 3/8, least at a^6 = 2A/B, where it is
  ## -B^2/A = -9801/771 = -12.712062 (the published minimum).
  [xstar, fstar] = octahedron ([0.3 -0.4 0.5]);
  p{end+1} = problem ("lennard_jones6", "continuous", @lennard_jones, ...
                      -2 * ones (1, 18), 2 * ones (1, 18), [], fstar, xstar);

  ## f = ||A z||^2 with z = x - o and A lower bidiagonal (rows z(1) and
  ## 2 (z(i) - z(i-1))), which is nonsingular: the quadratic form A'A is
  ## positive definite with off-diagonal terms half its diagonal, so f > 0
  ## but at z = 0.  Moving every variable by one costs 1, moving one alone
  ## 4 or more.
  o = round (shifted20 (-50, 50));
  p{end+1} = problem ("intchain20", "integer", @(x) intchain (x - o), ...
                      -50 * ones (1, 20), 50 * ones (1, 20), 1:20, 0, o);

  ## Four real variables, then four blocks of two integer variables in
  ## [0, 9].  A block costs 0 at its target and otherwise 1 to 2, the less
  ## the farther it is from the target, which draws the search to the
  ## opposite corner.  Each real variable's best value moves with its
  ## block's offset.  Both parts are >= 0 and 0 only at the targets.
  a = [1.3 -2.1 0.6 -0.8];
  g = [2 7 3 8 1 6 7 2];
  p{end+1} = problem ("trap_mixed12", "mixed", @(x) trap_mixed (x, a, g), ...
                      [-5 -5 -5 -5 zeros(1, 8)], [5 5 5 5 9 * ones(1, 8)], ...
                      5:12, 0, [a g]);

  problems = [p{:}];
  if (nargin > 0)
    problems = select (problems, names);
  endif
endfunction

## Optional name/value pairs set the constraint fields.
function s = problem (name, kind, fun, lb, ub, intcon, fstar, xstar, varargin)
  s = struct ("name", name, "kind", kind, "fun", fun, "lb", lb, "ub", ub, ...
              "intcon", intcon, "fstar", fstar, "xstar", xstar, ...
              "Aineq", [], "bineq", [], "Aeq", [], "beq", [], ...
              "nonlcon", [], "penalised", fun);
  for k = 1:2:numel (varargin)
    s.(varargin{k}) = varargin{k + 1};
  endfor
  if (numel (varargin) > 0)
    s.penalised = @(x) penalised (s, x);
  endif
endfunction

function f = penalised (problem, x)
  [~, total] = quality_violation (problem, x);
  f = problem.fun (x) + 1e5 * total;
endfunction

function problems = select (problems, names)
  if (ischar (names))
    names = {names};
  endif
  [found, k] = ismember (names, {problems.name});
  if (! all (found))
    error ("quality_problems:unknownProblem",
           "quality_problems: unknown problem '%s'; known: %s",
           names{find (! found, 1)}, strjoin ({problems.name}, ", "));
  endif
  problems = problems(k);
endfunction

function f = rosenbrock (x)
  f = sum (100 * (x(2:end) - x(1:end-1) .^ 2) .^ 2 + (1 - x(1:end-1)) .^ 2);
endfunction

function f = rastrigin (z)
  f = 10 * numel (z) + sum (z .^ 2 - 10 * cos (2 * pi * z));
endfunction

function f = ackley (z)
  n = numel (z);
  f = -20 * exp (-0.2 * sqrt (sum (z .^ 2) / n)) ...
      - exp (sum (cos (2 * pi * z)) / n) + 20 + e;
endfunction

## 418.9828872724338 is x sin(sqrt(x)) at its maximiser 420.968746334194.
function f = schwefel (x)
  f = sum (418.9828872724338 - x .* sin (sqrt (abs (x))));
endfunction

## Three real and three integer variables, coupled: a real variable's error
## weighs more while its integer partner is off.
function f = mixed6 (x, a, b)
  r = x(1:3) - a;
  k = x(4:6) - b;
  f = sum (r .^ 2 .* (1 + k .^ 2)) + sum (abs (k)) + 0.5 * sum (k .^ 2);
endfunction

function f = griewank (z)
  f = 1 + sum (z .^ 2) / 4000 - prod (cos (z ./ sqrt (1:numel (z))));
endfunction

function f = michalewicz (x)
  f = -sum (sin (x) .* sin ((1:numel (x)) .* x .^ 2 / pi) .^ 20);
endfunction

function f = lennard_jones (x)
  atoms = reshape (x, 3, []);
  n = columns (atoms);
  f = 0;
  for i = 1:n - 1
    r2 = sum ((atoms(:,i+1:n) - atoms(:,i)) .^ 2, 1);
    s6 = 1 ./ r2 .^ 3;
    f += 4 * sum (s6 .^ 2 - s6);
  endfor
endfunction

function [x, f] = octahedron (centre)
  A = 12 + 3 / 64;
  B = 12 + 3 / 8;
  half_diagonal = (2 * A / B) ^ (1 / 6) / sqrt (2);
  vertices = half_diagonal * [eye(3); -eye(3)] + centre;
  x = reshape (vertices', 1, []);
  f = -B ^ 2 / A;
endfunction

function f = intchain (z)
  f = z(1) ^ 2 + 4 * sum (diff (z) .^ 2);
endfunction

function f = trap_mixed (x, a, g)
  y = x(1:4);
  offset = reshape (x(5:12) - g, 2, 4);
  distance = sum (abs (offset), 1);
  farthest = sum (reshape (max (g, 9 - g), 2, 4), 1);
  trap = (distance > 0) .* (1 + (farthest - distance) ./ farthest);
  shift = 0.3 * sum (offset, 1);
  f = sum (trap) + sum ((1 + distance) .* (y - a - shift) .^ 2);
endfunction

function f = g01 (x)
  f = 5 * sum (x(1:4)) - 5 * sum (x(1:4) .^ 2) - sum (x(5:13));
endfunction

function [c, ceq] = g03_sphere (x)
  c = [];
  ceq = sum (x .^ 2) - 1;
endfunction

function f = g05 (x)
  f = 3 * x(1) + 1e-6 * x(1) ^ 3 + 2 * x(2) + 2e-6 / 3 * x(2) ^ 3;
endfunction

function [c, ceq] = g05_equalities (x)
  c = [];
  s = @(t) 1000 * sin (t - 0.25);
  ceq = [s(-x(3)) + s(-x(4)) + 894.8 - x(1), ...
         s(x(3)) + s(x(3) - x(4)) + 894.8 - x(2), ...
         s(x(4)) + s(x(4) - x(3)) + 1294.8];
endfunction

## x = [x1 x2 x3 y1 y2 y3 y4]
function f = minlp7 (x)
  y = x(4:7);
  f = (y(1) - 1) ^ 2 + (y(2) - 2) ^ 2 + (y(3) - 1) ^ 2 - log (y(4) + 1) ...
      + (x(1) - 1) ^ 2 + (x(2) - 2) ^ 2 + (x(3) - 3) ^ 2;
endfunction

function [c, ceq] = minlp7_quadratic (x)
  y = x(4:7);
  c = [y(3) ^ 2 + x(1) ^ 2 + x(2) ^ 2 + x(3) ^ 2 - 5.5, ...
       y(2) ^ 2 + x(2) ^ 2 - 1.64, ...
       y(3) ^ 2 + x(3) ^ 2 - 4.25, ...
       y(2) ^ 2 + x(3) ^ 2 - 4.64];
  ceq = [];
endfunction

function [c, ceq] = minlp3_equality (x)
  c = [];
  ceq = x(1) - 2 * exp (-x(2));
endfunction
