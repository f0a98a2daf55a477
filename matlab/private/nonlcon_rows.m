function [c, ceq] = nonlcon_rows(nonlcon, X, vectorized)
%NONLCON_ROWS  The nonlinear constraints of a batch of designs, one a row.
%   [C, CEQ] = NONLCON_ROWS(NONLCON, X, VECTORIZED) returns the residuals
%   of NONLCON for the designs of the rows of X: C and CEQ have a row per
%   design. A vectorized NONLCON takes X whole and answers those rows
%   itself, as ga asks; otherwise it is called with each row in turn and
%   its answers, which must be equally long for every design, are laid
%   out as rows.

m = size(X, 1);
if vectorized
  [c, ceq] = nonlcon(X);
  check_nonlcon_answer(nonlcon, c, ceq);
  c = as_rows(nonlcon, double(c), m, 'C');
  ceq = as_rows(nonlcon, double(ceq), m, 'CEQ');
  return;
end
c = [];
ceq = [];
for i = 1:m
  [ci, ceqi] = nonlcon(X(i, :));
  check_nonlcon_answer(nonlcon, ci, ceqi);
  if i == 1
    c = zeros(m, numel(ci));
    ceq = zeros(m, numel(ceqi));
  end
  if numel(ci) ~= size(c, 2) || numel(ceqi) ~= size(ceq, 2)
    error('zorvex_minimize:badNonlconAnswer', ...
          'zorvex_minimize: Nonlcon %s must answer as many residuals for every design', ...
          func2str(nonlcon));
  end
  c(i, :) = double(ci(:)');
  ceq(i, :) = double(ceqi(:)');
end
end

% A batch's residuals: a row per design, an empty answer for none.
function r = as_rows(nonlcon, r, m, name)
if isempty(r)
  r = zeros(m, 0);
  return;
end
if size(r, 1) ~= m
  error('zorvex_minimize:badNonlconAnswer', ...
        'zorvex_minimize: Nonlcon %s returned %s as %s for a batch of %d designs; with UseVectorized it must answer a row per design', ...
        func2str(nonlcon), describe_value(r), name, m);
end
end
