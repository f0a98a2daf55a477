function run = run_search(job)
%RUN_SEARCH  One search of zorvex_minimize: one run of the module.
%   RUN = RUN_SEARCH(JOB) runs the module once on JOB.problem with the
%   options JOB.opts (its PopulationSize, MaxGenerations and MaxTime are
%   this search's) and the seed JOB.seed, writing its logs into
%   JOB.logDir (created when missing), and returns its summary: x, fval,
%   exitflag, message, lane and search (JOB.lane, JOB.search: which lane
%   it belongs to and its place there), seed, populationSize, funccount
%   (the evaluations it made), generations, history, logDir ('' unless
%   JOB.keepLogs), sides (the module's result row), violation (that of x:
%   0 when feasible or without constraints), population, scores and
%   violations (the final population, best first by the ranking of
%   RANKS_BEFORE). JOB.before, the evaluations its
%   lane made before it, continues the table's Func-count, whose header
%   is printed when JOB.header; JOB.live draws its live figure, which the
%   first search of a lane opens and the later ones redraw.

problem = job.problem;
opts = job.opts;
if ~isfolder(job.logDir)
  mkdir(job.logDir);
end
trace_file = 'zorvex_trace.txt';
[UserData, Parameters, ControlData] = module_arguments(problem, opts, job);
% The final population comes back in the module's record. The logs, and
% the population's file among them, are written only where the caller
% keeps them.
if job.keepLogs
  ControlData.FinalPopulation = 'final_population.txt';
else
  ControlData.Logs = false;
end
ControlData.TraceFile = trace_file;
diagnose = strcmp(opts.Display, 'diagnose');

table = any(strcmp(opts.Display, {'iter', 'diagnose'}));
% When nothing shows the generations as they come, the module applies the
% stopping rules and keeps the record itself: no call back per generation.
watched = table || job.live || ~isempty(opts.OutputFcn) || ~isempty(opts.PlotFcn);
if ~watched
  ControlData.Progress = false;
  ControlData.Stop = struct('MaxStallGenerations', opts.MaxStallGenerations, ...
                            'FunctionTolerance', opts.FunctionTolerance, ...
                            'FitnessLimit', opts.FitnessLimit, ...
                            'MaxTime', opts.MaxTime);
end
outer = recorder('begin', opts, table, job.live, job.before, job.header, ...
                 problem.constraints.any);
try
  if job.live && job.search == 1
    live_figure('open', opts.PlotTitle);
  end
  [Genome, Result, FOpt, record] = zorvex(UserData, Parameters, ControlData); %#ok<ASGLU>
catch err
  recorder('end', outer);
  if diagnose
    show_trace(fullfile(job.logDir, trace_file));
  end
  rethrow(user_terms(err, problem));
end
if watched
  state = recorder('end', outer);
else
  state = recorder('end', outer, record);
end
if diagnose
  show_trace(fullfile(job.logDir, trace_file));
end
call_user_functions(opts, state.user, 'done');

if numel(Result) < 4
  error('zorvex_minimize:noResult', ...
        'zorvex_minimize: the search returned no result (LogDir keeps its logs)');
end
generations = state.history.generation(end);
population = record.population;
scores = record.scores;
violations = record.violations;
% The best design's violation: the first line of the final population,
% failing that the last progress call's.
violation = 0;
if ~isempty(violations)
  violation = violations(1);
elseif problem.constraints.any
  violation = state.history.violation(end);
end
run = struct('x', Genome.inXval(:)', 'fval', Result(4), ...
             'violation', violation, ...
             'exitflag', state.exitflag, 'message', exit_message(state.exitflag), ...
             'lane', job.lane, 'search', job.search, 'seed', job.seed, ...
             'populationSize', opts.PopulationSize, ...
             'funccount', state.evaluations, ...
             'generations', generations, 'history', state.history, ...
             'logDir', '', 'sides', Result, 'population', population, ...
             'scores', scores, 'violations', violations);
if job.keepLogs
  run.logDir = job.logDir;
end
end

% The module's three structures for this search.
function [UserData, Parameters, ControlData] = module_arguments(problem, opts, job)
n = problem.n;
% In the score-only form the module compares the searched variables scaled
% to their bounds; fixed ones, 0 in the other form, add nothing to a
% distance either way.
if problem.score_only
  searched = ~problem.fixed;
  ndvals = nnz(searched);
  weights = opts.DesignWeights(searched);
  objective = problem.fun;
else
  ndvals = problem.ndvals;
  weights = opts.DesignWeights;
  objective = @(label, x, nx) evaluate_design(problem, x);
end
UserData = struct('inXsize', n, 'inXopt', problem.codes, ...
                  'inXval', reshape(problem.lb, problem.shape), ...
                  'inXmin', problem.lb, 'inXmax', problem.ub, ...
                  'inXwei', ones(1, n), 'inDsize', ndvals, ...
                  'inDwei', weights);
Parameters = struct('BCOname', opts.BlendCrossover, 'BCOBmut', 0.09, ...
                    'BCOIdep', 0.99, 'BCORdep', 0.49, ...
                    'inN_POP', opts.PopulationSize, ...
                    'inN_GEN', opts.MaxGenerations, ...
                    'inP_MUT', opts.MutationRate, ...
                    'inP_CRO', opts.CrossoverRate);
ControlData = struct('PTrace', 0, 'PnPlot', -10, 'Objective', objective, ...
                     'Progress', @recorder, 'Seed', job.seed, ...
                     'LogDir', job.logDir, 'ScoreOnly', problem.score_only);
if problem.constraints.any
  ControlData.Constraints = module_constraints(problem.constraints);
end
if ~strcmp(problem.evaluator, 'serial')
  ControlData = batch_mode(ControlData, problem);
end
end

% In batch mode the module hands over a generation's children at once, one
% design a row: to a vectorized FUN itself, or to the front end, which
% spreads them over its workers. Nonlcon gets the same rows.
function ControlData = batch_mode(ControlData, problem)
ControlData.Batch = true;
if ~strcmp(problem.evaluator, 'vectorized')
  ControlData.Objective = @(X) batch_scores(problem, X);
end
constraints = problem.constraints;
if ~isempty(constraints.nonlcon) && ~constraints.vectorized
  nonlcon = constraints.nonlcon;
  ControlData.Constraints.Nonlcon = @(X) nonlcon_rows(nonlcon, X, false);
end
end

% The module's refusals of what the user's functions answer, in the user's
% terms: the objective and the constraint function are the user's FUN and
% Nonlcon; a batch's scores come from FUN when FUN itself scores the
% batches.
function err = user_terms(err, problem)
renamed = {'zorvex:badObjectiveAnswer', 'zorvex_minimize:badObjectiveAnswer', ...
           '^zorvex: the objective', 'zorvex_minimize: FUN'
           'zorvex:badConstraintAnswer', 'zorvex_minimize:badNonlconAnswer', ...
           '^zorvex: the constraint function', 'zorvex_minimize: Nonlcon'};
row = find(strcmp(err.identifier, renamed(:, 1)));
if ~isempty(row)
  err = struct('identifier', renamed{row, 2}, ...
               'message', regexprep(err.message, renamed{row, 3}, renamed{row, 4}), ...
               'stack', err.stack);
  return;
end
if ~strcmp(err.identifier, 'zorvex:badBatchAnswer')
  return;
end
% The module names the function it called, which may be the front end's
% own; the user's FUN takes its place.
what = regexprep(err.message, '^zorvex: the objective .* (returned .*)$', '$1');
err = struct('identifier', 'zorvex_minimize:badObjectiveAnswer', ...
             'message', sprintf(['zorvex_minimize: FUN %s %s; with UseVectorized ', ...
                                 'it must answer one real score per row'], ...
                                func2str(problem.fun), what), ...
             'stack', err.stack);
end

% The constraints as the module takes them: only those there are, and the
% user's Nonlcon itself, which the module calls after the objective.
function given = module_constraints(constraints)
given = struct('Tolerance', constraints.tolerance);
if ~isempty(constraints.A)
  given.A = constraints.A;
  given.b = constraints.b;
end
if ~isempty(constraints.Aeq)
  given.Aeq = constraints.Aeq;
  given.beq = constraints.beq;
end
if ~isempty(constraints.nonlcon)
  given.Nonlcon = constraints.nonlcon;
end
end
