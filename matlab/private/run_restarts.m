function runs = run_restarts(entry, jobs, how)
%RUN_RESTARTS  Run independent restarts here, in parallel processes or on servers.
%   RUNS = RUN_RESTARTS(ENTRY, JOBS, HOW) calls FEVAL(ENTRY, JOBS{k}) for
%   every job and returns the results in a cell array of the size of JOBS,
%   in the jobs' order, however they were run.
%
%   ENTRY is the name of a function that zorvex_worker can call in every
%   process: a public function, or a private one of the front end (such
%   as run_lane).
%   JOBS is a cell array of structures; they travel to other processes, so
%   they may hold plain data and handles to anonymous functions or to
%   functions in function files on the other processes' path.
%   HOW.mode chooses where the jobs run:
%     'serial'    one after another in this process;
%     'parallel'  with parcellfun (Octave package parallel), one process
%                 per job but at most one per core; in MATLAB, a parfor
%                 loop (a pool when Parallel Computing Toolbox has one);
%     'cluster'   with netcellfun on the servers of HOW.connection, the
%                 object that pconnect returned (Octave only).
%
%   A job that fails in another process raises its error here, with the
%   worker's message and identifier (the first failed job in the jobs'
%   order; the others still ran). In 'serial' mode the error is the
%   original one.
%
%   A handle that other processes could not call stops the call before
%   any job starts (zorvex_minimize:handleCannotTravel): a function
%   defined at the command line, and, on servers, a handle to a
%   subfunction, nested or private function. A local worker loads those
%   from their file.
%
%   Ctrl-C during parallel restarts stops every worker at once, shows
%   nothing of the package's own messages and ends the call as an
%   interrupt does (no catch block runs); a worker process that died ends
%   it with the error zorvex_minimize:restartsStopped. Local workers are
%   stopped after every call, so no idle Octave process is left behind and
%   the next call starts fresh ones. A stopped netcellfun closes its
%   connection: connect again with pconnect.

if ~ischar(entry) || ~isvarname(entry)
  error('zorvex_minimize:badEntry', ...
        'zorvex_minimize: the restart entry must be a function name');
end
if ~iscell(jobs)
  error('zorvex_minimize:badJobs', ...
        'zorvex_minimize: the restarts must be a cell array of jobs');
end
if ~isstruct(how) || ~isscalar(how) || ~isfield(how, 'mode') || ...
    ~any(strcmp(how.mode, {'serial', 'parallel', 'cluster'}))
  error('zorvex_minimize:badRestartMode', ...
        'zorvex_minimize: the restart mode must be ''serial'', ''parallel'' or ''cluster''');
end

runs = cell(size(jobs));
if isempty(jobs)
  return;
end
octave = exist('OCTAVE_VERSION', 'builtin') ~= 0;
switch how.mode
  case 'serial'
    for k = 1:numel(jobs)
      runs{k} = feval(entry, jobs{k});
    end
  case 'parallel'
    if ~octave
      parfor k = 1:numel(jobs)
        runs{k} = feval(entry, jobs{k});
      end
      return;
    end
    load_parallel_package('parallel restarts');
    check_travel(jobs, false);
    outcomes = on_local_workers(entry, jobs);
    runs = unpack(outcomes, size(jobs));
  case 'cluster'
    if ~octave
      error('zorvex_minimize:noCluster', ...
            'zorvex_minimize: restarts on servers need Octave and its package parallel');
    end
    load_parallel_package('parallel restarts');
    if ~isfield(how, 'connection') || ~isa(how.connection, 'pconnections')
      error('zorvex_minimize:badConnection', ...
            'zorvex_minimize: Cluster must be the connection that pconnect returned');
    end
    check_travel(jobs, true);
    servers = check_servers(how.connection, entry);
    outcomes = on_servers(servers, entry, jobs, 'zorvex_minimize:restartsStopped', ...
                          'the restarts on the servers');
    runs = unpack(outcomes, size(jobs));
end
end

function outcomes = on_local_workers(entry, jobs)
marks = tempname();
mkdir(marks);
% A worker left from an interrupted call answers nothing: its pool is
% replaced by fresh processes, both before and after.
stop_local_workers();
done = false;
unwind_protect
  [outcomes, stopped] = collect(entry, jobs, marks);
  done = true;
