function scores = batch_scores(problem, X)
%BATCH_SCORES  The scores of a batch of designs, one a row, as the call evaluates them.
%   SCORES = BATCH_SCORES(PROBLEM, X) scores the rows of X with
%   PROBLEM.fun and returns a column, by PROBLEM.evaluator: 'parallel' and
%   'cluster' spread the rows over the worker processes that
%   PARALLEL_BATCHES keeps; 'vectorized' and 'serial' evaluate them here
%   (see SCORE_ROWS), a vectorized FUN with the whole matrix at once. A
%   single design is always scored here: a worker would only add its
%   round trip.

job = struct('fun', problem.fun, 'rows', X, ...
             'vectorized', problem.vectorized, 'shape', problem.shape);
if size(X, 1) > 1 && any(strcmp(problem.evaluator, {'parallel', 'cluster'}))
  scores = parallel_batches('scores', job);
  return;
end
scores = score_rows(job);
end
