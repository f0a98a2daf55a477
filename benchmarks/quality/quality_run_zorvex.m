## X = quality_run_zorvex (PROBLEM, BUDGET, SEED, EXTRA, LIMIT)
##
## One search of zorvex_minimize on quality_count (reset beforehand) with
## its default options, its stall rule included, except: Display 'off',
## Seed SEED, IntCon PROBLEM.intcon and the name/value pairs of the cell
## array EXTRA (e.g. {"MaxStallGenerations", Inf} for one search that
## spends the whole budget).  The budget of BUDGET evaluations is set by LIMIT:
##   "generations"  MaxGenerations = floor (BUDGET / PopulationSize) - 1,
##                  the population being evaluated once per generation and
##                  once at the start (plus one check call before the
##                  search);
##   "evaluations"  MaxFunctionEvaluations = BUDGET;
##   "auto"         "evaluations" when zorvex_minimize accepts that option,
##                  else "generations".

function x = quality_run_zorvex (problem, budget, seed, extra, limit)
  [accepts_evaluations, default_population] = front_end_facts ();
  population = option_value (extra, "PopulationSize", default_population);
  if (strcmp (limit, "auto"))
    if (accepts_evaluations)
      limit = "evaluations";
    else
      limit = "generations";
    endif
  endif
  switch (limit)
    case "generations"
      budget_options = {"MaxGenerations", floor(budget / population) - 1};
    case "evaluations"
      ## Enough generations that the evaluation limit is the one that ends it.
      budget_options = {"MaxFunctionEvaluations", budget, ...
                        "MaxGenerations", ceil(budget / population) + 1};
    otherwise
      error ("quality_run_zorvex:badLimit",
             "quality_run_zorvex: LIMIT must be 'auto', 'generations' or 'evaluations'");
  endswitch
  options = [extra, budget_options, ...
             {"Display", "off", "Seed", seed}];
  if (! isempty (problem.intcon))
    options = [options, {"IntCon", problem.intcon}];
  endif
  x = zorvex_minimize (@quality_count, problem.lb, problem.ub, options{:});
endfunction

function value = option_value (pairs, name, default)
  value = default;
  k = find (strcmpi (pairs(1:2:end), name), 1, "last");
  if (! isempty (k))
    value = pairs{2 * k};
  endif
endfunction

## Whether this zorvex_minimize knows MaxFunctionEvaluations, and its
## default population size, from one tiny search.
function [accepts, population] = front_end_facts ()
  persistent facts;
  if (isempty (facts))
    f = @(x) x ^ 2;
    try
      zorvex_minimize (f, 0, 1, "MaxFunctionEvaluations", 1000, "PopulationSize", 4, ...
                       "MaxGenerations", 1, "Display", "off", "Seed", 1);
      facts.accepts = true;
    catch err
      if (! strcmp (err.identifier, "zorvex_minimize:unknownOption"))
        rethrow (err);
      endif
      facts.accepts = false;
    end_try_catch
    [~, ~, ~, output] = zorvex_minimize (f, 0, 1, "MaxGenerations", 1, ...
                                         "Display", "off", "Seed", 1);
    facts.population = output.options.PopulationSize;
  endif
  accepts = facts.accepts;
  population = facts.population;
endfunction
