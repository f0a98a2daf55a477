function [problem, how] = evaluation_plan(problem, opts)
%EVALUATION_PLAN  Where a call's restarts run and how its batches of designs are scored.
%   [PROBLEM, HOW] = EVALUATION_PLAN(PROBLEM, OPTS) returns HOW, where the
%   restarts run (see run_restarts: mode 'serial', 'parallel' or
%   'cluster', and connection), and PROBLEM with its evaluator, how every
%   search and the local finish score their designs:
%     'serial'      one design at a time, as the module hands them over;
%     'vectorized'  in batches, FUN called once per batch (UseVectorized);
%     'parallel'    in batches spread over local worker processes;
%     'cluster'     in batches spread over the servers of Cluster.
%   With UseParallel or Cluster, several restarts run in parallel as whole
%   lanes: a lane never waits for the others, where a batch waits for its
%   slowest design. Where the restarts run here (Restarts 1, or output or
%   plot functions, which belong to this session), each search's batches
%   are spread instead. That needs one score per design (no SideResults,
%   DesignValues 'scaled'): otherwise the search runs here, with the
%   warning zorvex_minimize:parallelNeedsScores.

how = struct('mode', 'serial', 'connection', []);
if problem.vectorized
  problem.evaluator = 'vectorized';
end
wanted = '';
if ~isempty(opts.Cluster)
  wanted = 'cluster';
elseif opts.UseParallel
  wanted = 'parallel';
end
if isempty(wanted)
  return;
end
user_functions = ~isempty(opts.OutputFcn) || ~isempty(opts.PlotFcn);
if opts.Restarts > 1 && ~user_functions
  how.mode = wanted;
  how.connection = opts.Cluster;
  return;
end
if ~problem.score_only
  warning('zorvex_minimize:parallelNeedsScores', ...
          ['zorvex_minimize: UseParallel and Cluster spread a search''s designs ', ...
           'when FUN answers one score (no SideResults, DesignValues ''scaled''); ', ...
           'the search runs here']);
  return;
end
problem.evaluator = wanted;
end
