function violations = batch_violations(constraints, X)
%BATCH_VIOLATIONS  How far each design of a batch lies outside the constraints.
%   VIOLATIONS = BATCH_VIOLATIONS(CONSTRAINTS, X), with CONSTRAINTS as
%   CONSTRAINT_SET keeps them and X a batch of designs, one a row, returns
%   a column of their violations as CONSTRAINT_VIOLATION computes each
%   (NaN where a residual is NaN, 0 without constraints). Nonlcon is
%   called once for the batch when it is vectorized (see NONLCON_ROWS).

m = size(X, 1);
violations = zeros(m, 1);
if ~constraints.any
  return;
end
residuals = zeros(m, 0);
if ~isempty(constraints.A)
  residuals = [residuals, X * constraints.A' - constraints.b(:)'];
end
if ~isempty(constraints.Aeq)
  residuals = [residuals, abs(X * constraints.Aeq' - constraints.beq(:)')];
end
if ~isempty(constraints.nonlcon)
  [c, ceq] = nonlcon_rows(constraints.nonlcon, X, constraints.vectorized);
  residuals = [residuals, c, abs(ceq)];
end
violations = sum(max(0, residuals - constraints.tolerance), 2);
violations(any(isnan(residuals), 2)) = NaN;
end
