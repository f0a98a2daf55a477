function exitflag = stop_rule(opts, best, start_time, stopped_by_user)
%STOP_RULE  The stopping rule of a search that holds now, as an EXITFLAG, or 0.
%   EXITFLAG = STOP_RULE(OPTS, BEST, START_TIME, STOPPED_BY_USER) looks at
%   BEST, the best score of every generation so far (a column), the TIC
%   value START_TIME of the search and whether an output or plot function
%   asked to stop: -1 for that, 5 once the best score reaches
%   FitnessLimit, 1 when its average change over the last
%   MaxStallGenerations generations is at most FunctionTolerance times
%   max(1, abs(best)), -5 past MaxTime.

k = numel(best);
now_best = best(k);
stall = opts.MaxStallGenerations;
exitflag = 0;
if stopped_by_user
  exitflag = -1;
elseif now_best <= opts.FitnessLimit
  exitflag = 5;
elseif k > stall && (best(k - stall) - now_best) / stall ...
                    <= opts.FunctionTolerance * max(1, abs(now_best))
  exitflag = 1;
elseif isfinite(opts.MaxTime) && toc(start_time) > opts.MaxTime
  exitflag = -5;
end
end
