function runs = run_restarts(entry, jobs, how)
%RUN_RESTARTS  Run the restarts of zorvex_minimize in other processes.
%   RUNS = RUN_RESTARTS(ENTRY, JOBS, HOW) calls FEVAL(ENTRY, JOBS{k}) for
%   every job, in parallel processes through PARCELLFUN when HOW.mode is
%   'parallel', and returns the results in the jobs' order. A job that
%   cannot run in another process runs in this one, where its error, if
%   any, reaches the caller.
runs = cell(size(jobs));
if strcmp(how.mode, 'parallel') && parallel_available()
  runs = parcellfun(min(numel(jobs), nproc()), @(job) feval(entry, job), ...
                    jobs, 'UniformOutput', false, 'VerboseLevel', 0, ...
                    'ErrorHandler', @(err, varargin) []);
end
for k = 1:numel(jobs)
  if isempty(runs{k})
    runs{k} = feval(entry, jobs{k});
  end
end
end

function yes = parallel_available()
yes = false;
if exist('OCTAVE_VERSION', 'builtin') == 0
  return;
end
if ~isempty(pkg('list', 'parallel'))
  pkg('load', 'parallel');
  yes = exist('parcellfun') == 2; %#ok<EXIST>
end
end
