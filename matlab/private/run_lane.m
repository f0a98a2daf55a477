function lane = run_lane(job)
%RUN_LANE  One lane of zorvex_minimize: a search, then the searches it hands over to.
%   LANE = RUN_LANE(JOB) runs the searches of lane JOB.lane (of
%   JOB.opts.Restarts) one after another in this process and returns
%   LANE.runs, their summaries (see run_search) in the order they ran, and
%   LANE.exitflag, what ended the lane.
%
%   The first search has the user's PopulationSize, JOB.generations
%   generations and the seed Seed + L - 1 (L = JOB.lane). When
%   JOB.handover (the call has an evaluation budget or a time limit), a
%   search that ends on its stall rule hands over to a new one: search J
%   of the lane has the seed Seed + R * (J - 1) + L - 1 (R = Restarts,
%   wrapped into the module's seeds, 1 to 2^31-2), so that every search
%   of the call has a seed of its own and the call repeats with its Seed.
%   It has a population grown by the factor of JOB.policy (see
%   handover_policy) and the generations that what is left of JOB.budget
%   (the lane's evaluations) affords, up to JOB.maxGenerations. A new
%   search needs two generations of the user's PopulationSize: the lane
%   ends when less is left (that remainder goes to the local finish),
%   when JOB.deadline (a NOW value) has passed, and when a search ends
%   otherwise: on the budget or MaxGenerations (EXITFLAG 0), FitnessLimit
%   (5), an output or plot function (-1) or MaxTime (-5). Without
%   JOB.handover the lane is its first search.
%
%   With the policy's narrowing below 1, each new search searches the
%   bounds of the one before shrunk by that factor around the lane's best
%   design so far, within the user's bounds.
%
%   This is the entry that run_restarts hands to other processes: JOB
%   holds plain data and the objective's handle only, and a lane runs
%   wholly in one process.

policy = job.policy;
opts = job.opts;
table = any(strcmp(opts.Display, {'iter', 'diagnose'}));
if table && opts.Restarts > 1
  fprintf('\nRestart %d of %d (seed %d)\n', job.lane, opts.Restarts, ...
          seed_of(opts, job.lane, 1));
end
problem = job.problem;
population = opts.PopulationSize;
generations = job.generations;
spent = 0;
runs = [];
while true
  k = numel(runs) + 1;
  search = struct('problem', problem, 'opts', opts, ...
                  'seed', seed_of(opts, job.lane, k), ...
                  'lane', job.lane, 'search', k, ...
                  'logDir', search_folder(job.logDir, k), ...
                  'keepLogs', job.keepLogs, 'live', job.live, ...
                  'before', spent, 'header', k == 1);
  search.opts.PopulationSize = population;
  search.opts.MaxGenerations = generations;
  search.opts.MaxStallGenerations = stall_window(job, population);
  search.opts.MaxTime = time_left(job.deadline);
  run = run_search(search);
  runs = [runs, run]; %#ok<AGROW>
  spent = spent + run.funccount;
  lane = struct('runs', runs, 'exitflag', run.exitflag);
  if ~job.handover || run.exitflag ~= 1
    return;
  end
  lane.exitflag = 0;
  if time_left(job.deadline) <= 0
    lane.exitflag = -5;
    return;
  end
  [population, generations] = next_size(policy, opts.PopulationSize, ...
                                        population, job.budget - spent, ...
                                        job.maxGenerations);
  if population == 0
    return;
  end
  if policy.narrowing < 1
    order = rank_order([runs.fval], [runs.violation]);
    problem = narrowed(problem, job.problem, runs(order(1)).x, policy.narrowing);
  end
  if table
    fprintf(['\nSearch %d (seed %d, population %d) after %s evaluations: ', ...
             'the previous one stalled\n'], k + 1, ...
            seed_of(opts, job.lane, k + 1), population, with_thousands(spent));
  end
end
end

% Under a budget the default stall window grows with the lane's budget: a
% search often leaves a long plateau for a better basin, and one that
% restarts too soon spends its budget on beginnings.
function generations = stall_window(job, population)
generations = job.opts.MaxStallGenerations;
if job.scaleStall && isfinite(job.budget)
  generations = max(generations, ...
                    ceil(job.policy.stall_share * job.budget / population));
end
end

function seed = seed_of(opts, lane, k)
max_seed = double(intmax('int32')) - 1;
seed = mod(opts.Seed - 1 + opts.Restarts * (k - 1) + lane - 1, max_seed) + 1;
end

% The first search writes where the lane does, as a single search always
% has; later ones each into a subfolder of their own.
function folder = search_folder(lane_folder, k)
folder = lane_folder;
if k > 1
  folder = fullfile(lane_folder, sprintf('search%d', k));
end
end

% The population and generations of the next search with LEFT evaluations
% left: grown, but so that it still gets some generations, never below the
% user's size; population 0 when even that size does not fit two
% generations.
function [population, generations] = next_size(policy, user_size, previous, left, max_generations)
generations = 0;
population = 0;
if left < 2 * user_size
  return;
end
population = min(previous * policy.growth, user_size * policy.max_growth);
population = min(population, floor(left / (policy.min_generations + 1)));
% The module's largest population.
population = max(min(round(population), 1e6), user_size);
generations = min(max_generations, floor(left / population) - 1);
end

% The bounds of CURRENT shrunk by FACTOR around CENTRE, within the user's
% bounds of ORIGINAL; integer bounds stay whole, and a searched variable
% keeps two values at least.
function problem = narrowed(current, original, centre, factor)
problem = current;
searched = ~original.fixed;
half = factor * (current.ub - current.lb) / 2;
lb = max(original.lb, centre - half);
ub = min(original.ub, centre + half);
integer = original.integer;
lb(integer) = floor(lb(integer));
ub(integer) = ceil(ub(integer));
collapsed = searched & integer & ub <= lb;
ub(collapsed) = min(original.ub(collapsed), lb(collapsed) + 1);
lb(collapsed) = ub(collapsed) - 1;
problem.lb(searched) = lb(searched);
problem.ub(searched) = ub(searched);
problem.inv_span(searched) = 1 ./ (problem.ub(searched) - problem.lb(searched));
end

function text = with_thousands(n)
text = sprintf('%d', n);
for at = numel(text) - 3:-3:1
  text = [text(1:at), ',', text(at + 1:end)];
end
end
