## [C, CEQ] = quality_nonlcon_rows (NONLCON, X)
##
## NONLCON, a constraint function of one design ([c, ceq] = NONLCON (x)),
## called for every row of X, as a vectorized search wants it: row i of C
## and of CEQ holds the values of c and ceq at X(i,:), each flattened to a
## row.  Where NONLCON answers c (or ceq) empty, C (or CEQ) has no columns.
## zorvex_minimize with UseVectorized gets it as
## @(x) quality_nonlcon_rows (problem.nonlcon, x).

function [c, ceq] = quality_nonlcon_rows (nonlcon, x)
  n = rows (x);
  [ci, ceqi] = nonlcon (x(1,:));
  c = zeros (n, numel (ci));
  ceq = zeros (n, numel (ceqi));
  c(1,:) = ci(:)';
  ceq(1,:) = ceqi(:)';
  for i = 2:n
    [ci, ceqi] = nonlcon (x(i,:));
    c(i,:) = ci(:)';
    ceq(i,:) = ceqi(:)';
  endfor
endfunction
