function scores = score_rows(job)
%SCORE_ROWS  The scores of a batch of designs, evaluated in this process.
%   SCORES = SCORE_ROWS(JOB) scores the designs of JOB.rows (one a row)
%   with the objective JOB.fun and returns them as a column. With
%   JOB.vectorized, FUN takes the whole matrix and must answer one real
%   score per row (a column, or a row); otherwise each design is handed to
%   FUN alone, shaped as JOB.shape, and must answer a real scalar.
%
%   An error of FUN on a single design ends with FUN's message and that
%   design: 'zorvex_minimize: FUN failed at x = [..]: MESSAGE', with FUN's
%   own identifier, or zorvex_minimize:objectiveFailed when it has none.
%   This is the entry that worker processes run for the batches of a
%   search (see parallel_batches), so that the error names the design even
%   when it happened in another process.

rows = job.rows;
m = size(rows, 1);
if job.vectorized
  scores = job.fun(rows);
  check_batch_answer(job.fun, scores, m);
  scores = double(scores(:));
  return;
end
scores = zeros(m, 1);
for i = 1:m
  x = reshape(rows(i, :), job.shape);
  try
    f = job.fun(x);
  catch err
    failed_at(err, rows(i, :));
  end
  if ~(isnumeric(f) && isreal(f) && isscalar(f))
    error('zorvex_minimize:badObjectiveAnswer', ...
          'zorvex_minimize: FUN %s must answer a real scalar; it returned %s at x = %s', ...
          func2str(job.fun), describe_value(f), mat2str(rows(i, :), 6));
  end
  scores(i) = double(f);
end
end

function failed_at(err, x)
id = err.identifier;
if isempty(id)
  id = 'zorvex_minimize:objectiveFailed';
end
error(id, 'zorvex_minimize: FUN failed at x = %s: %s', ...
      mat2str(x, 6), err.message);
end
