function [x, fval, info] = zorvex_minimize(fun, lb, ub, varargin)
%ZORVEX_MINIMIZE  Minimise a function of mixed real and integer variables.
%   X = ZORVEX_MINIMIZE(FUN, LB, UB) searches, with the genetic algorithm of
%   zorvex, the design X between the lower bounds LB and the upper bounds UB
%   (equally long vectors of finite numbers, both bounds inclusive) that
%   minimises FUN(X). A variable whose two bounds are equal is fixed there.
%   X = ZORVEX_MINIMIZE(FUN, LB, UB, OPTIONS) takes options from a structure,
%   X = ZORVEX_MINIMIZE(FUN, LB, UB, NAME, VALUE, ...) from name/value pairs,
%   and X = ZORVEX_MINIMIZE(FUN, LB, UB, OPTIONS, NAME, VALUE, ...) from both,
%   the pairs taking precedence.
%   [X, FVAL, INFO] = ZORVEX_MINIMIZE(...) also returns the score of X and a
%   structure INFO that describes the search.
%
%   FUN is a function handle or the name of a function. It receives every
%   variable, fixed ones included, in a vector shaped like LB, and answers
%   in one of two forms:
%     F = FUN(X)  with F a real scalar: the score to minimise;
%     F = FUN(X)  with F a real row of 4 values or more: side results whose
%                 4th value is the score (the 6th, if any, is the progress
%                 figure the module reports). INFO.sides returns the row of
%                 the best design, its 5th value replaced by the average
%                 score of the final population.
%   A score that is NaN or infinite counts as Inf, worse than any finite
%   score. A scalar F with the default DesignValues is handed straight to the
%   module, which calls FUN with no Octave code of its own in between.
%   With the option DesignValues set to 'objective' FUN is called with two
%   outputs, [F, D] = FUN(X), where D is a real row of the same length for
%   every design: the values the search compares to tell how alike two
%   designs are. By default it compares the design itself, each variable
%   scaled to its bounds, (X - LB) ./ (UB - LB), 0 for a fixed variable.
%   FUN is called once before the search, at the middle of the bounds
%   (integer variables rounded), to check its answer.
%
%   Options (names are not case sensitive; an unknown name is an error):
%     IntCon          indices of the integer variables (default none). Their
%                     bounds must be whole numbers; X and every design
%                     passed to FUN hold whole numbers there.
%     Fixed           indices of fixed variables; each needs LB(i) == UB(i),
%                     the value it keeps. Variables with equal bounds are
%                     fixed whether listed or not (default none).
%     PopulationSize  designs in the population, a whole number >= 2
%                     (default 50).
%     Generations     number of generations, a whole number >= 1 (default
%                     100); each evaluates PopulationSize new designs.
%     MutationRate    mutation probability in [0, 1] (default 0.1).
%     CrossoverRate   crossover probability in [0, 1] (default 0.9).
%     BlendCrossover  how integer variables are crossed: 'Int' (default
%                     when there are searched integer variables), 'Real'
%                     (default otherwise), 'Bin' (0/1 variables) or 'List'.
%     DesignValues    'scaled' (default) or 'objective' (see above).
%     DesignWeights   weights of the compared values, one each (default 1).
%     Seed            a whole number in [1, 2^31-1] that starts the random
%                     stream: the same inputs and Seed give the same X, FVAL
%                     and INFO.history. Without it a seed is drawn with
%                     RANDI and returned in INFO.seed, so any run can be
%                     repeated.
%     Display         'off' (nothing), 'final' (default: one summary line)
%                     or 'iter' (the module's own trace and one line per
%                     generation). Unless 'iter', the module's trace is
%                     written to zorvex_trace.txt in the log folder instead
%                     of the command window, and what FUN prints is hidden.
%     LogDir          folder of the run's logs, created when missing
%                     (default the current folder): BestIndOfGen.log,
%                     population.txt, popinit.dat, the blend-crossover logs
%                     and zorvex_trace.txt. A settings.txt there is applied
%                     before these options. The current folder never
%                     changes.
%     Plot            'none' (default), 'live' (a figure of the best and
%                     average score per generation, redrawn every
%                     generation) or a file name ending in .png, where that
%                     plot is saved without showing a figure.
%     Restarts        number of independent searches (default 1), with
%                     seeds Seed, Seed+1, ...; each writes its logs to its
%                     own folder run1, run2, ... under LogDir. The best is
%                     returned and every search is summarised in INFO.runs.
%     Parallel        true (default) to run the restarts in parallel
%                     processes with parcellfun when the Octave package
%                     "parallel" is installed; false, under MATLAB or
%                     without the package they run one after another.
%
%   INFO has the fields
%     history    structure of column vectors generation, best and average:
%                the best and average score of every generation, and a
%                last row for the final population (generation number
%                equal to Generations).
%     funcCount  number of calls of FUN, the check before the search
%                included.
%     seed       the seed of the (first) search.
%     sides      the side results of the best design (see above).
%     logDir     absolute folder of the best search's logs.
%     runs       one summary per search: x, fval, seed, funcCount, history,
%                sides, logDir.
%     bestRun    index of the best search in runs.
%     parallel   true when every search ran in a parallel process.
%     options    the options in force, defaults filled in.
%
%   Invalid arguments raise an error whose identifier starts with
%   'zorvex_minimize:' before anything runs.
%
%   Example: a real and an integer variable, and a third fixed at 2.
%     fun = @(x) (x(1) - 0.5)^2 + (x(2) - 3)^2 + x(3);
%     [x, fval, info] = zorvex_minimize(fun, [-2 0 2], [2 10 2], ...
%                                       'IntCon', 2, 'Seed', 7, ...
%                                       'Display', 'off');
%     x                                % close to [0.5 3 2]
%     isequal(info.history.best(end), fval)
%
%   See also zorvex, fminsearch.

