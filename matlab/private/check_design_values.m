function check_design_values(d, n)
%CHECK_DESIGN_VALUES  Refuses compared design values of the wrong form.
%   CHECK_DESIGN_VALUES(D, N): D, the second output of the objective, must
%   be a real row (not sparse), of N values unless N is empty.

if ~(isnumeric(d) && isreal(d) && ~issparse(d) && isrow(d) && ~isempty(d) ...
     && (isempty(n) || numel(d) == n))
  error('zorvex_minimize:badDesignValues', ...
        'zorvex_minimize: the second output of FUN must be a real row of the same length for every design');
end
end
