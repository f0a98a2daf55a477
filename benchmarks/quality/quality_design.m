## X = quality_design (PROBLEM, X)
##
## The designs that PROBLEM's objective is called with for the points X (one
## a row) that an optimiser proposes: their integer variables
## (PROBLEM.intcon) rounded to the nearest whole number and every variable
## moved into [PROBLEM.lb, PROBLEM.ub].  Optimisers without integer
## variables search them as real ones, and some step outside the bounds; a
## design of zorvex_minimize is returned unchanged.

function x = quality_design (problem, x)
  x(:,problem.intcon) = round (x(:,problem.intcon));
  x = min (max (x, problem.lb), problem.ub);
endfunction
