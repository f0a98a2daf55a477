function varargout = zorvex_minimize(fun, lb, ub, varargin)
%ZORVEX_MINIMIZE  Minimise a function of mixed real and integer variables.
%   X = ZORVEX_MINIMIZE(FUN, LB, UB) searches, with the genetic algorithm of
%   zorvex, the design X between the lower bounds LB and the upper bounds UB
%   (equally long vectors of finite numbers, both bounds inclusive) that
%   minimises FUN(X). A variable whose two bounds are equal is fixed there.
%   X = ZORVEX_MINIMIZE(FUN, LB, UB, OPTIONS) takes options from a structure
%   (a plain one, or one made with OPTIMSET), X = ZORVEX_MINIMIZE(FUN, LB,
%   UB, NAME, VALUE, ...) from name/value pairs, and X = ZORVEX_MINIMIZE(FUN,
%   LB, UB, OPTIONS, NAME, VALUE, ...) from both, the pairs taking
%   precedence.
%   [X, FVAL, EXITFLAG, OUTPUT, POPULATION, SCORES] = ZORVEX_MINIMIZE(...)
%   also returns the score of X, why the search ended, a structure that
%   describes it, and its final population and their scores, in the order
%   of GA's outputs.
%
%   FUN is a function handle or the name of a function. It receives every
%   variable, fixed ones included, in a vector shaped like LB, and answers
%   in one of two forms:
%     F = FUN(X)  with F a real scalar: the score to minimise;
%     F = FUN(X)  with F a real row of 4 values or more: side results whose
%                 4th value is the score (the 6th, if any, is the progress
%                 figure the module reports). OUTPUT.sides returns the row
%                 of the best design, its 5th value replaced by the average
%                 score of the final population.
%   A score that is NaN or infinite counts as Inf, worse than any finite
%   score; when every design of the initial population scores so, the
%   warning zorvex_minimize:noFiniteScore says so. A scalar F with the
%   default DesignValues is handed straight to the module, which calls FUN
%   with no Octave code of its own in between. With the option DesignValues
%   set to 'objective' FUN is called with two outputs, [F, D] = FUN(X),
%   where D is a real row of the same length for every design: the values
%   the search compares to tell how alike two designs are. By default it
%   compares the design itself, each searched variable scaled to its
%   bounds, (X - LB) ./ (UB - LB). FUN is called once before the search, at
%   the middle of the bounds (integer variables rounded), to check its
%   answer; when every variable is fixed that call is the whole search.
%
%   Options (names are not case sensitive; an unknown name is an error that
%   suggests the nearest known one):
%     PopulationSize       designs in the population, a whole number >= 2
%                          (default 30; see Defaults). Each generation
%                          evaluates as many new designs.
%     MaxGenerations       number of generations, a whole number >= 1
%                          (default 100).
%     MaxFunctionEvaluations  the most calls of FUN the whole call may make
%                          (default Inf): the check before the search, every
%                          restart and the local finish. It sets the
%                          generation count; with MaxGenerations too, the
%                          first to end wins.
%     LocalFinish          'pattern' (default) or 'none': after the search,
%                          a pattern search from the best design found
%                          (steps up and down along each searched variable,
%                          whole steps for integer variables, halved when
%                          no step helps), within the bounds; it never
%                          returns a worse design.
%     LocalFinishShare     its share of the evaluations, in [0, 1)
%                          (default 0.1): of MaxFunctionEvaluations when
%                          given (the finish also takes what an early stop
%                          leaves), otherwise that share of the searches'
%                          own evaluations, added to them.
%     MaxStallGenerations  S, a whole number >= 1 (default 50), and
%     FunctionTolerance    T, a number >= 0 (default 1e-6): the search
%                          stops (EXITFLAG 1) at generation g >= S when the
%                          best score's average change over the last S
%                          generations, (best(g-S) - best(g)) / S, is at
%                          most T * max(1, abs(best(g))).
%     MaxTime              seconds a search may take, checked once per
%                          generation (default Inf; EXITFLAG -5).
%     FitnessLimit         the search stops once the best score is at or
%                          below it (default -Inf; EXITFLAG 5).
%     Display              'off' (nothing), 'final' (default: the exit
%                          message), 'iter' (a table with one line per
%                          generation: generation, evaluations, best and
%                          mean score, stall generations, then the exit
%                          message) or 'diagnose' (the options in force,
%                          then the module's own trace, then 'iter'). The
%                          module's trace is shown only with 'diagnose'.
%     OutputFcn            a function handle, or a cell array of them,
%                          called as STATE = F(OPTIONS, STATE, FLAG) with
%                          FLAG 'init' (generation 0), 'iter' (every later
%                          generation) and 'done' (after the search).
%                          STATE has the fields Generation, FunEval, Best
%                          and Mean (columns, one entry per generation so
%                          far), StallGenerations, LastImprovement,
%                          StartTime (a TIC value) and StopFlag: setting
%                          StopFlag to a non-empty text stops the search
%                          after this generation (EXITFLAG -1). OPTIONS are
%                          the options in force.
%     PlotFcn              the same, for functions that draw: called the
%                          same way, after the OutputFcn functions.
%     UseParallel          true to run the restarts in parallel processes
%                          (Octave's parallel package, PARCELLFUN); false
%                          by default. Restarts with an OutputFcn or
%                          PlotFcn always run in this process.
%     Cluster              a connection made with PCONNECT (Octave's
%                          parallel package): the restarts run on its
%                          servers through NETCELLFUN.
%     Restarts             number of independent searches (default 1),
%                          with seeds Seed, Seed+1, ...; the best is
%                          returned and every search is summarised in
%                          OUTPUT.runs.
%     IntCon               indices of the integer variables (default none).
%                          Their bounds must be whole numbers; X and every
%                          design passed to FUN hold whole numbers there.
%     Fixed                indices of fixed variables; each needs LB(i) ==
%                          UB(i), the value it keeps. Variables with equal
%                          bounds are fixed whether listed or not.
%     MutationRate         mutation probability in [0, 1] (default 0.03;
%                          see Defaults). Each mutation redraws a gene over
%                          its whole range; once the number of searched
%                          variables times the rate reaches 1, every child
%                          gets that many redrawn genes, which late in a
%                          search are almost never kept.
%     CrossoverRate        in [0, 1] (default 0.9). The search crosses
%                          every pair it mates whatever this rate; it is
%                          only passed on to the module's parameter list.
%     BlendCrossover       how integer variables are crossed: 'Int'
%                          (default when there are searched integer
%                          variables), 'Real' (default otherwise) or 'Bin'
%                          (0/1 variables: every searched integer variable
%                          needs bounds 0 and 1).
%     DesignValues         'scaled' (default) or 'objective' (see above).
%     DesignWeights        weights of the compared values, one each
%                          (default 1): one per variable with 'scaled'.
%     Seed                 a whole number in [1, 2^31-1] that starts the
%                          random stream: the same inputs and Seed give the
%                          same results. Without it a seed is drawn with
%                          RANDI and returned in OUTPUT.seed.
%     LogDir               a folder (created when missing) that keeps every
%                          file of the search: BestIndOfGen.log,
%                          population.txt, popinit.dat, the
%                          blend-crossover logs, final_population.txt and
%                          zorvex_trace.txt, each restart in its own
%                          subfolder run1, run2, ... A settings.txt there
%                          is applied before these options. Without LogDir
%                          nothing is left behind: the search writes into a
%                          temporary folder that is removed when it ends,
%                          also on an error or an interrupt.
%     Plot                 'none' (default), 'live' (a figure of the best
%                          and average score per generation, redrawn every
%                          generation) or a file name ending in .png, where
%                          the plot is saved without showing a figure;
%                          every restart is drawn.
%     PlotTitle            the title of that plot (default 'zorvex
%                          convergence').
%
%   Defaults. PopulationSize 30, MutationRate 0.03, BlendCrossover 'Int'
%   for integer variables and the local finish with 10 % of the
%   evaluations were chosen on the quality benchmark of the source tree
%   (make benchmark-quality: eleven public problems, continuous, integer,
%   mixed and constrained, at 12,500 and 50,000 evaluations). On its
%   screening runs (three seeds, 12,500 evaluations) they gave the best or
%   nearly the best median on every problem among the settings tried:
%   populations 20 to 50, rates 0.01 to 0.1, 'Real' against 'Int', the
%   finish's share 0 to 0.25 and four restarts splitting the budget. Smaller
%   populations search a fixed budget better (each child replaces its
%   nearest member, so about PopulationSize designs share the budget); the
%   local finish took the smooth problems from errors of 1e-6 to 1e1 down
%   to 1e-7 or less; four restarts were worse than one search except on
%   Rosenbrock's function, so Restarts is left at 1 (with
%   MaxFunctionEvaluations, Restarts splits the budget between the
%   searches).
%
%   EXITFLAG
%      1  the best score's average change over MaxStallGenerations
%         generations fell to FunctionTolerance (see above);
%      5  the best score reached FitnessLimit;
%      0  MaxGenerations generations were made (or nothing was searched);
%     -1  an OutputFcn or PlotFcn stopped the search;
%     -5  MaxTime was exceeded.
%   With restarts, the EXITFLAG of the best search.
%
%   OUTPUT has the fields
%     generations  generations made by the best search;
%     funccount    calls of FUN, the check before the search and the
%                  local finish included;
%     message      the exit message;
%     seed         the seed of the first search: give it back as Seed to
%                  repeat the call;
%     history      structure of columns generation, best and mean: the best
%                  and mean score of every generation of the best search;
%     sides        the side results of the best design (see FUN);
%     runs         one summary per search (x, fval, exitflag, message,
%                  seed, funccount, generations, history, logDir);
%     bestRun      index of the best search in runs;
%     localFinish  funccount and improvement (how much it lowered FVAL)
%                  of the local finish;
%     logDir       the folder that keeps the logs, or '' without LogDir;
%     options      the options in force, defaults filled in.
%   POPULATION holds the final population of the best search, one design a
%   row, best first, and SCORES their scores.
%
%   Invalid arguments raise an error whose identifier starts with
%   'zorvex_minimize:' before anything runs.
%
%   Example: a real and an integer variable, and a third fixed at 2.
%     fun = @(x) (x(1) - 0.5)^2 + (x(2) - 3)^2 + x(3);
%     [x, fval, exitflag, output] = zorvex_minimize(fun, [-2 0 2], ...
%         [2 10 2], 'IntCon', 2, 'Seed', 7, 'MaxGenerations', 20, ...
%         'PopulationSize', 20, 'Display', 'iter');
%   prints a table that begins
%                                   Best            Mean         Stall
%     Generation   Func-count           f(x)            f(x)   Generations
%              0           20        3.02057         17.0639             0
%              1           40        3.02057         15.6776             1
%   then the local finish's line and the exit message; x is close to
%   [0.5 3 2] and fval to 2, at most output.history.best(end).
%
%   See also zorvex, ga, optimset.

if nargin == 1 && isstruct(fun) && isfield(fun, 'zorvexRestart')
  % One restart, as run_restarts asks of this process or of a worker.
  varargout = {run_search(fun)};
  return;
end
if nargin < 3
  error('zorvex_minimize:notEnoughInputs', ...
        'zorvex_minimize: needs FUN, LB and UB (see help zorvex_minimize)');
end
fun = check_objective(fun);
[lb, ub] = check_bounds(lb, ub);
[opts, given] = parse_options(varargin);
problem = describe_problem(lb, ub, opts);
problem.fun = fun;
[problem.ndvals, problem.score_only, probe] = probe_objective(problem);
opts = complete_options(opts, problem, given);
if strcmp(opts.Display, 'diagnose')
  show_options(opts);
end

if all(problem.fixed)
  result = nothing_to_search(problem, probe, opts);
else
  result = search(problem, opts);
end
varargout = {result.x, result.fval, result.exitflag, result.output, ...
             result.population, result.scores};
varargout = varargout(1:max(nargout, 1));
end

% The searches of one call and what they found.
function result = search(problem, opts)
[root, keep] = log_root(opts.LogDir);
if ~keep
  cleanup = onCleanup(@() remove_folder(root)); %#ok<NASGU>
end
max_seed = double(intmax('int32'));
seeds = mod(opts.Seed - 1 + (0:opts.Restarts - 1), max_seed) + 1;
jobs = cell(1, opts.Restarts);
% A connection stays with this process; jobs travel to others.
job_opts = opts;
job_opts.Cluster = [];
for k = 1:opts.Restarts
  job = struct('zorvexRestart', true, 'problem', problem, 'opts', job_opts, ...
               'seed', seeds(k), 'index', k, 'logDir', root, ...
               'keepLogs', keep, 'live', false);
  if opts.Restarts > 1
    job.logDir = fullfile(root, sprintf('run%d', k));
  end
  jobs{k} = job;
end

how = restart_mode(opts);
if strcmp(how.mode, 'serial')
  runs = cell(1, opts.Restarts);
  for k = 1:opts.Restarts
    jobs{k}.live = strcmp(opts.Plot, 'live');
    runs{k} = run_search(jobs{k});
  end
else
  runs = run_restarts('zorvex_minimize', jobs, how);
end
runs = [runs{:}];

% The first of equal scores wins, so a repeated call picks the same search.
[~, best] = min([runs.fval]);
run = runs(best);
result.x = reshape(run.x, problem.shape);
result.fval = run.fval;
result.exitflag = run.exitflag;
result.population = run.population;
result.scores = run.scores;
output.generations = run.generations;
output.funccount = 1 + sum([runs.funccount]);
output.message = run.message;
output.seed = seeds(1);
output.history = run.history;
output.sides = run.sides;
output.runs = rmfield(runs, {'population', 'scores', 'sides'});
output.bestRun = best;
output.logDir = '';
if keep
  output.logDir = root;
end
output.options = opts;
output.localFinish = struct('funccount', 0, 'improvement', 0);
finish = finish_budget(opts, output.funccount);
if finish > 0
  [x, fval, used, answer] = local_finish(problem, run.x, run.fval, finish);
  output.localFinish = struct('funccount', used, ...
                              'improvement', result.fval - fval);
  output.funccount = output.funccount + used;
  result.x = reshape(x, problem.shape);
  result.fval = fval;
  % A row answer of the finish's design stands for the search's, with the
  % final population's average kept in its 5th place.
  if numel(answer) >= 5 && numel(output.sides) >= 5
    answer(5) = output.sides(5);
    output.sides = answer;
  end
  if any(strcmp(opts.Display, {'iter', 'diagnose'}))
    fprintf('Local finish: best score %g -> %g in %d evaluations\n', ...
            output.localFinish.improvement + fval, fval, used);
  end
end
result.output = output;

for k = 1:numel(runs)
  if ~isfinite(runs(k).history.best(1))
    warning('zorvex_minimize:noFiniteScore', ...
            'zorvex_minimize: FUN answered NaN or Inf for every design of the initial population%s', ...
            restart_note(opts.Restarts, k));
  end
end
if ~strcmp(opts.Plot, 'none')
  draw_plot(opts.Plot, opts.PlotTitle, runs);
end
if ~strcmp(opts.Display, 'off')
  fprintf('%s\n', run.message);
end
end

% Every variable fixed: the check before the search has scored the only
% design there is.
function result = nothing_to_search(problem, probe, opts)
x = problem.lb;
score = probe(min(4, numel(probe)));
if ~isfinite(score)
  score = Inf;
end
message = 'Optimization terminated: every variable is fixed, nothing to search.';
result.x = reshape(x, problem.shape);
result.fval = score;
result.exitflag = 0;
result.population = x;
result.scores = score;
history = struct('generation', 0, 'best', score, 'mean', score);
result.output = struct('generations', 0, 'funccount', 1, ...
                       'message', message, 'seed', opts.Seed, ...
                       'history', history, 'sides', probe, ...
                       'runs', struct([]), 'bestRun', 0, 'logDir', '', ...
                       'options', opts);
if ~strcmp(opts.Display, 'off')
  fprintf('%s\n', message);
end
end

function note = restart_note(restarts, k)
note = '';
if restarts > 1
  note = sprintf(' (restart %d)', k);
end
end

% Where the restarts run: here unless asked otherwise, and always here for
% output and plot functions, which belong to this session.
function how = restart_mode(opts)
how = struct('mode', 'serial', 'connection', []);
if opts.Restarts < 2 || ~isempty(opts.OutputFcn) || ~isempty(opts.PlotFcn)
  return;
end
if ~isempty(opts.Cluster)
  how.mode = 'cluster';
  how.connection = opts.Cluster;
elseif opts.UseParallel
  how.mode = 'parallel';
end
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

function show_options(opts)
fprintf('zorvex_minimize: options in force\n');
names = fieldnames(opts);
for k = 1:numel(names)
  fprintf('  %-20s %s\n', names{k}, shown_value(opts.(names{k})));
end
end

function text = shown_value(value)
if ischar(value)
  text = ['''' value ''''];
elseif isa(value, 'function_handle')
  text = func2str(value);
elseif iscell(value)
  text = sprintf('{%d functions}', numel(value));
elseif isempty(value)
  text = '[]';
elseif isnumeric(value) || islogical(value)
  text = mat2str(double(value), 6);
else
  text = sprintf('<%s>', class(value));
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
defaults = struct('PopulationSize', 30, 'MaxGenerations', 100, ...
                  'MaxFunctionEvaluations', Inf, 'LocalFinish', 'pattern', ...
                  'LocalFinishShare', 0.1, ...
                  'MaxStallGenerations', 50, 'FunctionTolerance', 1e-6, ...
                  'MaxTime', Inf, 'FitnessLimit', -Inf, ...
                  'Display', 'final', 'OutputFcn', {{}}, ...
                  'PlotFcn', {{}}, 'UseParallel', false, 'Cluster', [], ...
                  'Restarts', 1, 'IntCon', [], 'Fixed', [], ...
                  'MutationRate', 0.03, 'CrossoverRate', 0.9, ...
                  'BlendCrossover', '', 'DesignValues', 'scaled', ...
                  'DesignWeights', [], 'Seed', [], 'LogDir', '', ...
                  'Plot', 'none', 'PlotTitle', 'zorvex convergence');
end

% OPTIMSET's names for options of the same meaning.
function name = optimset_name(name)
aliases = {'MaxIter', 'MaxGenerations'; 'TolFun', 'FunctionTolerance'; ...
           'MaxFunEvals', 'MaxFunctionEvaluations'; ...
           'PlotFcns', 'PlotFcn'; 'StallGenLimit', 'MaxStallGenerations'; ...
           'TimeLimit', 'MaxTime'; 'Generations', ''; 'Parallel', ''};
match = strcmpi(name, aliases(:, 1));
if any(match) && ~isempty(aliases{match, 2})
  name = aliases{match, 2};
end
end

function [opts, given] = parse_options(args)
names = {};
values = {};
from_struct = false(1, 0);
if ~isempty(args) && isstruct(args{1}) && isscalar(args{1})
  names = fieldnames(args{1})';
  values = struct2cell(args{1})';
  from_struct = true(1, numel(names));
  args = args(2:end);
end
if mod(numel(args), 2) ~= 0 ...
   || ~all(cellfun(@(a) ischar(a) && isrow(a), args(1:2:end)))
  error('zorvex_minimize:badOptions', ...
        'zorvex_minimize: OPTIONS must be a structure or name/value pairs');
end
names = [names, args(1:2:end)];
values = [values, args(2:2:end)];
from_struct = [from_struct, false(1, numel(args) / 2)];

opts = option_defaults();
known = fieldnames(opts);
given = {};
for k = 1:numel(names)
  name = optimset_name(names{k});
  match = strcmpi(name, known);
  if ~any(match)
    % OPTIMSET fills every field it knows, most of them empty.
    if from_struct(k) && isempty(values{k})
      continue;
    end
    error('zorvex_minimize:unknownOption', ...
          'zorvex_minimize: unknown option ''%s''%s', names{k}, ...
          did_you_mean(names{k}, known));
  end
  name = known{match};
  opts.(name) = check_option(name, values{k});
  given{end+1} = name; %#ok<AGROW>
end
end

% '; did you mean ''X''?' for the known name nearest to a misspelt one.
function text = did_you_mean(name, known)
text = '';
distances = cellfun(@(k) edit_distance(lower(name), lower(k)), known);
[nearest, k] = min(distances);
if nearest <= max(2, floor(numel(name) / 3))
  text = sprintf('; did you mean ''%s''?', known{k});
end
end

function d = edit_distance(a, b)
row = 0:numel(b);
for i = 1:numel(a)
  previous = row;
  row(1) = i;
  for j = 1:numel(b)
    row(j + 1) = min([previous(j + 1) + 1, row(j) + 1, ...
                      previous(j) + (a(i) ~= b(j))]);
  end
end
d = row(end);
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
  case {'MaxGenerations', 'Restarts'}
    ok = is_whole(value) && value >= 1;
    what = 'a whole number of 1 or more';
  case 'MaxFunctionEvaluations'
    ok = (is_whole(value) && value >= 1) ...
         || (isnumeric(value) && isscalar(value) && value == Inf);
    what = 'a whole number of 1 or more, or Inf';
  case 'LocalFinish'
    [ok, value] = is_one_of(value, {'pattern', 'none'});
    what = '''pattern'' or ''none''';
  case 'LocalFinishShare'
    ok = is_real_scalar(value) && value >= 0 && value < 1;
    what = 'a number in [0, 1)';
  case 'MaxStallGenerations'
    ok = is_real_scalar(value) && value >= 1 && value == fix(value);
    ok = ok || (isnumeric(value) && isscalar(value) && value == Inf);
    what = 'a whole number of 1 or more, or Inf';
  case 'FunctionTolerance'
    ok = is_real_scalar(value) && value >= 0;
    what = 'a number of 0 or more';
  case 'MaxTime'
    ok = isnumeric(value) && isreal(value) && isscalar(value) ...
         && ~isnan(value) && value > 0;
    what = 'a number of seconds above 0, or Inf';
  case 'FitnessLimit'
    ok = isnumeric(value) && isreal(value) && isscalar(value) ...
         && ~isnan(value);
    what = 'a number, or -Inf';
  case {'OutputFcn', 'PlotFcn'}
    [ok, value] = function_list(value);
    what = 'a function handle or a cell array of function handles';
  case {'MutationRate', 'CrossoverRate'}
    ok = is_real_scalar(value) && value >= 0 && value <= 1;
    what = 'a number in [0, 1]';
  case 'BlendCrossover'
    [ok, value] = is_one_of(value, {'Bin', 'Int', 'Real'});
    what = 'one of ''Bin'', ''Int'', ''Real''';
    if is_one_of(value, {'List'})
      what = [what, ' (''List'' crosses variables whose values are ', ...
              'listed, which zorvex_minimize does not make)'];
    end
  case 'DesignValues'
    [ok, value] = is_one_of(value, {'scaled', 'objective'});
    what = '''scaled'' or ''objective''';
  case 'DesignWeights'
    ok = isnumeric(value) && isreal(value) && isvector(value) ...
         && all(isfinite(value)) && all(value >= 0);
    what = 'a vector of weights of 0 or more';
  case 'Seed'
    ok = isempty(value) ...
         || (is_whole(value) && value >= 1 && value <= double(intmax('int32')));
    what = 'a whole number in [1, 2^31-1]';
  case 'Display'
    [ok, value] = is_one_of(value, {'off', 'final', 'iter', 'diagnose'});
    what = '''off'', ''final'', ''iter'' or ''diagnose''';
  case 'LogDir'
    ok = ischar(value) && (isrow(value) || isempty(value));
    what = 'a folder name';
  case 'Plot'
    [ok, value] = is_one_of(value, {'none', 'live'});
    if ~ok
      ok = ischar(value) && isrow(value) && numel(value) > 4 ...
           && strcmpi(value(end-3:end), '.png');
    end
    what = '''none'', ''live'' or a file name ending in .png';
  case 'PlotTitle'
    ok = ischar(value) && (isrow(value) || isempty(value));
    what = 'a text';
  case 'UseParallel'
    ok = isscalar(value) && (islogical(value) || isnumeric(value)) ...
         && any(value == [0 1]);
    if ok
      value = logical(value);
    end
    what = 'true or false';
  case 'Cluster'
    ok = isempty(value) || isa(value, 'pconnections');
    what = 'a connection made with pconnect';
end
if ~ok
  error('zorvex_minimize:badOption', ...
        'zorvex_minimize: option %s must be %s (got %s)', name, what, ...
        shown_value(value));
end
end

function [ok, list] = function_list(value)
list = value;
if isempty(value)
  ok = true;
  list = {};
  return;
end
if ~iscell(value)
  value = {value};
end
for k = 1:numel(value)
  if ischar(value{k}) && isrow(value{k})
    value{k} = str2func(value{k});
  end
end
ok = all(cellfun(@(f) isa(f, 'function_handle'), value));
if ok
  list = value(:)';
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
% itself from FUN alone (score_only). Returns the answer too.
function [ndvals, score_only, f] = probe_objective(problem)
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
f = double(f);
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

function opts = complete_options(opts, problem, given)
searched_integer = problem.integer & ~problem.fixed;
if isempty(opts.BlendCrossover)
  if any(searched_integer)
    opts.BlendCrossover = 'Int';
  else
    opts.BlendCrossover = 'Real';
  end
end
% The binary crossover breeds 0 and 1 only.
if strcmp(opts.BlendCrossover, 'Bin')
  wrong = find(searched_integer & ~(problem.lb == 0 & problem.ub == 1), 1);
  if ~isempty(wrong)
    error('zorvex_minimize:badBinBounds', ...
          'zorvex_minimize: BlendCrossover ''Bin'' needs bounds 0 and 1 on every searched integer variable; variable %d has %g and %g', ...
          wrong, problem.lb(wrong), problem.ub(wrong));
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
opts.MaxGenerations = plan_budget(opts, given);
end

% The generation count under a budget, which covers the whole call: the
% check before the search, every restart's initial population and
% generations, and the local finish, which keeps LocalFinishShare of it.
function generations = plan_budget(opts, given)
share = finish_share(opts);
per_generation = opts.Restarts * opts.PopulationSize;
generations = opts.MaxGenerations;
if ~isfinite(opts.MaxFunctionEvaluations)
  return;
end
budget = opts.MaxFunctionEvaluations - 1;
affordable = floor((budget - floor(share * budget)) / per_generation) - 1;
if affordable < 1
  error('zorvex_minimize:budgetTooSmall', ...
        ['zorvex_minimize: MaxFunctionEvaluations = %d does not cover two ', ...
         'generations of %d designs (%d restarts of PopulationSize %d); ', ...
         'give more evaluations or a smaller PopulationSize'], ...
        opts.MaxFunctionEvaluations, per_generation, opts.Restarts, ...
        opts.PopulationSize);
end
if any(strcmp(given, 'MaxGenerations'))
  generations = min(generations, affordable);
else
  generations = affordable;
end
end

function share = finish_share(opts)
share = opts.LocalFinishShare * ~strcmp(opts.LocalFinish, 'none');
end

% What the local finish may spend once the searches spent SPENT (the check
% before them included): the rest of a budget, or its share of the
% searches' own evaluations.
function budget = finish_budget(opts, spent)
budget = 0;
if finish_share(opts) == 0
  return;
end
if isfinite(opts.MaxFunctionEvaluations)
  budget = opts.MaxFunctionEvaluations - spent;
else
  budget = floor(finish_share(opts) * (spent - 1));
end
end

% One search in its own log folder; returns its summary.
function run = run_search(job)
problem = job.problem;
opts = job.opts;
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
                    'inN_GEN', opts.MaxGenerations, ...
                    'inP_MUT', opts.MutationRate, ...
                    'inP_CRO', opts.CrossoverRate);
final_file = 'final_population.txt';
ControlData = struct('PTrace', 0, 'PnPlot', -10, 'Objective', objective, ...
                     'Progress', @recorder, 'Seed', job.seed, ...
                     'LogDir', job.logDir, 'ScoreOnly', problem.score_only, ...
                     'FinalPopulation', final_file);
% The module's trace goes to the log folder, except for 'diagnose'.
if ~strcmp(opts.Display, 'diagnose')
  ControlData.TraceFile = 'zorvex_trace.txt';
end

table = any(strcmp(opts.Display, {'iter', 'diagnose'}));
if table && opts.Restarts > 1
  fprintf('\nRestart %d of %d (seed %d)\n', job.index, opts.Restarts, job.seed);
end
outer = recorder('begin', opts, table, job.live);
try
  if job.live
    live_figure('open', opts.PlotTitle);
  end
  [Genome, Result, FOpt] = zorvex(UserData, Parameters, ControlData); %#ok<ASGLU>
catch err
  recorder('end', outer);
  rethrow(err);
end
state = recorder('end', outer);
call_user_functions(opts, state.user, 'done');

if numel(Result) < 4
  error('zorvex_minimize:noResult', ...
        'zorvex_minimize: the search returned no result (see %s)', ...
        fullfile(job.logDir, 'BestIndOfGen.log'));
end
% Every generation evaluates one child per member, after the initial
% population: the count needs no call per evaluation.
generations = state.history.generation(end);
[population, scores] = read_population(fullfile(job.logDir, final_file), n);
run = struct('x', Genome.inXval(:)', 'fval', Result(4), ...
             'exitflag', state.exitflag, 'message', exit_message(state.exitflag), ...
             'seed', job.seed, ...
             'funccount', opts.PopulationSize * (1 + generations), ...
             'generations', generations, 'history', state.history, ...
             'logDir', '', 'sides', Result, 'population', population, ...
             'scores', scores);
if job.keepLogs
  run.logDir = job.logDir;
end
end

% A pattern search from the best design found: each searched variable in
% turn moves up, then down, by its step, and the first move that improves
% the score is kept; a round without improvement halves the real
% variables' steps (integer variables keep whole steps of 1 or more). It
% stays within the bounds, keeps integer variables whole, never returns a
% worse design and spends at most BUDGET evaluations; it ends earlier once
% every step is negligible and no move helps.
function [x, fval, used, answer] = local_finish(problem, x, fval, budget)
used = 0;
answer = [];
searched = find(~problem.fixed);
if isempty(searched) || budget < 1
  return;
end
span = problem.ub - problem.lb;
step = 0.1 * span;
integer = problem.integer;
step(integer) = max(1, round(step(integer)));
smallest = 1e-9 * max(span, 1);
while used < budget
  improved = false;
  for i = searched
    for direction = [1, -1]
      y = x;
      y(i) = min(max(x(i) + direction * step(i), problem.lb(i)), problem.ub(i));
      if integer(i)
        y(i) = round(y(i));
      end
      if y(i) == x(i)
        continue;
      end
      if used >= budget
        return;
      end
      [fy, row] = finish_score(problem, y);
      used = used + 1;
      if fy < fval
        x = y;
        fval = fy;
        answer = row;
        improved = true;
        break;
      end
    end
  end
  if improved
    continue;
  end
  real = ~integer & ~problem.fixed;
  integer_steps = step(integer & ~problem.fixed);
  if all(step(real) < smallest(real)) && all(integer_steps <= 1)
    return;
  end
  step(real) = step(real) / 2;
  step(integer) = max(1, floor(step(integer) / 2));
end
end

function [f, row] = finish_score(problem, x)
if problem.user_dvals
  [row, ~] = problem.fun(reshape(x, problem.shape));
else
  row = problem.fun(reshape(x, problem.shape));
end
row = double(row);
f = row(min(4, numel(row)));
if ~isfinite(f)
  f = Inf;
end
end

function message = exit_message(exitflag)
switch exitflag
  case 1
    message = ['Optimization terminated: average change in the best ', ...
               'score less than options.FunctionTolerance.'];
  case 5
    message = 'Optimization terminated: minimum fitness limit reached.';
  case -1
    message = 'Optimization terminated by an output or plot function.';
  case -5
    message = 'Optimization terminated: time limit exceeded.';
  otherwise
    message = ['Optimization terminated: maximum number of generations ', ...
               'exceeded.'];
end
end

% The module's full-precision copy of the final population: one member a
% line, its design values then its score.
function [population, scores] = read_population(file, n)
population = zeros(0, n);
scores = zeros(0, 1);
fid = fopen(file, 'r');
if fid < 0
  return;
end
values = fscanf(fid, '%f', [n + 1, Inf]);
fclose(fid);
population = values(1:n, :)';
scores = values(n + 1, :)';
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

% What one search has seen, and its stopping rules. Called with four
% numbers it is the module's progress callback, once per generation and
% once more at the end: it records the generation, shows it, calls the
% output and plot functions, and answers 990 when a stopping rule holds
% (989, going on, otherwise). 'begin' starts a new record and returns the
% one it replaces, so that a search run inside an objective does not spoil
% the outer one; 'end' returns the current record, trimmed, and puts the
% replaced one back.
function out = recorder(command, varargin)
persistent state
if isnumeric(command)
  [state, out] = record_generation(state, command, varargin{1}, varargin{3});
  return;
end
if isempty(state)
  state = fresh_record(option_defaults(), false, false);
end
out = [];
switch command
  case 'count'
    state.count = state.count + 1;
  case 'begin'
    out = state;
    state = fresh_record(varargin{:});
  case 'end'
    out = struct('count', state.count, 'history', history_of(state), ...
                 'exitflag', state.exitflag, 'user', state.user);
    state = varargin{1};
end
end

function r = fresh_record(opts, table, live)
capacity = opts.MaxGenerations + 2;
user = struct('Generation', 0, 'FunEval', 0, 'Best', zeros(0, 1), ...
              'Mean', zeros(0, 1), 'StallGenerations', 0, ...
              'LastImprovement', 0, 'StartTime', tic(), 'StopFlag', '');
r = struct('count', 0, 'n', 0, 'generation', zeros(capacity, 1), ...
           'best', zeros(capacity, 1), 'average', zeros(capacity, 1), ...
           'opts', opts, 'table', table, 'live', live, 'exitflag', 0, ...
           'improved', 0, 'user', user, ...
           'has_user_functions', ~isempty(opts.OutputFcn) || ~isempty(opts.PlotFcn));
end

function [state, code] = record_generation(state, best, average, generation)
code = 989;
k = state.n;
% The module's final call after a stop repeats the last generation.
if k > 0 && generation == state.generation(k)
  return;
end
k = k + 1;
state.n = k;
state.generation(k) = generation;
state.best(k) = best;
state.average(k) = average;
if k == 1 || best < state.best(state.improved)
  state.improved = k;
end
stall = k - state.improved;
if state.table
  show_generation(k == 1, generation, ...
                  state.opts.PopulationSize * (1 + generation), best, ...
                  average, stall);
end
if state.live
  live_figure('update', state.opts.PlotTitle, history_of(state));
end
% The final call after the last generation: nothing is left to stop.
if generation >= state.opts.MaxGenerations
  return;
end
% The state that output and plot functions see is built only for them: this
% runs at every generation.
stopped_by_user = false;
if state.has_user_functions
  state.user = user_state(state, stall);
  [state.user, stopped_by_user] = call_user_functions(state.opts, ...
                                                      state.user, ...
                                                      init_or_iter(k));
end
exitflag = stop_rule(state, stopped_by_user);
if exitflag ~= 0
  state.exitflag = exitflag;
  code = 990;
end
end

function flag = init_or_iter(k)
flag = 'iter';
if k == 1
  flag = 'init';
end
end

function user = user_state(state, stall)
k = 1:state.n;
user = state.user;
user.Generation = state.generation(state.n);
user.FunEval = state.opts.PopulationSize * (1 + user.Generation);
user.Best = state.best(k);
user.Mean = state.average(k);
user.StallGenerations = stall;
user.LastImprovement = state.generation(state.improved);
end

% The stopping rule that holds now, as an EXITFLAG, or 0.
function exitflag = stop_rule(state, stopped_by_user)
opts = state.opts;
k = state.n;
best = state.best(k);
exitflag = 0;
if stopped_by_user
  exitflag = -1;
elseif best <= opts.FitnessLimit
  exitflag = 5;
elseif k > opts.MaxStallGenerations ...
       && (state.best(k - opts.MaxStallGenerations) - best) ...
          / opts.MaxStallGenerations ...
          <= opts.FunctionTolerance * max(1, abs(best))
  exitflag = 1;
elseif isfinite(opts.MaxTime) && toc(state.user.StartTime) > opts.MaxTime
  exitflag = -5;
end
end

% The OutputFcn functions, then the PlotFcn ones; any of them may stop the
% search through StopFlag.
function [user, stop] = call_user_functions(opts, user, flag)
stop = false;
functions = [opts.OutputFcn, opts.PlotFcn];
for k = 1:numel(functions)
  answer = functions{k}(opts, user, flag);
  if isstruct(answer) && isfield(answer, 'StopFlag')
    user.StopFlag = answer.StopFlag;
  end
  stop = stop || ~isempty(user.StopFlag);
end
end

function show_generation(first, generation, evaluations, best, average, stall)
if first
  fprintf('\n%38s%16s%14s\n', 'Best', 'Mean', 'Stall');
  fprintf('%10s%13s%15s%16s%14s\n', 'Generation', 'Func-count', 'f(x)', ...
          'f(x)', 'Generations');
end
fprintf('%10d%13d%15.6g%16.6g%14d\n', generation, evaluations, best, ...
        average, stall);
end

function history = history_of(state)
k = 1:state.n;
history = struct('generation', state.generation(k), ...
                 'best', state.best(k), 'mean', state.average(k));
end

function live_figure(command, plot_title, history)
persistent lines
switch command
  case 'open'
    figure();
    lines = plot(NaN, NaN, '-', NaN, NaN, '--');
    decorate(lines, plot_title, {'best', 'mean'});
  case 'update'
    if ~isempty(lines) && all(ishghandle(lines))
      set(lines(1), 'XData', history.generation, 'YData', history.best);
      set(lines(2), 'XData', history.generation, 'YData', history.mean);
      drawnow();
    end
end
end

function decorate(lines, plot_title, names)
set(lines, 'LineWidth', 2);
grid('on');
xlabel('generation');
ylabel('score');
title(plot_title);
legend(names{:});
end

% The best (and, for a single search, the mean) score of every generation;
% each restart is a line of its own.
function lines = plot_runs(runs, plot_title)
histories = [runs.history];
values = [vertcat(histories.best); vertcat(histories.mean)];
values = values(isfinite(values));
log_scale = ~isempty(values) && all(values > 0);
args = {};
names = {};
for k = 1:numel(runs)
  args = [args, {runs(k).history.generation, runs(k).history.best, '-'}]; %#ok<AGROW>
  names{end+1} = sprintf('best, restart %d', k); %#ok<AGROW>
end
if numel(runs) == 1
  args = [args, {runs.history.generation, runs.history.mean, '--'}];
  names = {'best', 'mean'};
end
if log_scale
  lines = semilogy(args{:});
else
  lines = plot(args{:});
end
decorate(lines, plot_title, names);
end

function draw_plot(target, plot_title, runs)
if strcmp(target, 'live')
  if numel(runs) > 1
    figure();
    plot_runs(runs, plot_title);
  end
  return;
end
save_plot(runs, plot_title, target);
end

% The convergence plot saved as a PNG without showing a figure. Without a
% display only Octave's gnuplot toolkit can draw.
function save_plot(runs, plot_title, file)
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
  plot_runs(runs, plot_title);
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