if nargin < 3
  error('zorvex_minimize:notEnoughInputs', ...
        'zorvex_minimize: needs FUN, LB and UB (see help zorvex_minimize)');
end
fun = check_objective(fun);
[lb, ub] = check_bounds(lb, ub);
opts = parse_options(varargin);
problem = describe_problem(lb, ub, opts);
problem.fun = fun;
[problem.ndvals, problem.score_only] = probe_objective(problem);
opts = complete_options(opts, problem);

log_root = prepare_log_dir(opts.LogDir);
max_seed = double(intmax('int32'));
seeds = mod(opts.Seed - 1 + (0:opts.Restarts - 1), max_seed) + 1;
jobs = cell(1, opts.Restarts);
for k = 1:opts.Restarts
  job.seed = seeds(k);
  if opts.Restarts == 1
    job.logDir = log_root;
  else
    job.logDir = fullfile(log_root, sprintf('run%d', k));
  end
  jobs{k} = job;
end

in_parallel = opts.Restarts > 1 && opts.Parallel && parallel_available();
live = strcmp(opts.Plot, 'live') && ~in_parallel;
runs = cell(1, opts.Restarts);
if in_parallel
  for k = 1:opts.Restarts
    jobs{k}.problem = problem;
    jobs{k}.opts = opts;
  end
  runs = parcellfun(min(opts.Restarts, nproc()), @run_job, jobs, ...
                    'UniformOutput', false, 'VerboseLevel', 0, ...
                    'ErrorHandler', @job_failed);
end
% A search that failed in another process (or could not be sent there: a
% handle to a subfunction does not travel) runs here, where its error, if
% any, reaches the caller.
for k = 1:opts.Restarts
  if isempty(runs{k}) || isfield(runs{k}, 'failed')
    in_parallel = false;
    runs{k} = run_search(problem, opts, jobs{k}, live);
  end
end
runs = [runs{:}];

