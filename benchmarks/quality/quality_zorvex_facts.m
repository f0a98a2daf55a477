## FACTS = quality_zorvex_facts ()
##
## What the zorvex_minimize on the path offers the quality benchmark, found
## once by tiny searches and kept: FACTS.evaluations, whether it knows
## MaxFunctionEvaluations; FACTS.constraints, whether it takes the
## constraint options Aineq, bineq, Aeq, beq, Nonlcon and
## ConstraintTolerance; FACTS.population, its default population size.  An
## option it refuses raises zorvex_minimize:unknownOption; any other error
## is passed on.  clear quality_zorvex_facts asks again.

function facts = quality_zorvex_facts ()
  persistent known;
  if (isempty (known))
    f = @(x) x ^ 2;
    tiny = {"PopulationSize", 4, "MaxGenerations", 1, "Display", "off", ...
            "Seed", 1};
    known.evaluations = accepts (f, [{"MaxFunctionEvaluations", 1000}, tiny]);
    known.constraints = accepts (f, [{"Aineq", 1, "bineq", 0.8, ...
                                      "Aeq", 1, "beq", 0.5, ...
                                      "Nonlcon", @(x) deal (x - 0.9, []), ...
                                      "ConstraintTolerance", 1e-6}, tiny]);
    [~, ~, ~, output] = zorvex_minimize (f, 0, 1, tiny{3:end});
    known.population = output.options.PopulationSize;
  endif
  facts = known;
endfunction

function yes = accepts (f, options)
  try
    zorvex_minimize (f, 0, 1, options{:});
    yes = true;
  catch err
    if (! strcmp (err.identifier, "zorvex_minimize:unknownOption"))
      rethrow (err);
    endif
    yes = false;
  end_try_catch
endfunction
