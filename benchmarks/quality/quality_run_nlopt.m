## X = quality_run_nlopt (PROBLEM, BUDGET, SEED, ALGORITHM)
##
## One search of NLopt's ALGORITHM (e.g. NLOPT_GN_ESCH) through
## nlopt_optimize on quality_count (reset beforehand), with PROBLEM's
## bounds and maxeval BUDGET, from a start point drawn uniformly in the
## bounds by Octave's rand seeded with SEED.  NLopt has no integer
## variables: they are rounded (quality_design) before quality_count is
## called, and the caller scores X through quality_design likewise.  Octave's nlopt_optimize offers no way to seed NLopt's
## own random stream, so its runs are not repeatable.

function x = quality_run_nlopt (problem, budget, seed, algorithm)
  rand ("state", seed);
  x0 = problem.lb + rand (size (problem.lb)) .* (problem.ub - problem.lb);
  opt = struct ("algorithm", algorithm, "lower_bounds", problem.lb, ...
                "upper_bounds", problem.ub, "maxeval", budget);
  if (isempty (problem.intcon))
    opt.min_objective = @quality_count;
  else
    opt.min_objective = @(x) quality_count (quality_design (problem, x));
  endif
  x = nlopt_optimize (opt, x0);
endfunction
