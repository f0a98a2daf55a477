function [c, ceq] = constraint_residuals(constraints, x)
%CONSTRAINT_RESIDUALS  The residuals of the constraints of a problem at a design.
%   [C, CEQ] = CONSTRAINT_RESIDUALS(CONSTRAINTS, X), with CONSTRAINTS as
%   CONSTRAINT_SET keeps them and X the user's design, returns the columns
%   of inequality residuals C (A*x - b, then NONLCON's C; met where <= 0)
%   and of equality residuals CEQ (Aeq*x - beq, then NONLCON's CEQ; met
%   where 0). NONLCON receives X as a row, as the module hands it over.

column = x(:);
c = zeros(0, 1);
ceq = zeros(0, 1);
if ~isempty(constraints.A)
  c = constraints.A * column - constraints.b(:);
end
if ~isempty(constraints.Aeq)
  ceq = constraints.Aeq * column - constraints.beq(:);
end
if ~isempty(constraints.nonlcon)
  [cn, ceqn] = two_answers(constraints.nonlcon, column', ...
                           'zorvex_minimize:badNonlconAnswer', 'Nonlcon', ...
                           '[C, CEQ]');
  check_nonlcon_answer(constraints.nonlcon, cn, ceqn);
  c = [c; double(cn(:))];
  ceq = [ceq; double(ceqn(:))];
end
end
