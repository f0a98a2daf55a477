## X = quality_run_ga (PROBLEM, BUDGET, SEED, POPULATION)
##
## One search of Octave's ga (package ga) on quality_count (reset
## beforehand), with PROBLEM's bounds, POPULATION designs a generation and
## floor (BUDGET / POPULATION) - 1 generations (ga evaluates the initial
## population, then one population per generation, plus one call of its
## own), the initial population drawn in the bounds (PopInitRange; ga's
## default range is not the bounds), its other options at their defaults,
## and rand and randn seeded with SEED.  ga is asked for a population at a
## time (Vectorized), which spares it a call per design.  ga has no integer
## variables and may step outside the bounds: every design goes through
## quality_design before quality_count, and the caller scores X likewise.
## ga gets no constraints: quality_count must count PROBLEM.penalised.

function x = quality_run_ga (problem, budget, seed, population)
  rand ("state", seed);
  randn ("state", seed);
  options = gaoptimset ("PopulationSize", population, ...
                        "Generations", floor (budget / population) - 1, ...
                        "PopInitRange", [problem.lb; problem.ub], ...
                        "Vectorized", "on");
  f = @(x) quality_count (quality_design (problem, x));
  x = ga (f, numel (problem.lb), [], [], [], [], problem.lb, problem.ub, ...
          [], options);
endfunction
