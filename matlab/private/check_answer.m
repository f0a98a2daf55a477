function check_answer(problem, f)
%CHECK_ANSWER  Refuses an answer of the objective that the search cannot use.
%   CHECK_ANSWER(PROBLEM, F): F, what PROBLEM.fun returned, must be a real
%   scalar, or, with the option SideResults (PROBLEM.side_results), also a
%   real row of 4 values or more, not sparse. The error names the function
%   and what it returned.

% The module reads full numbers only, as it reads a score it asks for itself.
if isnumeric(f) && isreal(f) && ~issparse(f) && isscalar(f)
  return;
end
if problem.side_results
  if isnumeric(f) && isreal(f) && ~issparse(f) && isrow(f) && numel(f) >= 4
    return;
  end
  wanted = 'a real scalar or a real row of 4 values or more';
else
  wanted = ['a real scalar (a row of side results needs the option ', ...
            'SideResults)'];
end
error('zorvex_minimize:badObjectiveAnswer', ...
      'zorvex_minimize: FUN %s must answer %s; it returned %s', ...
      func2str(problem.fun), wanted, describe_value(f));
end
