## OPTIMIZERS = quality_optimizers (NAMES, SETTINGS)
##
## The optimisers of the quality benchmark named in the cell array NAMES
## ("zorvex", "zorvex_batch", "esch", "isres", "ga"), as a structure array
## with the fields name, available, note (why it is skipped, when it is),
## run, a handle called as X = run (PROBLEM, BUDGET, SEED), objective, the
## field of the problem that quality_count must count for it ("fun" when it
## takes the constraints itself, "penalised" when it does not), and
## constraints, how it treats them, in words.  SETTINGS holds
## zorvex_options, zorvex_limit and zorvex_constraints (see
## quality_run_zorvex; zorvex_constraints "auto" takes "options" when
## zorvex_minimize accepts them, else "penalty", and says so in the field
## constraints) and ga_population (see quality_run_ga).  "zorvex_batch" is
## "zorvex" with UseVectorized true (batch mode: a generation's children
## scored in one call).  ESCH and ga get the penalised score, ISRES NLopt's
## own constraint functions.  The peers are used only where their Debian
## package is installed: nlopt_optimize (octave-nlopt) and the package ga
## (octave-ga); nothing is installed here.

function optimizers = quality_optimizers (names, settings)
  optimizers = struct ("name", {}, "available", {}, "note", {}, "run", {}, ...
                       "objective", {}, "constraints", {});
  for k = 1:numel (names)
    optimizers(k) = optimizer (lower (names{k}), settings);
  endfor
endfunction

function o = optimizer (name, settings)
  o = struct ("name", name, "available", true, "note", "", "run", [], ...
              "objective", "penalised", "constraints", "penalised score");
  switch (name)
    case {"zorvex", "zorvex_batch"}
      o.available = exist ("zorvex_minimize") == 2 && exist ("zorvex") == 3;
      o.note = "zorvex_minimize or zorvex.mex is not on the path";
      if (o.available)
        if (strcmp (name, "zorvex_batch"))
          settings.zorvex_options = [settings.zorvex_options, ...
                                     {"UseVectorized", true}];
        endif
        o = zorvex_constraints (o, settings);
      endif
    case {"esch", "isres"}
      o.available = has_nlopt ();
      o.note = "nlopt_optimize not found (Debian package octave-nlopt)";
      constrained = strcmp (name, "isres");
      if (constrained)
        o.objective = "fun";
        o.constraints = "NLopt's constraint functions, tolerance 1e-6";
      endif
      if (o.available)
        algorithm = feval (["NLOPT_GN_", upper(name)]);
        o.run = @(p, budget, seed) quality_run_nlopt (p, budget, seed, ...
                                                      algorithm, constrained);
      endif
    case "ga"
      o.available = has_ga ();
      o.note = "Octave package ga not installed (Debian package octave-ga)";
      o.run = @(p, budget, seed) quality_run_ga (p, budget, seed, ...
                                                 settings.ga_population);
    otherwise
      error ("quality_optimizers:unknownOptimizer",
             "quality_optimizers: unknown optimiser '%s' (zorvex, zorvex_batch, esch, isres, ga)",
             name);
  endswitch
  if (o.available)
    o.note = "";
  endif
endfunction

function o = zorvex_constraints (o, settings)
  mode = settings.zorvex_constraints;
  accepted = quality_zorvex_facts ().constraints;
  switch (mode)
    case "auto"
      mode = merge (accepted, "options", "penalty");
      if (! accepted)
        o.constraints = "penalised score: zorvex_minimize refuses the constraint options";
      endif
    case "options"
      if (! accepted)
        error ("quality_optimizers:noConstraintOptions",
               "quality_optimizers: zorvex_minimize refuses the constraint options (Aineq, Nonlcon, ConstraintTolerance, ...)");
      endif
    case "penalty"
    otherwise
      error ("quality_optimizers:badConstraints",
             "quality_optimizers: ZorvexConstraints must be 'auto', 'options' or 'penalty'");
  endswitch
  if (strcmp (mode, "options"))
    o.objective = "fun";
    o.constraints = "zorvex_minimize's constraint options, ConstraintTolerance 1e-6";
  endif
  o.run = @(p, budget, seed) quality_run_zorvex (p, budget, seed, ...
            settings.zorvex_options, settings.zorvex_limit, mode);
endfunction

## Debian installs nlopt_optimize on Octave's site path; elsewhere it may
## come as the package nlopt.
function ok = has_nlopt ()
  if (exist ("nlopt_optimize") != 3)
    installed = pkg ("list", "nlopt");
    if (! isempty (installed))
      pkg load nlopt;
    endif
  endif
  ok = exist ("nlopt_optimize") == 3;
endfunction

function ok = has_ga ()
  installed = pkg ("list", "ga");
  if (! isempty (installed))
    pkg load ga;
  endif
  ok = ! isempty (installed) && exist ("gaoptimset") == 2;
endfunction
