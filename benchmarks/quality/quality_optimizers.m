## OPTIMIZERS = quality_optimizers (NAMES, SETTINGS)
##
## The optimisers of the quality benchmark named in the cell array NAMES
## ("zorvex", "esch", "isres", "ga"), as a structure array with the fields
## name, available, note (why it is skipped, when it is) and run, a handle
## called as X = run (PROBLEM, BUDGET, SEED).  SETTINGS holds
## zorvex_options and zorvex_limit (see quality_run_zorvex) and
## ga_population (see quality_run_ga).  The peers are used only where
## their Debian package is installed: nlopt_optimize (octave-nlopt) and the
## package ga (octave-ga); nothing is installed here.

function optimizers = quality_optimizers (names, settings)
  optimizers = struct ("name", {}, "available", {}, "note", {}, "run", {});
  for k = 1:numel (names)
    optimizers(k) = optimizer (lower (names{k}), settings);
  endfor
endfunction

function o = optimizer (name, settings)
  o = struct ("name", name, "available", true, "note", "", "run", []);
  switch (name)
    case "zorvex"
      o.available = exist ("zorvex_minimize") == 2 && exist ("zorvex") == 3;
      o.note = "zorvex_minimize or zorvex.mex is not on the path";
      o.run = @(p, budget, seed) quality_run_zorvex (p, budget, seed, ...
                settings.zorvex_options, settings.zorvex_limit);
    case {"esch", "isres"}
      o.available = has_nlopt ();
      o.note = "nlopt_optimize not found (Debian package octave-nlopt)";
      if (o.available)
        algorithm = feval (["NLOPT_GN_", upper(name)]);
        o.run = @(p, budget, seed) quality_run_nlopt (p, budget, seed, ...
                                                      algorithm);
      endif
    case "ga"
      o.available = has_ga ();
      o.note = "Octave package ga not installed (Debian package octave-ga)";
      o.run = @(p, budget, seed) quality_run_ga (p, budget, seed, ...
                                                 settings.ga_population);
    otherwise
      error ("quality_optimizers:unknownOptimizer",
             "quality_optimizers: unknown optimiser '%s' (zorvex, esch, isres, ga)",
             name);
  endswitch
  if (o.available)
    o.note = "";
  endif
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
