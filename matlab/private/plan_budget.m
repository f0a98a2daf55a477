function plan = plan_budget(opts, given, started)
%PLAN_BUDGET  How the evaluations and the time of one zorvex_minimize call are shared out.
%   PLAN = PLAN_BUDGET(OPTS, GIVEN, STARTED) plans the call from its
%   options (GIVEN lists those the caller set) and the moment it started
%   (a NOW value; default: now), and returns
%     generations  the generations of the first search of every lane;
%     max_generations  the most generations of any later search: the
%                  user's MaxGenerations, or Inf when a budget alone sets
%                  them;
%     lane_budget  the evaluations each lane's searches may make (Inf
%                  without a budget);
%     deadline     the NOW value at which MaxTime ends the call (Inf
%                  without a time limit);
%     handover     whether a search that stalls hands over to a new one:
%                  only when MaxFunctionEvaluations or MaxTime bounds the
%                  call;
%     scale_stall  whether the stall window of those searches grows with
%                  the budget (see handover_policy): unless the caller set
%                  MaxStallGenerations;
%     finish       a handle, BUDGET = PLAN.finish(SPENT): the evaluations
%                  the local finish may make once the call has made SPENT
%                  (the check before the search included).
%
%   The call makes one evaluation to check FUN, then its Restarts lanes of
%   searches (see run_lane), then the local finish. Under a budget
%   (MaxFunctionEvaluations) the finish keeps LocalFinishShare of what
%   follows the check, each lane gets an equal share of the rest, its
%   first search as many generations of PopulationSize designs as that
%   share affords (MaxGenerations, when given, may end it sooner), and the
%   finish takes whatever the lanes leave. Without a budget every search
%   makes MaxGenerations generations and the finish adds LocalFinishShare
%   of the searches' evaluations.

if nargin < 3
  started = now();
end
share = opts.LocalFinishShare * ~strcmp(opts.LocalFinish, 'none');
total = opts.MaxFunctionEvaluations;
plan.generations = opts.MaxGenerations;
plan.max_generations = opts.MaxGenerations;
plan.lane_budget = Inf;
plan.deadline = started + opts.MaxTime / 86400;
plan.handover = isfinite(total) || isfinite(opts.MaxTime);
plan.scale_stall = ~any(strcmp(given, 'MaxStallGenerations'));
plan.finish = @(spent) finish_budget(share, total, spent);
if ~isfinite(total)
  return;
end
after_check = total - 1;
plan.lane_budget = floor((after_check - floor(share * after_check)) / opts.Restarts);
affordable = floor(plan.lane_budget / opts.PopulationSize) - 1;
if affordable < 1
  error('zorvex_minimize:budgetTooSmall', ...
        ['zorvex_minimize: MaxFunctionEvaluations = %d, less the ', ...
         'LocalFinishShare %g of it that the local finish keeps, does not ', ...
         'cover two generations of %d designs (%d restarts of ', ...
         'PopulationSize %d); give more evaluations, a smaller ', ...
         'PopulationSize or a smaller LocalFinishShare'], ...
        total, share, opts.Restarts * opts.PopulationSize, opts.Restarts, ...
        opts.PopulationSize);
end
if any(strcmp(given, 'MaxGenerations'))
  plan.generations = min(plan.generations, affordable);
else
  plan.generations = affordable;
  plan.max_generations = Inf;
end
end

function budget = finish_budget(share, total, spent)
budget = 0;
if share == 0
  return;
end
if isfinite(total)
  budget = total - spent;
else
  budget = floor(share * (spent - 1));
end
end
