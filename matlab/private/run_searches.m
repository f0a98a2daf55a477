function [runs, exitflags, log_dir] = run_searches(problem, opts, plan)
%RUN_SEARCHES  The independent lanes of searches of one zorvex_minimize call.
%   [RUNS, EXITFLAGS, LOG_DIR] = RUN_SEARCHES(PROBLEM, OPTS, PLAN) runs
%   opts.Restarts lanes (see run_lane), each with its share of the budget
%   that PLAN sets out (see plan_budget), here, in parallel processes or on
%   servers as PLAN.restarts says (see evaluation_plan, run_restarts), and
%   returns the summaries of all their
%   searches (see run_search) in one structure array, lane by lane, and
%   what ended each lane. LOG_DIR is the folder that keeps their logs, or
%   '' without LogDir: the temporary folder they used is gone then.

[root, keep] = log_root(opts.LogDir);
if ~keep
  cleanup = onCleanup(@() remove_folder(root)); %#ok<NASGU>
end
log_dir = '';
if keep
  log_dir = root;
end
% A connection stays with this process; jobs travel to others.
job_opts = opts;
job_opts.Cluster = [];
how = plan.restarts;
live = strcmp(how.mode, 'serial') && strcmp(opts.Plot, 'live');
jobs = cell(1, opts.Restarts);
for k = 1:opts.Restarts
  job = struct('problem', problem, 'opts', job_opts, 'lane', k, ...
               'generations', plan.generations, ...
               'maxGenerations', plan.max_generations, ...
               'budget', plan.lane_budget, 'deadline', plan.deadline, ...
               'handover', plan.handover, 'policy', handover_policy(), ...
               'scaleStall', plan.scale_stall, ...
               'logDir', root, ...
               'keepLogs', keep, 'live', live);
  if opts.Restarts > 1
    job.logDir = fullfile(root, sprintf('run%d', k));
  end
  jobs{k} = job;
end
lanes = run_restarts('run_lane', jobs, how);
lanes = [lanes{:}];
runs = [lanes.runs];
exitflags = [lanes.exitflag];
end

% The folder of the logs: LogDir, created when missing and kept, or a new
% temporary folder that the caller removes.
function [root, keep] = log_root(dir)
keep = ~isempty(dir);
if ~keep
  dir = tempname();
end
if ~isfolder(dir)
  [ok, msg] = mkdir(dir);
  if ~ok
    error('zorvex_minimize:badLogDir', ...
          'zorvex_minimize: cannot create LogDir ''%s'': %s', dir, msg);
  end
end
root = absolute_folder(dir);
end

% The absolute name of an existing folder, without visiting it.
function folder = absolute_folder(folder)
if exist('OCTAVE_VERSION', 'builtin')
  folder = canonicalize_file_name(folder);
  return;
end
info = dir(folder);
folder = info(1).folder;
end

function remove_folder(folder)
if isfolder(folder)
  if exist('OCTAVE_VERSION', 'builtin')
    confirm_recursive_rmdir(false, 'local');
  end
  rmdir(folder, 's');
end
end
