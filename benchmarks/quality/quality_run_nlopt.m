## X = quality_run_nlopt (PROBLEM, BUDGET, SEED, ALGORITHM, CONSTRAINED)
##
## One search of NLopt's ALGORITHM (e.g. NLOPT_GN_ESCH) through
## nlopt_optimize on quality_count (reset beforehand), with PROBLEM's
## bounds and maxeval BUDGET, from a start point drawn uniformly in the
## bounds by Octave's rand seeded with SEED.  With CONSTRAINED true,
## PROBLEM's constraints go to NLopt as its own constraint functions, one
## per row of Aineq and Aeq and per value of nonlcon's c and ceq, each with
## the tolerance 1e-6 (for ISRES; quality_count must then count
## PROBLEM.fun); otherwise quality_count must count PROBLEM.penalised.
## NLopt has no integer variables: they are rounded (quality_design)
## before quality_count and the constraints are called, and the caller
## scores X through quality_design likewise.  Octave's nlopt_optimize
## offers no way to seed NLopt's own random stream, so its runs are not
## repeatable.

function x = quality_run_nlopt (problem, budget, seed, algorithm, constrained)
  rand ("state", seed);
  x0 = problem.lb + rand (size (problem.lb)) .* (problem.ub - problem.lb);
  opt = struct ("algorithm", algorithm, "lower_bounds", problem.lb, ...
                "upper_bounds", problem.ub, "maxeval", budget);
  if (isempty (problem.intcon))
    opt.min_objective = @quality_count;
  else
    opt.min_objective = @(x) quality_count (quality_design (problem, x));
  endif
  if (constrained)
    [opt.fc, opt.h] = constraint_functions (problem, x0);
    opt.fc_tol = 1e-6 * ones (size (opt.fc));
    opt.h_tol = 1e-6 * ones (size (opt.h));
  endif
  x = nlopt_optimize (opt, x0);
endfunction

## NLopt asks for each constraint value apart: one nonlcon call per design
## serves them all.
function [fc, h] = constraint_functions (problem, x0)
  fc = {};
  h = {};
  for i = 1:rows (problem.Aineq)
    fc{end+1} = @(x) linear_residual (problem, problem.Aineq(i,:), ...
                                      problem.bineq(i), x);
  endfor
  for i = 1:rows (problem.Aeq)
    h{end+1} = @(x) linear_residual (problem, problem.Aeq(i,:), ...
                                     problem.beq(i), x);
  endfor
  if (isempty (problem.nonlcon))
    return;
  endif
  nonlinear_residual ("forget");
  [c, ceq] = nonlinear_residual (problem, x0);
  for i = 1:numel (c)
    fc{end+1} = @(x) nonlinear_residual (problem, x, "c", i);
  endfor
  for i = 1:numel (ceq)
    h{end+1} = @(x) nonlinear_residual (problem, x, "ceq", i);
  endfor
endfunction

function r = linear_residual (problem, a, b, x)
  r = a * quality_design (problem, x)(:) - b;
endfunction

## nonlinear_residual ("forget") empties the memory of the last design;
## [C, CEQ] = nonlinear_residual (PROBLEM, X) gives every value;
## nonlinear_residual (PROBLEM, X, WHICH, I) the I-th value of C or CEQ.
function [r, ceq] = nonlinear_residual (problem, x, which, i)
  persistent last_x last;
  if (ischar (problem))
    last_x = [];
    return;
  endif
  if (! isequal (x, last_x))
    [c, ceq] = problem.nonlcon (quality_design (problem, x));
    last = struct ("c", c(:), "ceq", ceq(:));
    last_x = x;
  endif
  if (nargin < 3)
    r = last.c;
    ceq = last.ceq;
  else
    r = last.(which)(i);
  endif
endfunction