% The first of equal scores wins, so a repeated call picks the same search.
[~, best] = min([runs.fval]);
x = reshape(runs(best).x, size(lb));
fval = runs(best).fval;
info.history = runs(best).history;
info.funcCount = 1 + sum([runs.funcCount]);
info.seed = seeds(1);
info.sides = runs(best).sides;
info.logDir = runs(best).logDir;
info.runs = runs;
info.bestRun = best;
info.parallel = in_parallel;
info.options = opts;

if ~strcmp(opts.Plot, 'none')
  draw_plot(opts.Plot, runs(best).history);
end
if ~strcmp(opts.Display, 'off')
  fprintf('zorvex_minimize: best score %g after %d evaluations (seed %d%s)\n', ...
          fval, info.funcCount, seeds(1), restarts_note(opts.Restarts, best));
end
end

function note = restarts_note(restarts, best)
note = '';
if restarts > 1
  note = sprintf(', search %d of %d', best, restarts);
end
end

function fun = check_objective(fun)
if ischar(fun) && isrow(fun) && any(exist(fun) == [2 3 5]) %#ok<EXIST>
  fun = str2func(fun);
end
if ~isa(fun, 'function_handle')
  error('zorvex_minimize:badObjective', ...
        'zorvex_minimize: FUN must be a function handle or the name of a function');
end
end

function [lb, ub] = check_bounds(lb, ub)
if ~(isnumeric(lb) && isreal(lb) && isvector(lb) ...
     && isnumeric(ub) && isreal(ub) && isvector(ub))
  error('zorvex_minimize:badBounds', ...
        'zorvex_minimize: LB and UB must be real numeric vectors');
end
if numel(lb) ~= numel(ub)
  error('zorvex_minimize:boundsSize', ...
        'zorvex_minimize: LB and UB differ in length (%d and %d)', ...
        numel(lb), numel(ub));
end
lb = double(lb);
ub = double(ub);
if ~all(isfinite([lb(:); ub(:)]))
  error('zorvex_minimize:badBounds', ...
        'zorvex_minimize: the bounds must be finite numbers');
end
wrong = find(lb(:) > ub(:), 1);
if ~isempty(wrong)
  error('zorvex_minimize:boundsOrder', ...
        'zorvex_minimize: LB(%d) = %g is above UB(%d) = %g', ...
        wrong, lb(wrong), wrong, ub(wrong));
end
end

% Every option in its documented spelling with its default; an empty default
% is filled in once the problem is known.
function defaults = option_defaults()
defaults = struct('IntCon', [], 'Fixed', [], 'PopulationSize', 50, ...
                  'Generations', 100, 'MutationRate', 0.1, ...
                  'CrossoverRate', 0.9, 'BlendCrossover', '', ...
                  'DesignValues', 'scaled', 'DesignWeights', [], ...
                  'Seed', [], 'Display', 'final', 'LogDir', '', ...
                  'Plot', 'none', 'Restarts', 1, 'Parallel', true);
end

function opts = parse_options(args)
names = {};
values = {};
if ~isempty(args) && isstruct(args{1}) && isscalar(args{1})
  names = fieldnames(args{1})';
  values = struct2cell(args{1})';
  args = args(2:end);
end
if mod(numel(args), 2) ~= 0 ...
   || ~all(cellfun(@(a) ischar(a) && isrow(a), args(1:2:end)))
  error('zorvex_minimize:badOptions', ...
        'zorvex_minimize: OPTIONS must be a structure or name/value pairs');
end
names = [names, args(1:2:end)];
values = [values, args(2:2:end)];

opts = option_defaults();
known = fieldnames(opts);
for k = 1:numel(names)
  match = strcmpi(names{k}, known);
  if ~any(match)
    error('zorvex_minimize:unknownOption', ...
          'zorvex_minimize: unknown option ''%s''', names{k});
  end
  name = known{match};
  opts.(name) = check_option(name, values{k});
