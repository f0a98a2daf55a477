## PROBLEMS = quality_problems ()
## PROBLEMS = quality_problems (NAMES)
##
## The test problems of the quality benchmark, as a structure array with the
## fields name, kind ('continuous', 'integer', 'mixed' or 'constrained'), fun
## (a handle returning the scalar score to minimise), lb, ub, intcon (indices
## of the integer variables), fstar (the known optimum score) and xstar (a
## design where it is reached, or the published best design).  NAMES, a cell
## array of problem names, keeps only those, in that order; an unknown name
## raises quality_problems:unknownProblem.
##
## Several optima are shifted away from the centre of the bounds so that a
## search drawn towards the middle gains nothing.  The constrained designs
## add 1e5 times the sum of their relative constraint violations to the cost
## (as examples/pressure_vessel_cost.m does); their fstar is the best value
## published for them, which the penalised score may undercut by a hair.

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

  ## 6059.714 at Ts = 13 x 0.0625, Th = 7 x 0.0625, R = 42.0984,
  ## L = 176.6366: the best value quoted in the literature for the version
  ## with plate thicknesses in multiples of 0.0625 in.
  p{end+1} = problem ("pressure_vessel", "constrained", ...
                      @pressure_vessel_score, [1 1 10 10], [99 99 200 200], ...
                      [1 2], 6059.714, [13 7 42.0984 176.6366]);

  p{end+1} = problem ("welded_beam", "constrained", @quality_welded_beam, ...
                      [0.1 0.1 0.1 0.1], [2 10 10 2], [], 1.724852, ...
                      [0.205730 3.470489 9.036624 0.205730]);

  p{end+1} = problem ("spring", "constrained", @quality_spring, ...
                      [0.05 0.25 2], [2 1.3 15], [], 0.012665233, ...
                      [0.051689 0.356718 11.288966]);

  p{end+1} = problem ("speed_reducer", "constrained", ...
                      @quality_speed_reducer, ...
                      [2.6 0.7 17 7.3 7.3 2.9 5.0], ...
                      [3.6 0.8 28 8.3 8.3 3.9 5.5], 3, 2994.471066, ...
                      [3.5 0.7 17 7.3 7.715320 3.350215 5.286654]);

  problems = [p{:}];
  if (nargin > 0)
    problems = select (problems, names);
  endif
endfunction

function s = problem (name, kind, fun, lb, ub, intcon, fstar, xstar)
  s = struct ("name", name, "kind", kind, "fun", fun, "lb", lb, "ub", ub, ...
              "intcon", intcon, "fstar", fstar, "xstar", xstar);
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

function f = pressure_vessel_score (x)
  sides = pressure_vessel_cost (x);
  f = sides(4);
endfunction
