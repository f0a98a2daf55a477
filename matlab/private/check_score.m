function check_score(f)
%CHECK_SCORE  Refuses an objective's answer that is neither a score nor side results.

if ~(isnumeric(f) && isreal(f) && (isscalar(f) || (isrow(f) && numel(f) >= 4)))
  error('zorvex_minimize:badObjectiveValue', ...
        'zorvex_minimize: FUN must return a real scalar or a real row of 4 values or more');
end
end
