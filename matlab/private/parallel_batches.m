function out = parallel_batches(command, varargin)
%PARALLEL_BATCHES  The worker processes that score the batches of a call's searches.
%   PARALLEL_BATCHES('open', PROBLEM, CONNECTION) makes the workers ready
%   for the objective PROBLEM.fun: with PROBLEM.evaluator 'parallel', one
%   local Octave process per core (package parallel); with 'cluster', the
%   servers of CONNECTION (the object that pconnect returned).
%   SCORES = PARALLEL_BATCHES('scores', JOB) scores the designs of
%   JOB.rows (one a row, see SCORE_ROWS) on those workers, in as many
%   contiguous chunks as there are workers, and returns their scores as a
%   column in the rows' order. Each worker scores its chunk one design at
%   a time, or in one call of a vectorized objective.
%   PARALLEL_BATCHES('release') ends the call's use of the workers.
%
%   The local workers stay between calls: starting them takes about 1.7 s
%   on this machine, making them ready for a new objective 0.4 s, and a
%   batch's round trip well under a millisecond. 'release' stops them
%   only when a batch did not come back (an interrupt), so that no worker
%   is left busy and the next call starts fresh ones; a worker that ended
%   ends the call with zorvex_minimize:workersStopped. An error of the
%   objective comes back, once every chunk is in, with its own message and
%   the design that caused it (see SCORE_ROWS). PARCELLFUN_SET_NPROC(0)
%   stops idle workers. In MATLAB the chunks run in a parfor loop, in
%   parallel where Parallel Computing Toolbox is present.

persistent pool
if isempty(pool)
  pool = struct('evaluator', '', 'connection', [], 'workers', 0, ...
                'busy', false, 'marks', '', 'fun', [], ...
                'vectorized', false, 'shape', [1 1]);
end
out = [];
switch command
  case 'open'
    pool = open_pool(pool, varargin{:});
  case 'scores'
    % Marked busy here, in the kept state, so that a batch cut off by an
    % interrupt (which leaves scores_of without returning) is seen by
    % 'release'.
    pool.busy = true;
    [pool, out] = scores_of(pool, varargin{1});
  case 'release'
    pool = release(pool);
end
end

function pool = open_pool(pool, problem, connection)
pool = release(pool);
pool.evaluator = problem.evaluator;
pool.fun = problem.fun;
pool.vectorized = problem.vectorized;
pool.shape = problem.shape;
if ~in_octave()
  return;
end
load_parallel_package('UseParallel and Cluster');
if strcmp(pool.evaluator, 'cluster')
  pool.connection = connection;
  info = network_get_info(connection);
  pool.workers = nnz(~[info.local_machine]);
  return;
end
pool.workers = nproc();
job = worker_job(pool);
try
  feval('__parcellfun_set_nproc_used__', pool.workers);
  feval('__parcellfun_initialize_job__', job, pwd(), path(), 1);
catch %#ok<CTCH>
  % Workers left by an interrupted session answer nothing: start afresh.
  stop_local_workers();
  feval('__parcellfun_set_nproc_used__', pool.workers);
  feval('__parcellfun_initialize_job__', job, pwd(), path(), 1);
end
pool.marks = tempname();
mkdir(pool.marks);
end

% What a local worker runs for a chunk: the objective travels once, when
% the workers are made ready, and each batch sends its rows only.
function job = worker_job(pool)
fun = pool.fun;
vectorized = pool.vectorized;
shape = pool.shape;
job = @(rows, mark) zorvex_worker('score_rows', ...
                                  struct('fun', fun, 'rows', rows, ...
                                         'vectorized', vectorized, ...
                                         'shape', shape), true, mark);
end

function pool = release(pool)
if pool.busy
  stop_local_workers();
  pool.busy = false;
end
if ~isempty(pool.marks) && isfolder(pool.marks)
  confirm_recursive_rmdir(false, 'local');
  rmdir(pool.marks, 's');
end
pool.marks = '';
pool.fun = [];
pool.connection = [];
end

function [pool, scores] = scores_of(pool, job)
chunks = split_rows(job.rows, max(pool.workers, 1));
if ~in_octave()
  scores = on_parfor(job, chunks);
  pool.busy = false;
  return;
end
if strcmp(pool.evaluator, 'cluster')
  outcomes = on_cluster(pool, chunks);
else
  outcomes = on_local_workers(pool, chunks);
end
pool.busy = false;
scores = zeros(0, 1);
for k = 1:numel(outcomes)
  outcome = outcomes{k};
  if ~outcome{1}
    error(struct('message', outcome{2}, 'identifier', outcome{3}));
  end
  scores = [scores; outcome{2}]; %#ok<AGROW>
end
end

function chunks = split_rows(rows, workers)
m = size(rows, 1);
parts = min(m, workers);
edges = round((0:parts) * m / parts);
chunks = cell(1, parts);
for k = 1:parts
  chunks{k} = rows(edges(k) + 1:edges(k + 1), :);
end
end

function scores = on_parfor(job, chunks)
parts = cell(size(chunks));
parfor k = 1:numel(chunks)
  part = job;
  part.rows = chunks{k};
  parts{k} = score_rows(part);
end
scores = vertcat(parts{:});
end

% Each local worker scores a chunk; the workers hold the objective already.
function outcomes = on_local_workers(pool, chunks)
mark = @(k) fullfile(pool.marks, sprintf('%d', k));
[outcomes, stopped] = collect_marked(numel(chunks), ...
                                     @(k) {chunks{k}, mark(k)}, mark, 0.001);
if stopped
  error('zorvex_minimize:workersStopped', ...
        'zorvex_minimize: the parallel evaluation stopped before its end (a worker process ended)');
end
end

function outcomes = on_cluster(pool, chunks)
n = numel(chunks);
jobs = cell(1, n);
for k = 1:n
  jobs{k} = struct('fun', pool.fun, 'rows', chunks{k}, ...
                   'vectorized', pool.vectorized, 'shape', pool.shape);
end
info = network_get_info(pool.connection);
servers = pool.connection(~[info.local_machine]);
outcomes = on_servers(servers, 'score_rows', jobs, 'zorvex_minimize:workersStopped', ...
                      'the evaluation on the servers');
end

function yes = in_octave()
yes = exist('OCTAVE_VERSION', 'builtin') ~= 0;
end