unwind_protect_cleanup
  % Runs on Ctrl-C too, which no catch block sees.
  stop_local_workers();
  confirm_recursive_rmdir(false, 'local');
  rmdir(marks, 's');
end_unwind_protect
if done && stopped
  error('zorvex_minimize:restartsStopped', ...
        ['zorvex_minimize: the parallel restarts stopped before their end ', ...
         '(a worker process ended)']);
end
end

% The local workers run the jobs (see COLLECT_MARKED); Ctrl-C reaches the
% wait.
function [outcomes, stopped] = collect(entry, jobs, marks)
n = numel(jobs);
used = __parcellfun_set_nproc_used__(min(n, nproc()));
try
  __parcellfun_initialize_job__(@zorvex_worker, pwd(), path(), 1);
catch %#ok<CTCH>
  parcellfun_set_nproc(0);
  __parcellfun_set_nproc_used__(used);
  __parcellfun_initialize_job__(@zorvex_worker, pwd(), path(), 1);
end
mark = @(k) fullfile(marks, sprintf('%d', k));
[outcomes, stopped] = collect_marked(n, @(k) {entry, jobs{k}, true, mark(k)}, ...
                                     mark, 0.05);
outcomes = reshape(outcomes, size(jobs));
end

function servers = check_servers(conn, entry)
info = network_get_info(conn);
servers = conn(~[info.local_machine]);
if isempty(servers)
  error('zorvex_minimize:badConnection', ...
        'zorvex_minimize: the Cluster connection holds no server');
end
% A function missing on a server would otherwise come back as an obscure
% failure of the whole transfer.
for s = 1:numel(servers)
  worker = rfeval(@which, 'zorvex_worker', 1, [], servers(s));
  if isempty(worker{1})
    not_on_server(servers(s), 'zorvex_worker');
  end
  found = rfeval(@exist, entry, 1, [], servers(s));
  if ~any(found{1} == [2 3 5])
    % A private function of the front end, beside zorvex_worker.
    private_file = fullfile(fileparts(worker{1}), 'private', [entry '.m']);
    found = rfeval(@exist, private_file, 'file', 1, [], servers(s));
    if found{1} ~= 2
      not_on_server(servers(s), entry);
    end
  end
end
end

function not_on_server(server, name)
where = network_get_info(server);
error('zorvex_minimize:notOnServer', ...
      'zorvex_minimize: server %s cannot find the function %s: add the zorvex folders to its path', ...
      where.peername, name);
end

function runs = unpack(outcomes, shape)
runs = cell(shape);
failed = 0;
for k = 1:numel(outcomes)
  outcome = outcomes{k};
  if outcome{1}
    runs{k} = outcome{2};
  elseif failed == 0
    failed = k;
  end
end
if failed > 0
  err = outcomes{failed};
  error(struct('message', err{2}, 'identifier', err{3}));
end
end

% Walks the jobs for function handles another process could not call.
% Handles bound to a file (subfunctions, private and nested functions)
% load on a local worker but not on a server, which has its own files.
function check_travel(value, to_servers)
if isa(value, 'function_handle')
  about = functions(value);
  switch about.type
    case 'anonymous'
      if isfield(about, 'workspace') && ~isempty(about.workspace)
        check_travel(about.workspace{1}, to_servers);
      end
    case 'simple'
      if exist(about.function) == 103 %#ok<EXIST>
        cannot_travel(about.function, 'is defined at the command line');
      end
    otherwise
      if to_servers
        cannot_travel(about.function, ['lives inside ' about.file]);
      end
  end
elseif iscell(value)
  for k = 1:numel(value)
    check_travel(value{k}, to_servers);
  end
elseif isstruct(value)
  names = fieldnames(value);
  for k = 1:numel(value)
    for f = 1:numel(names)
      check_travel(value(k).(names{f}), to_servers);
    end
  end
end
end

function cannot_travel(name, why)
error('zorvex_minimize:handleCannotTravel', ...
      ['zorvex_minimize: the function %s %s, which other processes cannot ', ...
       'call; put it in a function file of its own on their path'], name, why);
end
