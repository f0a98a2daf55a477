function [opts, given] = read_options(args, caller)
%READ_OPTIONS  The options of a zorvex_minimize or zorvex_ga call, defaults filled in.
%   [OPTS, GIVEN] = READ_OPTIONS(ARGS) reads ARGS, the arguments after UB:
%   an options structure, name/value pairs, or a structure followed by
%   pairs, the pairs taking precedence. Names are not case sensitive and
%   the aliases of OPTION_TABLE count as their option. An empty value
%   stands for the default, as OPTIMSET, GAOPTIMSET and OPTIMOPTIONS leave
%   the options they were not given. OPTS holds every option, checked;
%   GIVEN lists the names of those the caller set.
%
%   A structure is often a whole set of ga's or optimset's options: its
%   fields that are options of those this front end does not offer are
%   ignored, with one warning (zorvex_minimize:ignoredOptions) that names
%   them all. Any other unknown name, and every unknown name given as a
%   pair, is an error that suggests the nearest known name.
%
%   READ_OPTIONS(ARGS, 'zorvex_ga') reads the options of zorvex_ga: the
%   names of GAOPTIMSET that zorvex_minimize refuses count too (see
%   OPTION_TABLE), and the errors and the warning carry zorvex_ga's name.

if nargin < 2
  caller = 'zorvex_minimize';
end
[names, values, from_struct] = name_value_list(args);
[table, opts, ga_only] = option_table();
if ~strcmp(caller, 'zorvex_ga')
  ga_only = cell(0, 2);
end
known = {table.name};
given = {};
ignored = {};
for k = 1:numel(names)
  if isempty(values{k})
    continue;
  end
  row = find_option(table, names{k}, ga_only);
  if isempty(row)
    if from_struct(k) && any(strcmpi(names{k}, foreign_options()))
      ignored{end+1} = names{k}; %#ok<AGROW>
      continue;
    end
    error([caller ':unknownOption'], '%s: unknown option ''%s''%s', ...
          caller, names{k}, did_you_mean(names{k}, known));
  end
  name = row.name;
  [ok, value] = row.check(values{k});
  if ~ok
    error([caller ':badOption'], '%s: option %s must be %s (got %s)', ...
          caller, name, row.what, shown_value(values{k}));
  end
  % The module takes full matrices only.
  if issparse(value)
    value = full(value);
  end
  opts.(name) = value;
  given{end+1} = name; %#ok<AGROW>
end
if ~isempty(ignored)
  warning([caller ':ignoredOptions'], ...
          '%s: ignored the options %s, which %s does not offer', caller, ...
          strjoin(ignored, ', '), caller);
end
end

% Options of ga (GAOPTIMSET and OPTIMOPTIONS names) and of OPTIMSET that
% this front end does not offer.
function names = foreign_options()
names = {'AutoScaling', 'ComplexEqn', 'CreationFcn', 'CrossoverFcn', ...
         'CrossoverFraction', 'DerivativeCheck', 'Diagnostics', ...
         'DiffMaxChange', 'DiffMinChange', 'DistanceMeasureFcn', ...
         'EliteCount', 'FinDiffRelStep', 'FinDiffType', ...
         'FitnessScalingFcn', 'FunValCheck', 'Generations', 'GradConstr', ...
         'GradObj', 'HessFcn', 'Hessian', 'HessMult', 'HessPattern', ...
         'HessUpdate', 'HybridFcn', 'InitialPenalty', 'InitialPopulation', ...
         'InitialPopulationMatrix', 'InitialPopulationRange', ...
         'InitialScores', 'InitialScoresMatrix', 'Jacobian', 'JacobMult', ...
         'JacobPattern', 'LargeScale', 'MaxPCGIter', 'MaxSQPIter', ...
         'MaxStallTime', 'MigrationDirection', 'MigrationFraction', ...
         'MigrationInterval', 'MutationFcn', 'NonlinConAlgorithm', ...
         'NonlinearConstraintAlgorithm', 'ObjectiveLimit', ...
         'ParetoFraction', 'PenaltyFactor', 'PlotInterval', ...
         'PopInitRange', 'PopulationType', 'SelectionFcn', 'StallTest', ...
         'StallTimeLimit', 'TolX', 'TypicalX', 'Updating'};
end

% The names and values of a structure, then of the pairs after it.
function [names, values, from_struct] = name_value_list(args)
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
end

% The table's row of an option by its name or an alias, or []. GA_ONLY
% pairs more names with their options.
function row = find_option(table, name, ga_only)
row = [];
match = strcmpi(name, ga_only(:, 1));
if any(match)
  name = ga_only{match, 2};
end
for k = 1:numel(table)
  if any(strcmpi(name, [{table(k).name}, table(k).aliases]))
    row = table(k);
    return;
  end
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
