function [violation, maxconstraint] = constraint_violation(constraints, x)
%CONSTRAINT_VIOLATION  How far a design lies outside the constraints of a problem.
%   [VIOLATION, MAXCONSTRAINT] = CONSTRAINT_VIOLATION(CONSTRAINTS, X), with
%   CONSTRAINTS as CONSTRAINT_SET keeps them and X the user's design,
%   returns the violation as the module computes it, the sum over every
%   residual r of max(0, r - tolerance), and the largest residual itself,
%   0 when none is positive. The residuals are A*x - b, |Aeq*x - beq|, C
%   and |CEQ| of [C, CEQ] = NONLCON(x), x the row of X's values, as the
%   module hands it over. A NaN residual makes both NaN. Without
%   constraints both are 0.

violation = 0;
maxconstraint = 0;
if ~constraints.any
  return;
end
[c, ceq] = constraint_residuals(constraints, x);
residuals = [c; abs(ceq)];
if any(isnan(residuals))
  violation = NaN;
  maxconstraint = NaN;
  return;
end
violation = sum(max(0, residuals - constraints.tolerance));
maxconstraint = max([0; residuals]);
end
