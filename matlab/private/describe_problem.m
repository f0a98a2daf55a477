function problem = describe_problem(fun, lb, ub, opts)
%DESCRIBE_PROBLEM  The variables of a zorvex_minimize call as the searches need them.
%   PROBLEM = DESCRIBE_PROBLEM(FUN, LB, UB, OPTS) checks the options IntCon
%   and Fixed against the bounds and returns a structure with the
%   objective FUN, the number N and SHAPE of the variables, their bounds
%   LB and UB as rows, which are INTEGER and FIXED (logical rows), the
%   CODES the module takes for their kinds, INV_SPAN (1 / (UB - LB) for
%   searched variables, 0 for fixed ones), USER_DVALS (true when FUN
%   gives the compared design values itself), SIDE_RESULTS (true when
%   FUN may answer a row of side results), VECTORIZED (FUN and Nonlcon
%   take a matrix of designs, one a row), CONSTRAINTS (see
%   constraint_set) and EVALUATOR, how batches of designs are evaluated,
%   'serial' until the call chooses (see evaluation_plan).

n = numel(lb);
problem.fun = fun;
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
        'zorvex_minimize: variable %d is integer (IntCon), but its bounds LB(%d) = %g and UB(%d) = %g are not whole numbers', ...
        fractional, fractional, problem.lb(fractional), fractional, ...
        problem.ub(fractional));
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
problem.side_results = opts.SideResults;
problem.vectorized = opts.UseVectorized;
% A batch of designs gets one score per design: no side results, no
% design values of FUN's own.
if problem.vectorized && (problem.side_results || problem.user_dvals)
  error('zorvex_minimize:badOption', ...
        'zorvex_minimize: option UseVectorized needs one score per design: SideResults false and DesignValues ''scaled''');
end
problem.constraints = constraint_set(opts, n);
problem.constraints.vectorized = problem.vectorized;
problem.evaluator = 'serial';
end
