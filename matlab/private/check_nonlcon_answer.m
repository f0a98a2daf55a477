function check_nonlcon_answer(nonlcon, c, ceq)
%CHECK_NONLCON_ANSWER  Refuses an answer of the nonlinear constraints that the search cannot use.
%   CHECK_NONLCON_ANSWER(NONLCON, C, CEQ): C and CEQ, what NONLCON returned,
%   must be real numeric arrays, not sparse (either may be empty). The error names the
%   function and what it returned.

if is_real_array(c) && is_real_array(ceq)
  return;
end
error('zorvex_minimize:badNonlconAnswer', ...
      'zorvex_minimize: Nonlcon %s must answer [C, CEQ], real numeric arrays; it returned %s and %s', ...
      func2str(nonlcon), describe_value(c), describe_value(ceq));
end

function ok = is_real_array(v)
ok = isempty(v) || ((isnumeric(v) || islogical(v)) && isreal(v) && ~issparse(v));
end
