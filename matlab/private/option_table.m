function [table, defaults, ga_only] = option_table()
%OPTION_TABLE  Every option of zorvex_minimize: its name, other spellings, default and check.
%   [TABLE, DEFAULTS, GA_ONLY] = OPTION_TABLE() returns a structure array, one
%   element per option, with the fields
%     name     the name as help zorvex_minimize documents it;
%     aliases  names of the same meaning in OPTIMSET, GAOPTIMSET or
%              OPTIMOPTIONS structures, also taken as name/value pairs;
%     default  the value in force when the option is not given; an empty
%              one is filled in once the problem is known;
%     check    a handle, [OK, VALUE] = CHECK(VALUE): whether the value is
%              allowed, and the form the front end keeps of it;
%     what     what the option takes, for the error message;
%   DEFAULTS, a structure of every option's default, and GA_ONLY, names of
%   GAOPTIMSET (first column) that zorvex_ga takes for an option (second
%   column) and zorvex_minimize refuses: they named its own options once.
%
%   This is the only list of options: parsing, defaults and the check of
%   the help text all read it.

%  name                      aliases                       default
%  check                                                   what
rows = {
  'PopulationSize',         {},                             30, ...
  @(v) whole_in(v, 2, 1e6),  'a whole number from 2 to 1000000'
  'MaxGenerations',         {'MaxIter'},                    100, ...
  @(v) whole_in(v, 1, 2^31 - 1), 'a whole number from 1 to 2147483647'
  'MaxFunctionEvaluations', {'MaxFunEvals'},                Inf, ...
  @(v) whole_or_inf(v, 1),   'a whole number of 1 or more, or Inf'
  'LocalFinish',            {},                             'pattern', ...
  @(v) one_of(v, {'pattern', 'none'}), '''pattern'' or ''none'''
  'LocalFinishShare',       {},                             0.2, ...
  @(v) in_range(v, 0, 1, false), 'a number in [0, 1)'
  'MaxStallGenerations',    {'StallGenLimit'},              50, ...
  @(v) whole_or_inf(v, 1),   'a whole number of 1 or more, or Inf'
  'FunctionTolerance',      {'TolFun'},                     1e-6, ...
  @(v) in_range(v, 0, Inf, false), 'a number of 0 or more'
  'MaxTime',                {'TimeLimit'},                  Inf, ...
  @positive_time,            'a number of seconds above 0, or Inf'
  'FitnessLimit',           {},                             -Inf, ...
  @not_nan,                  'a number, or -Inf'
  'Display',                {},                             'final', ...
  @(v) one_of(v, {'off', 'final', 'iter', 'diagnose'}), ...
  '''off'', ''final'', ''iter'' or ''diagnose'''
  'OutputFcn',              {'OutputFcns'},                 {}, ...
  @function_list, 'a function handle or a cell array of function handles'
  'PlotFcn',                {'PlotFcns'},                   {}, ...
  @function_list, 'a function handle or a cell array of function handles'
  'UseVectorized',          {'Vectorized'},                 false, ...
  @true_or_on,               'true or false, or ''on'' or ''off'''
  'UseParallel',            {},                             false, ...
  @true_or_false,            'true or false'
  'Cluster',                {},                             [], ...
  @connection,               'a connection made with pconnect'
  'Restarts',               {},                             1, ...
  @(v) whole_at_least(v, 1), 'a whole number of 1 or more'
  'IntCon',                 {},                             [], ...
  @indices,                  'a vector of variable indices'
  'Fixed',                  {},                             [], ...
  @indices,                  'a vector of variable indices'
  'MutationRate',           {},                             0.03, ...
  @(v) in_range(v, 0, 1, true), 'a number in [0, 1]'
  'CrossoverRate',          {},                             0.9, ...
  @(v) in_range(v, 0, 1, true), 'a number in [0, 1]'
  'BlendCrossover',         {},                             '', ...
  @(v) one_of(v, {'Bin', 'Int', 'Real'}), blend_what()
  'SideResults',            {},                             false, ...
  @true_or_false,            'true or false'
  'DesignValues',           {},                             'scaled', ...
  @(v) one_of(v, {'scaled', 'objective'}), '''scaled'' or ''objective'''
  'DesignWeights',          {},                             [], ...
  @weights,                  'a vector of weights of 0 or more'
  'Seed',                   {},                             [], ...
  @seed,                     'a whole number in [1, 2^31-1]'
  'LogDir',                 {},                             '', ...
  @text,                     'a folder name'
  'Plot',                   {},                             'none', ...
  @plot_target,              '''none'', ''live'' or a file name ending in .png'
  'PlotTitle',              {},                             'zorvex convergence', ...
  @text,                     'a text'
  'Aineq',                  {},                             [], ...
  @real_matrix,              'a real matrix of finite numbers'
  'bineq',                  {},                             [], ...
  @real_vector,              'a real vector of finite numbers'
  'Aeq',                    {},                             [], ...
  @real_matrix,              'a real matrix of finite numbers'
  'beq',                    {},                             [], ...
  @real_vector,              'a real vector of finite numbers'
  'Nonlcon',                {},                             [], ...
  @one_function,             'a function handle or the name of a function'
  'ConstraintTolerance',    {'TolCon'},                     1e-3, ...
  @(v) in_range(v, 0, Inf, false), 'a number of 0 or more'
};
ga_only = {'Generations', 'MaxGenerations'};
table = cell2struct(rows, {'name', 'aliases', 'default', 'check', 'what'}, 2);
defaults = struct();
for k = 1:numel(table)
  defaults.(table(k).name) = table(k).default;
end
end

function what = blend_what()
what = ['one of ''Bin'', ''Int'', ''Real'' (''List'' crosses variables ', ...
        'whose values are listed, which zorvex_minimize does not make)'];
end

function ok = is_real_scalar(v)
ok = isnumeric(v) && isreal(v) && isscalar(v) && isfinite(v);
end

function [ok, v] = whole_at_least(v, least)
ok = is_real_scalar(v) && v == fix(v) && v >= least;
end

% The module's limits: a larger population would exhaust the memory, more
% generations would not fit its counter.
function [ok, v] = whole_in(v, least, most)
ok = whole_at_least(v, least) && v <= most;
end

function [ok, v] = whole_or_inf(v, least)
ok = whole_at_least(v, least) || (isnumeric(v) && isscalar(v) && v == Inf);
end

% A finite number in [low, high], or [low, high) when HIGH is not allowed.
function [ok, v] = in_range(v, low, high, with_high)
ok = is_real_scalar(v) && v >= low && (v < high || (with_high && v == high));
end

function [ok, v] = positive_time(v)
ok = isnumeric(v) && isreal(v) && isscalar(v) && ~isnan(v) && v > 0;
end

function [ok, v] = not_nan(v)
ok = isnumeric(v) && isreal(v) && isscalar(v) && ~isnan(v);
end

function [ok, v] = one_of(v, choices)
ok = false;
if ischar(v) && isrow(v)
  match = strcmpi(v, choices);
  ok = any(match);
  if ok
    v = choices{match};
  end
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
  if names_function(value{k})
    value{k} = str2func(value{k});
  end
end
ok = all(cellfun(@(f) isa(f, 'function_handle'), value));
if ok
  list = value(:)';
end
end

function [ok, v] = true_or_false(v)
ok = isscalar(v) && (islogical(v) || isnumeric(v)) && any(v == [0 1]);
if ok
  v = logical(v);
end
end

% GAOPTIMSET writes Vectorized as 'on' or 'off'.
function [ok, v] = true_or_on(v)
[ok, word] = one_of(v, {'on', 'off'});
if ok
  v = strcmp(word, 'on');
  return;
end
[ok, v] = true_or_false(v);
end

function [ok, v] = connection(v)
ok = isempty(v) || isa(v, 'pconnections');
end

function [ok, v] = indices(v)
ok = isempty(v) || (isnumeric(v) && isreal(v) && isvector(v) ...
                    && all(v == fix(v)) && all(v >= 1));
if ok && ~isempty(v)
  v = unique(double(v(:)'));
end
end

function [ok, v] = weights(v)
ok = isnumeric(v) && isreal(v) && isvector(v) && all(isfinite(v)) ...
     && all(v >= 0);
end

function [ok, v] = seed(v)
ok = isempty(v) || (whole_at_least(v, 1) && v <= double(intmax('int32')));
end

function [ok, v] = real_matrix(v)
ok = isnumeric(v) && isreal(v) && ndims(v) == 2 && all(isfinite(v(:)));
if ok
  v = double(v);
end
end

function [ok, v] = real_vector(v)
ok = isnumeric(v) && isreal(v) && isvector(v) && all(isfinite(v));
if ok
  v = double(v(:));
end
end

function [ok, v] = one_function(v)
if names_function(v)
  v = str2func(v);
end
ok = isa(v, 'function_handle');
end

function [ok, v] = text(v)
ok = ischar(v) && (isrow(v) || isempty(v));
end

function [ok, v] = plot_target(v)
[ok, v] = one_of(v, {'none', 'live'});
if ~ok
  ok = ischar(v) && isrow(v) && numel(v) > 4 && strcmpi(v(end-3:end), '.png');
end
end