end
end

function value = check_option(name, value)
switch name
  case {'IntCon', 'Fixed'}
    ok = isempty(value) || (isnumeric(value) && isreal(value) ...
                            && isvector(value) && all(value == fix(value)) ...
                            && all(value >= 1));
    if ok
      value = unique(double(value(:)'));
    end
    what = 'a vector of variable indices';
  case 'PopulationSize'
    ok = is_whole(value) && value >= 2;
    what = 'a whole number of 2 or more';
  case {'Generations', 'Restarts'}
    ok = is_whole(value) && value >= 1;
    what = 'a whole number of 1 or more';
  case {'MutationRate', 'CrossoverRate'}
    ok = is_real_scalar(value) && value >= 0 && value <= 1;
    what = 'a number in [0, 1]';
  case 'BlendCrossover'
    [ok, value] = is_one_of(value, {'Bin', 'Int', 'List', 'Real'});
    what = 'one of ''Bin'', ''Int'', ''List'', ''Real''';
  case 'DesignValues'
    [ok, value] = is_one_of(value, {'scaled', 'objective'});
    what = '''scaled'' or ''objective''';
  case 'DesignWeights'
    ok = isnumeric(value) && isreal(value) && isvector(value) ...
         && all(isfinite(value)) && all(value >= 0);
    what = 'a vector of weights of 0 or more';
  case 'Seed'
    ok = is_whole(value) && value >= 1 && value <= double(intmax('int32'));
    what = 'a whole number in [1, 2^31-1]';
  case 'Display'
    [ok, value] = is_one_of(value, {'off', 'final', 'iter'});
    what = '''off'', ''final'' or ''iter''';
  case 'LogDir'
    ok = ischar(value) && isrow(value);
    what = 'a folder name';
  case 'Plot'
    [ok, value] = is_one_of(value, {'none', 'live'});
    if ~ok
      ok = ischar(value) && isrow(value) && numel(value) > 4 ...
           && strcmpi(value(end-3:end), '.png');
    end
    what = '''none'', ''live'' or a file name ending in .png';
  case 'Parallel'
    ok = isscalar(value) && (islogical(value) || isnumeric(value)) ...
         && any(value == [0 1]);
    if ok
      value = logical(value);
    end
    what = 'true or false';
end
if ~ok
  error('zorvex_minimize:badOption', ...
        'zorvex_minimize: option %s must be %s', name, what);
end
end

function ok = is_real_scalar(v)
ok = isnumeric(v) && isreal(v) && isscalar(v) && isfinite(v);
end

function ok = is_whole(v)
ok = is_real_scalar(v) && v == fix(v);
end

function [ok, canonical] = is_one_of(v, choices)
ok = false;
canonical = v;
if ischar(v) && isrow(v)
  match = strcmpi(v, choices);
  ok = any(match);
  if ok
    canonical = choices{match};
  end
end
end

% The kind of every variable and the option code the module takes for it.
function problem = describe_problem(lb, ub, opts)
n = numel(lb);
problem.n = n;
problem.shape = size(lb);
problem.lb = lb(:)';
problem.ub = ub(:)';
fields = {'IntCon', 'Fixed'};
for k = 1:numel(fields)
  idx = opts.(fields{k});
  if any(idx > n)
    error(['zorvex_minimize:bad' fields{k}], ...
          'zorvex_minimize: option %s holds index %d, but there are %d variables', ...
          fields{k}, max(idx), n);
  end
end
integer = false(1, n);
integer(opts.IntCon) = true;
fixed = problem.lb == problem.ub;
unequal = opts.Fixed(~fixed(opts.Fixed));
if ~isempty(unequal)
  error('zorvex_minimize:badFixed', ...
        'zorvex_minimize: fixed variable %d needs LB(%d) == UB(%d)', ...
        unequal(1), unequal(1), unequal(1));
end
fractional = find(integer & (problem.lb ~= fix(problem.lb) ...
                             | problem.ub ~= fix(problem.ub)), 1);
if ~isempty(fractional)
  error('zorvex_minimize:integerBounds', ...
        'zorvex_minimize: integer variable %d has bounds %g and %g that are not whole numbers', ...
        fractional, problem.lb(fractional), problem.ub(fractional));
end
problem.integer = integer;
problem.fixed = fixed;
codes = 0.9 * ones(1, n);
codes(integer) = 1.0;
codes(fixed & integer) = 0.0;
codes(fixed & ~integer) = 0.1;
problem.codes = codes;
problem.inv_span = zeros(1, n);
problem.inv_span(~fixed) = 1 ./ (problem.ub(~fixed) - problem.lb(~fixed));
problem.user_dvals = strcmp(opts.DesignValues, 'objective');
end

% One call of FUN before the search: its answer must have a usable form, and
% in the 'objective' form it tells how many values the search compares. A
% scalar score with scaled design values is what the module computes by
% itself from FUN alone (score_only).
function [ndvals, score_only] = probe_objective(problem)
x = (problem.lb + problem.ub) / 2;
x(problem.integer) = round(x(problem.integer));
x = reshape(x, problem.shape);
if problem.user_dvals
  [f, d] = problem.fun(x);
  check_design_values(d, []);
  ndvals = numel(d);
else
  f = problem.fun(x);
  ndvals = problem.n;
end
check_score(f);
score_only = ~problem.user_dvals && isscalar(f);
end

function check_score(f)
if ~(isnumeric(f) && isreal(f) && (isscalar(f) || (isrow(f) && numel(f) >= 4)))
  error('zorvex_minimize:badObjectiveValue', ...
        'zorvex_minimize: FUN must return a real scalar or a real row of 4 values or more');
end
end

function check_design_values(d, n)
if ~(isnumeric(d) && isreal(d) && isrow(d) && ~isempty(d) ...
     && (isempty(n) || numel(d) == n))
  error('zorvex_minimize:badDesignValues', ...
        'zorvex_minimize: the second output of FUN must be a real row of the same length for every design');
end
end

function opts = complete_options(opts, problem)
if isempty(opts.BlendCrossover)
  if any(problem.integer & ~problem.fixed)
    opts.BlendCrossover = 'Int';
  else
    opts.BlendCrossover = 'Real';
  end
end
if isempty(opts.DesignWeights)
  opts.DesignWeights = ones(1, problem.ndvals);
elseif numel(opts.DesignWeights) ~= problem.ndvals
  error('zorvex_minimize:badOption', ...
        'zorvex_minimize: option DesignWeights must hold %d weights, one per compared value', ...
        problem.ndvals);
end
opts.DesignWeights = double(opts.DesignWeights(:)');
if isempty(opts.Seed)
  opts.Seed = randi(double(intmax('int32')));
end
if isempty(opts.LogDir)
  opts.LogDir = pwd();
end
end

function root = prepare_log_dir(dir)
if ~isfolder(dir)
  [ok, msg] = mkdir(dir);
  if ~ok
    error('zorvex_minimize:badLogDir', ...
          'zorvex_minimize: cannot create LogDir ''%s'': %s', dir, msg);
  end
end
root = canonicalize_path(dir);
end

% The absolute name of an existing folder, without visiting it.
function folder = canonicalize_path(folder)
if exist('OCTAVE_VERSION', 'builtin')
  folder = canonicalize_file_name(folder);
  return;
end
info = dir(folder);
folder = info(1).folder;
end

function yes = parallel_available()
yes = false;
if exist('OCTAVE_VERSION', 'builtin') == 0
  return;
end
installed = pkg('list', 'parallel');
if ~isempty(installed)
  pkg('load', 'parallel');
  yes = exist('parcellfun') == 2; %#ok<EXIST>
end
end

function run = run_job(job)
run = run_search(job.problem, job.opts, job, false);
end

function run = job_failed(err, varargin) %#ok<INUSD>
run = struct('failed', true, 'message', err.message);
end

% One search in its own log folder; returns its summary.
function run = run_search(problem, opts, job, live)
if ~isfolder(job.logDir)
  mkdir(job.logDir);
end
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
  objective = @(label, x, nx) evaluate(problem, x);
end
UserData = struct('inXsize', n, 'inXopt', problem.codes, ...
                  'inXval', reshape(problem.lb, problem.shape), ...
                  'inXmin', problem.lb, 'inXmax', problem.ub, ...
                  'inXwei', ones(1, n), 'inDsize', ndvals, ...
                  'inDwei', weights);
Parameters = struct('BCOname', opts.BlendCrossover, 'BCOBmut', 0.09, ...
                    'BCOIdep', 0.99, 'BCORdep', 0.49, ...
                    'inN_POP', opts.PopulationSize, ...
                    'inN_GEN', opts.Generations, ...
                    'inP_MUT', opts.MutationRate, ...
                    'inP_CRO', opts.CrossoverRate);
iter = strcmp(opts.Display, 'iter');
ControlData = struct('PTrace', 0, 'PnPlot', -10, 'Objective', objective, ...
                     'Progress', @recorder, 'Seed', job.seed, ...
                     'LogDir', job.logDir, 'ScoreOnly', problem.score_only);

outer = recorder('begin', opts.Generations + 2, iter, live);
try
  if live
    live_figure('open');
  end
  if iter
    [Genome, Result, FOpt] = zorvex(UserData, Parameters, ControlData); %#ok<ASGLU>
  else
    trace = evalc('[Genome, Result, FOpt] = zorvex(UserData, Parameters, ControlData);');
    fid = fopen(fullfile(job.logDir, 'zorvex_trace.txt'), 'w');
    if fid >= 0
      fwrite(fid, trace);
      fclose(fid);
    end
  end
catch err
  recorder('end', outer);
  rethrow(err);
end
state = recorder('end', outer);
% Every generation evaluates one child per member, after the initial
% population: the count needs no call per evaluation.
if problem.score_only
  state.count = opts.PopulationSize * (1 + state.history.generation(end));
end

if numel(Result) < 4
  error('zorvex_minimize:noResult', ...
        'zorvex_minimize: the search returned no result (see %s)', ...
        fullfile(job.logDir, 'BestIndOfGen.log'));
end
run = struct('x', Genome.inXval(:)', 'fval', Result(4), 'seed', job.seed, ...
             'funcCount', state.count, 'history', state.history, ...
             'sides', Result, 'logDir', job.logDir);
end

% The objective as the module calls it: side results, compared values and
% their count.
function [sides, dvals, dsize] = evaluate(problem, x)
recorder('count');
if problem.user_dvals
  [f, dvals] = problem.fun(reshape(x, problem.shape));
  check_design_values(dvals, problem.ndvals);
else
  f = problem.fun(reshape(x, problem.shape));
  dvals = (x - problem.lb) .* problem.inv_span;
end
if isscalar(f) && isnumeric(f) && isreal(f)
  sides = [0, 0, 0, double(f), 0, 0];
else
  check_score(f);
  sides = double(f);
end
if ~isfinite(sides(4))
  sides(4) = Inf;
end
dvals = double(dvals);
dsize = numel(dvals);
end

% What one search has seen: the number of evaluations and the scores of
% every generation. Called with four numbers it is the module's progress
% callback, once per generation, and answers 989 (go on; the module ends the
% run after its last generation). 'begin' starts a new record for up to
% CAPACITY generations and returns the one it replaces, so that a search run
% inside an objective does not spoil the outer one; 'end' returns the
% current record, trimmed, and puts the replaced one back.
function out = recorder(command, varargin)
persistent state
if isnumeric(command)
  k = state.n + 1;
  state.n = k;
  state.generation(k) = varargin{3};
  state.best(k) = command;
  state.average(k) = varargin{1};
  if state.iter
    fprintf('zorvex_minimize: generation %4d  best %-12g average %g\n', ...
            varargin{3}, command, varargin{1});
  end
  if state.live
    live_figure('update', history_of(state));
  end
  out = 989;
  return;
end
if isempty(state)
  state = fresh_record(0, false, false);
end
out = [];
switch command
  case 'count'
    state.count = state.count + 1;
  case 'begin'
    out = state;
    state = fresh_record(varargin{:});
  case 'end'
    out = struct('count', state.count, 'history', history_of(state));
    state = varargin{1};
end
end

function r = fresh_record(capacity, iter, live)
r = struct('count', 0, 'n', 0, 'generation', zeros(capacity, 1), ...
           'best', zeros(capacity, 1), 'average', zeros(capacity, 1), ...
           'iter', iter, 'live', live);
end

function history = history_of(state)
k = 1:state.n;
history = struct('generation', state.generation(k), ...
                 'best', state.best(k), 'average', state.average(k));
end

function live_figure(command, history)
persistent lines
switch command
  case 'open'
    figure();
    lines = plot(NaN, NaN, '-', NaN, NaN, '--');
    decorate(lines);
  case 'update'
    if ~isempty(lines) && all(ishghandle(lines))
      set(lines(1), 'XData', history.generation, 'YData', history.best);
      set(lines(2), 'XData', history.generation, 'YData', history.average);
      drawnow();
    end
end
end

function decorate(lines)
set(lines, 'LineWidth', 2);
grid('on');
xlabel('generation');
ylabel('score');
title('zorvex convergence');
legend('best', 'average');
end

function draw_plot(target, history)
if strcmp(target, 'live')
  live_figure('open');
  live_figure('update', history);
else
  save_plot(history, target);
end
end

% The convergence plot saved as a PNG without showing a figure. Without a
% display only Octave's gnuplot toolkit can draw.
function save_plot(history, file)
devices = {'-dpng'};
switched = false;
current = '';
old_warnings = [];
if exist('OCTAVE_VERSION', 'builtin') ~= 0
  current = graphics_toolkit();
  if isempty(getenv('DISPLAY')) || strcmp(current, 'gnuplot')
    if ~any(strcmp(available_graphics_toolkits(), 'gnuplot'))
      warning('zorvex_minimize:noPlot', ...
              'zorvex_minimize: no graphics toolkit can draw here; %s not written', ...
              file);
      return;
    end
    old_warnings = warning();
    warning('off', 'Octave:gnuplot-graphics');
    warning('off', 'print:nogs');
    graphics_toolkit('gnuplot');
    switched = true;
    devices = {'-dpngcairo', '-dpng'};
  end
end
h = figure('Visible', 'off');
try
  scores = [history.best(:), history.average(:)];
  if all(scores(:) > 0)
    lines = semilogy(history.generation, scores(:, 1), '-', ...
                     history.generation, scores(:, 2), '--');
  else
    lines = plot(history.generation, scores(:, 1), '-', ...
                 history.generation, scores(:, 2), '--');
  end
  decorate(lines);
  saved = false;
  for k = 1:numel(devices)
    try
      print(h, devices{k}, file);
      saved = true;
      break;
    catch err
      reason = err.message;
    end
  end
  if ~saved
    warning('zorvex_minimize:noPlot', ...
            'zorvex_minimize: %s not written: %s', file, reason);
  end
catch err
  close(h);
  restore_toolkit(switched, current, old_warnings);
  rethrow(err);
end
close(h);
if switched
  restore_toolkit(switched, current, old_warnings);
end
end

function restore_toolkit(switched, toolkit, old_warnings)
if switched
  graphics_toolkit(toolkit);
  warning(old_warnings);
end
end
