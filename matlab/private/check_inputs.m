function [fun, lb, ub] = check_inputs(fun, lb, ub)
%CHECK_INPUTS  The objective and the bounds of a zorvex_minimize call, checked.
%   [FUN, LB, UB] = CHECK_INPUTS(FUN, LB, UB) returns FUN as a function
%   handle (a function name is converted) and the bounds as doubles, or
%   raises the error that names what is wrong with them.

if names_function(fun)
  fun = str2func(fun);
end
if ~isa(fun, 'function_handle')
  error('zorvex_minimize:badObjective', ...
        'zorvex_minimize: FUN must be a function handle or the name of a function');
end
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
% The module's largest number of variables.
if numel(lb) > 1e6
  error('zorvex_minimize:boundsSize', ...
        'zorvex_minimize: LB and UB hold %d variables; the most there may be is 1000000', ...
        numel(lb));
end
% Full, as the module hands designs over: FUN sees the same in the check.
lb = full(double(lb));
ub = full(double(ub));
check_finite(lb, 'LB');
check_finite(ub, 'UB');
wrong = find(lb(:) > ub(:), 1);
if ~isempty(wrong)
  error('zorvex_minimize:boundsOrder', ...
        'zorvex_minimize: LB(%d) = %g is above UB(%d) = %g', ...
        wrong, lb(wrong), wrong, ub(wrong));
end
end

function check_finite(bound, name)
wrong = find(~isfinite(bound(:)), 1);
if ~isempty(wrong)
  error('zorvex_minimize:badBounds', ...
        'zorvex_minimize: %s must hold finite numbers; %s(%d) is %g', ...
        name, name, wrong, bound(wrong));
end
end
