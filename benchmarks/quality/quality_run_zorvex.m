## X = quality_run_zorvex (PROBLEM, BUDGET, SEED, EXTRA, LIMIT, CONSTRAINTS)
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
## PROBLEM's constraints reach the search as CONSTRAINTS says:
##   "options"      as the options Aineq, bineq, Aeq, beq and Nonlcon
##                  (those it has) with ConstraintTolerance 1e-6; quality_count
##                  must count PROBLEM.fun;
##   "penalty"      not at all: quality_count must count PROBLEM.penalised.
## With UseVectorized true (or "on") in EXTRA, the search scores a matrix
## of designs, one a row, per call (quality_count takes them), and
## PROBLEM.nonlcon reaches it through quality_nonlcon_rows.

function x = quality_run_zorvex (problem, budget, seed, extra, limit, constraints)
  facts = quality_zorvex_facts ();
  population = option_value (extra, "PopulationSize", facts.population);
  if (strcmp (limit, "auto"))
    if (facts.evaluations)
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
  switch (constraints)
    case "options"
      vectorized = is_on (option_value (extra, "UseVectorized", false));
      options = [options, constraint_options(problem, vectorized)];
    case "penalty"
    otherwise
      error ("quality_run_zorvex:badConstraints",
             "quality_run_zorvex: CONSTRAINTS must be 'options' or 'penalty'");
  endswitch
  x = zorvex_minimize (@quality_count, problem.lb, problem.ub, options{:});
endfunction

function options = constraint_options (problem, vectorized)
  options = {};
  names = {"Aineq", "bineq", "Aeq", "beq"};
  for k = 1:numel (names)
    if (! isempty (problem.(names{k})))
      options = [options, names(k), {problem.(names{k})}];
    endif
  endfor
  if (! isempty (problem.nonlcon))
    nonlcon = problem.nonlcon;
    if (vectorized)
      nonlcon = @(x) quality_nonlcon_rows (problem.nonlcon, x);
    endif
    options = [options, {"Nonlcon", nonlcon}];
  endif
  if (! isempty (options))
    options = [options, {"ConstraintTolerance", 1e-6}];
  endif
endfunction

function value = option_value (pairs, name, default)
  value = default;
  k = find (strcmpi (pairs(1:2:end), name), 1, "last");
  if (! isempty (k))
    value = pairs{2 * k};
  endif
endfunction

function yes = is_on (value)
  if (ischar (value))
    yes = strcmpi (value, "on");
  else
    yes = ! isempty (value) && logical (value);
  endif
endfunction
