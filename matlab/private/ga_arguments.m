function args = ga_arguments(inputs)
%GA_ARGUMENTS  The arguments of a zorvex_ga call, in any of ga's forms, as one structure.
%   ARGS = GA_ARGUMENTS(INPUTS) reads INPUTS, the cell array of zorvex_ga's
%   arguments: (FUN, NVARS, A, b, Aeq, beq, LB, UB, NONLCON, INTCON,
%   OPTIONS), any trailing ones omitted or empty, OPTIONS also in the place
%   of INTCON (ga's form without integer variables), or a single problem
%   structure with ga's fields fitnessfcn, nvars, Aineq, bineq, Aeq, beq,
%   lb, ub, nonlcon, intcon, options, rngstate and solver (the last two
%   ignored). ARGS has the fields fitnessfcn, nvars, Aineq, bineq, Aeq,
%   beq, lb, ub, nonlcon, intcon and options, [] for those not given.

names = {'fitnessfcn', 'nvars', 'Aineq', 'bineq', 'Aeq', 'beq', 'lb', ...
         'ub', 'nonlcon', 'intcon', 'options'};
if isscalar(inputs) && isstruct(inputs{1})
  inputs = problem_fields(inputs{1}, names);
elseif numel(inputs) == 10 && is_options(inputs{10})
  inputs = [inputs(1:9), {[]}, inputs(10)];
end
if numel(inputs) < 2
  error('zorvex_ga:notEnoughInputs', ...
        'zorvex_ga: needs FUN and NVARS, or a problem structure (see help zorvex_ga)');
end
if numel(inputs) > numel(names)
  error('zorvex_ga:tooManyInputs', ...
        'zorvex_ga: takes at most %d arguments; it was given %d', ...
        numel(names), numel(inputs));
end
inputs(end + 1:numel(names)) = {[]};
args = cell2struct(inputs(:), names(:), 1);
nvars = args.nvars;
% The module's largest number of variables: more would exhaust the memory
% before the module could refuse them.
if ~(isnumeric(nvars) && isreal(nvars) && isscalar(nvars) ...
     && nvars == fix(nvars) && nvars >= 1 && nvars <= 1e6)
  error('zorvex_ga:badNvars', ...
        'zorvex_ga: NVARS must be a whole number from 1 to 1000000 (got %s)', ...
        shown_value(nvars));
end
args.nvars = double(nvars);
args.intcon = checked_intcon(args.intcon);
if ~isempty(args.options) && ~is_options(args.options)
  error('zorvex_ga:badOptions', ...
        'zorvex_ga: OPTIONS must be a structure or an options object of ga (got %s)', ...
        describe_value(args.options));
end
end

% INTCON's form; its indices are checked against NVARS with the problem.
function intcon = checked_intcon(intcon)
if isempty(intcon)
  intcon = [];
  return;
end
if ~(isnumeric(intcon) && isreal(intcon) && isvector(intcon) ...
     && all(intcon == fix(intcon)) && all(intcon >= 1))
  error('zorvex_ga:badIntcon', ...
        'zorvex_ga: INTCON must be a vector of variable indices, whole numbers of 1 or more (got %s)', ...
        shown_value(intcon));
end
intcon = double(intcon);
end

function yes = is_options(value)
yes = (isstruct(value) && isscalar(value)) || isobject(value);
end

% The arguments in their order from a problem structure.
function inputs = problem_fields(problem, names)
fields = fieldnames(problem);
unknown = setdiff(fields, [names, {'rngstate', 'solver'}]);
if ~isempty(unknown)
  error('zorvex_ga:badProblem', ...
        'zorvex_ga: the problem structure has the unknown field %s', unknown{1});
end
missing = setdiff({'fitnessfcn', 'nvars'}, fields);
if ~isempty(missing)
  error('zorvex_ga:badProblem', ...
        'zorvex_ga: the problem structure lacks the field %s', missing{1});
end
inputs = cell(1, numel(names));
for k = 1:numel(names)
  if isfield(problem, names{k})
    inputs{k} = problem.(names{k});
  end
end
end
