function check_batch_answer(fun, scores, m)
%CHECK_BATCH_ANSWER  Refuses an answer of a vectorized objective that does not score its batch.
%   CHECK_BATCH_ANSWER(FUN, SCORES, M): SCORES, what FUN returned for a
%   batch of M designs, must hold M real numbers in a column or a row. The
%   error names the function, the sizes and what it returned.

if isnumeric(scores) && isreal(scores) && ~issparse(scores) && isvector(scores) ...
   && numel(scores) == m
  return;
end
error('zorvex_minimize:badObjectiveAnswer', ...
      'zorvex_minimize: FUN %s returned %d scores (%s) for a batch of %d designs; with UseVectorized it must answer one real score per row', ...
      func2str(fun), numel(scores), describe_value(scores), m);
end
