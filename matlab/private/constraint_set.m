function constraints = constraint_set(opts, n)
%CONSTRAINT_SET  The constraints of a zorvex_minimize call, checked against the variables.
%   CONSTRAINTS = CONSTRAINT_SET(OPTS, N) checks the options Aineq, bineq,
%   Aeq, beq and Nonlcon against the N variables and returns a structure
%   with the fields A, b, Aeq and beq (the linear constraints A*x <= b and
%   Aeq*x = beq, b and beq as columns; empty when absent), nonlcon (the
%   handle, or []), tolerance (ConstraintTolerance) and any (whether there
%   is a constraint at all).

constraints = struct('any', false, ...
                     'A', linear_part(opts.Aineq, opts.bineq, 'Aineq', 'bineq', n), ...
                     'b', opts.bineq, ...
                     'Aeq', linear_part(opts.Aeq, opts.beq, 'Aeq', 'beq', n), ...
                     'beq', opts.beq, 'nonlcon', opts.Nonlcon, ...
                     'tolerance', opts.ConstraintTolerance);
constraints.any = ~isempty(constraints.A) || ~isempty(constraints.Aeq) ...
                  || ~isempty(constraints.nonlcon);
end

% A matrix of N columns and a right-hand side of one value per row, both
% given or neither.
function A = linear_part(A, b, a_name, b_name, n)
if isempty(A) && isempty(b)
  return;
end
if isempty(A) || isempty(b)
  error('zorvex_minimize:badConstraints', ...
        'zorvex_minimize: %s and %s come together; only %s was given', ...
        a_name, b_name, given_name(A, a_name, b_name));
end
if size(A, 2) ~= n
  error('zorvex_minimize:badConstraints', ...
        'zorvex_minimize: %s must have %d columns, one per variable; it is %dx%d', ...
        a_name, n, size(A, 1), size(A, 2));
end
if numel(b) ~= size(A, 1)
  error('zorvex_minimize:badConstraints', ...
        'zorvex_minimize: %s must hold %d values, one per row of %s; it holds %d', ...
        b_name, size(A, 1), a_name, numel(b));
end
end

function name = given_name(A, a_name, b_name)
name = b_name;
if ~isempty(A)
  name = a_name;
end
end
