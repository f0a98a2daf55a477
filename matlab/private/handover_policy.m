function policy = handover_policy()
%HANDOVER_POLICY  What a new search starts from when a stalled one hands over.
%   POLICY = HANDOVER_POLICY() returns the constants that shape the
%   searches after the first of a lane (see run_lane) and the local
%   finish over their results (see local_finish):
%     growth          the population of each new search is this many times
%                     the previous one's (1 keeps the size, 2 doubles it);
%     min_generations a grown population still leaves the new search this
%                     many generations of what is left of the budget;
%     max_growth      a population never grows past this many times the
%                     user's PopulationSize (a time limit alone bounds no
%                     evaluations);
%     narrowing       each new search searches the bounds of the previous
%                     one shrunk by this factor around the best design so
%                     far (1 keeps the user's bounds);
%     stall_share     under a budget, a search hands over when its best
%                     score has stalled for MaxStallGenerations generations
%                     or, unless the caller set MaxStallGenerations, for
%                     the generations that this share of the lane's budget
%                     affords, whichever is more;
%     basins          how many distinct basins the local finish polishes;
%     basin_distance  two designs lie in distinct basins when they differ
%                     by more than this, searched variables scaled to their
%                     bounds (largest difference).
%
%   These are chosen by measurement on the quality benchmark; this is the
%   one place that sets them.

policy = struct('growth', 2, 'min_generations', 10, 'max_growth', 32, ...
                'narrowing', 1, 'stall_share', 0.5, 'basins', 3, 'basin_distance', 0.05);
end
