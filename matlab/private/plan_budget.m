function plan = plan_budget(opts, given)
%PLAN_BUDGET  How the evaluations of one zorvex_minimize call are shared out.
%   PLAN = PLAN_BUDGET(OPTS, GIVEN) plans the call from its options (GIVEN
%   lists those the caller set) and returns
%     generations  the generations of every search;
%     finish       a handle, BUDGET = PLAN.finish(SPENT): the evaluations
%                  the local finish may make once the call has made SPENT
%                  (the check before the search included).
%
%   The call makes one evaluation to check FUN, then every search makes
%   PopulationSize evaluations for its initial population and as many per
%   generation, then the local finish makes its own. Under a budget
%   (MaxFunctionEvaluations) the finish keeps LocalFinishShare of what
%   follows the check, the searches get as many generations as the rest
%   affords (MaxGenerations, when given, may end them sooner), and the
%   finish takes whatever they leave. Without a budget the searches make
%   MaxGenerations generations and the finish adds LocalFinishShare of
%   their evaluations.

share = opts.LocalFinishShare * ~strcmp(opts.LocalFinish, 'none');
total = opts.MaxFunctionEvaluations;
plan.generations = opts.MaxGenerations;
plan.finish = @(spent) finish_budget(share, total, spent);
if ~isfinite(total)
  return;
end
per_generation = opts.Restarts * opts.PopulationSize;
after_check = total - 1;
affordable = floor((after_check - floor(share * after_check)) / per_generation) - 1;
if affordable < 1
  error('zorvex_minimize:budgetTooSmall', ...
        ['zorvex_minimize: MaxFunctionEvaluations = %d does not cover two ', ...
         'generations of %d designs (%d restarts of PopulationSize %d); ', ...
         'give more evaluations or a smaller PopulationSize'], ...
        total, per_generation, opts.Restarts, opts.PopulationSize);
end
if any(strcmp(given, 'MaxGenerations'))
  plan.generations = min(plan.generations, affordable);
else
  plan.generations = affordable;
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
