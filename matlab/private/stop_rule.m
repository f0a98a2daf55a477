function exitflag = stop_rule(opts, best, start_time, stopped_by_user, violation, k)
%STOP_RULE  The stopping rule of a search that holds now, as an EXITFLAG, or 0.
%   EXITFLAG = STOP_RULE(OPTS, BEST, START_TIME, STOPPED_BY_USER) looks at
%   BEST, the best score of every generation so far (a column), the TIC
%   value START_TIME of the search and whether an output or plot function
%   asked to stop: -1 for that, 5 once the best score reaches
%   FitnessLimit, 1 when its average change over the last
%   MaxStallGenerations generations is at most FunctionTolerance times
%   max(1, abs(best)), -5 past MaxTime.
%   EXITFLAG = STOP_RULE(..., VIOLATION) takes the best design's violation
%   of every generation too (default: all 0). Only a feasible best reaches
%   FitnessLimit. While the best design is infeasible the stall rule
%   measures the change of its violation, and a best design that became
%   feasible within the window has not stalled.
%   EXITFLAG = STOP_RULE(..., VIOLATION, K) looks at the first K entries
%   of BEST and VIOLATION only (default: all of them).

if nargin < 6
  k = numel(best);
end
if nargin < 5
  violation = zeros(k, 1);
end
% This runs at every generation of every search: the common case, a
% search going on without a stall, takes few statements.
exitflag = 0;
stall = opts.MaxStallGenerations;
if stopped_by_user
  exitflag = -1;
elseif violation(k) == 0 && best(k) <= opts.FitnessLimit
  exitflag = 5;
elseif k > stall && stalled(best, violation, k - stall, k, opts)
  exitflag = 1;
elseif opts.MaxTime < Inf && toc(start_time) > opts.MaxTime
  exitflag = -5;
end
end

% Whether the best of generation K is little better than that of THEN. A
% NaN violation counts as the largest.
function yes = stalled(best, violation, then, k, opts)
before = violation(then);
now = violation(k);
if before == 0
  change = best(then) - best(k);
  scale = best(k);
elseif now == 0
  yes = false;
  return;
elseif isnan(now)
  change = 0;
  scale = Inf;
elseif before == now
  change = 0;
  scale = now;
elseif isnan(before)
  change = Inf;
  scale = now;
else
  change = before - now;
  scale = now;
end
yes = change / (k - then) <= opts.FunctionTolerance * max(1, abs(scale));
end
