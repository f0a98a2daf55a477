## [WORST, TOTAL] = quality_violation (PROBLEM, X)
##
## How far the design X (a row) breaks the constraints of PROBLEM (a
## structure of quality_problems: Aineq, bineq, Aeq, beq and nonlcon, each
## empty when absent).  The residuals are max (0, Aineq*X' - bineq),
## |Aeq*X' - beq|, max (0, c) and |ceq|, with [c, ceq] = nonlcon (X); WORST
## is the largest of them (0 without constraints; what the front end
## reports as output.maxconstraint) and TOTAL their sum (what the penalised
## score adds, times 1e5).  A NaN residual makes both NaN.

function [worst, total] = quality_violation (problem, x)
  x = x(:);
  inequalities = [];
  equalities = [];
  if (! isempty (problem.Aineq))
    inequalities = problem.Aineq * x - problem.bineq(:);
  endif
  if (! isempty (problem.Aeq))
    equalities = problem.Aeq * x - problem.beq(:);
  endif
  if (! isempty (problem.nonlcon))
    [c, ceq] = problem.nonlcon (x');
    inequalities = [inequalities; c(:)];
    equalities = [equalities; ceq(:)];
  endif
  ## Checked first: max (0, NaN) is 0.
  if (any (isnan (inequalities)) || any (isnan (equalities)))
    worst = total = NaN;
    return;
  endif
  r = [max(0, inequalities); abs(equalities)];
  worst = max ([0; r]);
  total = sum (r);
endfunction
