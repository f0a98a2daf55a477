## bench_quality ()
## bench_quality ("quick")
## bench_quality (NAME, VALUE, ...)
## bench_quality ("quick", NAME, VALUE, ...)
## RESULT = bench_quality (...)
##
## How close zorvex_minimize comes to the known optimum of public test
## problems (quality_problems: continuous, integer, mixed and constrained)
## for a given number of evaluations, beside NLopt's ESCH and ISRES
## (octave-nlopt) and Octave's ga (octave-ga) where those are installed.
## Every optimiser calls the same counting objective (quality_count);
## integer variables go through IntCon for zorvex and are rounded inside
## the objective, and in the returned design, for the others.  Constraints
## go to zorvex_minimize as its options Aineq, bineq, Aeq, beq, Nonlcon with
## ConstraintTolerance 1e-6 (or, where it refuses them, zorvex too gets the
## penalised score; the header says which), to ISRES as NLopt's constraint
## functions with the tolerance 1e-6, and ESCH and ga minimise the
## penalised score (the cost plus 1e5 times the summed violations).
##
## For each problem, budget and optimiser it runs one search per seed and
## reports the median and the worst distance to the optimum (fval - f*,
## fval being the cost of the returned design), an answer that breaks a
## constraint by more than 1e-6 marked '!' and ranked after every one that
## does not (see quality_summary), the median evaluations spent and the
## median seconds.  It prints the tables of quality_table and writes them
## to OUTPUT.txt, the summary to OUTPUT.csv and every run, with the largest
## constraint residual of its answer (quality_violation), to
## OUTPUT-runs.csv, in the current folder.
##
## "quick" runs seed 1 at the budget 12500 only (about two minutes);
## without it seeds 1 to 5 at the budgets 12500 and 50000 (`make
## benchmark-quality`, about an hour, two thirds of it inside ga).
## Options, by name:
##   Problems       cell array of problem names (default all; see
##                  quality_problems), or "constrained" for those with
##                  constraints
##   Budgets        evaluations per search (default [12500 50000])
##   Seeds          seeds, one search each (default 1:5)
##   Optimizers     cell array among "zorvex", "zorvex_batch" (zorvex_minimize
##                  with UseVectorized true: batch mode), "esch", "isres",
##                  "ga" (default "zorvex", "esch", "isres", "ga")
##   ZorvexOptions  cell array of name/value pairs for zorvex_minimize, e.g.
##                  {"PopulationSize", 20, "MutationRate", 0.03,
##                  "BlendCrossover", "Real"} or {"MaxStallGenerations",
##                  Inf}; zorvex_minimize otherwise runs with its defaults,
##                  its stall rule included (default {})
##   ZorvexBudget   how the budget limits zorvex_minimize: "auto" (default),
##                  "generations" or "evaluations" (see quality_run_zorvex)
##   ZorvexConstraints  how zorvex_minimize gets the constraints: "auto"
##                  (default: as options where it accepts them, else the
##                  penalised score), "options" or "penalty"
##   GaPopulation   population size of ga (default 50, zorvex_minimize's former
##                  default; ga's own is 20, slower per evaluation here)
##   Output         base name of the files written (default
##                  "benchmark-quality")
##   Label          a line printed above the tables, e.g. the setting tried
## RESULT holds the fields rows (quality_summary), runs, optimizers, text
## and files.
##
## Example: compare a setting of zorvex alone on the 10-variable problems,
##   bench_quality ("quick", "Optimizers", {"zorvex"},
##                  "ZorvexOptions", {"PopulationSize", 20},
##                  "Output", "pop20", "Label", "PopulationSize 20")

function result = bench_quality (varargin)
  here = fileparts (mfilename ("fullpath"));
  addpath (here);

  settings = parse_arguments (varargin);
  problems = quality_problems (settings.problems);
  optimizers = quality_optimizers (settings.optimizers, settings);
  names = {optimizers.name};

  header = describe (settings, optimizers);
  printf ("%s\n", header);
  fflush (stdout);

  runs = struct ("problem", {}, "budget", {}, "optimizer", {}, "seed", {}, ...
                 "fval", {}, "distance", {}, "violation", {}, ...
                 "evaluations", {}, "seconds", {});
  for p = problems
    for budget = settings.budgets
      for o = optimizers([optimizers.available])
        these = arrayfun (@(seed) run_one (p, budget, o, seed), ...
                          settings.seeds);
        runs = [runs, these];
        row = quality_summary (these, {o.name});
        printf ("%-18s %7d %-7s median %10.3e%s worst %10.3e%s %6.1fs%s\n", ...
                p.name, budget, o.name, row.median, ...
                flag (row.median_infeasible), row.worst, ...
                flag (row.worst_infeasible), sum ([these.seconds]), ...
                infeasible_note (row));
        fflush (stdout);
      endfor
    endfor
  endfor

  rows = quality_summary (runs, names);
  text = [header, "\n", quality_table(rows, names)];
  printf ("\n%s", quality_table (rows, names));

  files = strcat (settings.output, {".txt", ".csv", "-runs.csv"});
  write_text (files{1}, text);
  write_summary (files{2}, rows, names);
  write_runs (files{3}, runs);
  printf ("\nWritten: %s\n", strjoin (fullfile (pwd, files), ", "));

  if (nargout > 0)
    result = struct ("rows", rows, "runs", runs, "optimizers", {names}, ...
                     "text", text, "files", {files});
  endif
endfunction

function run = run_one (problem, budget, optimizer, seed)
  quality_count ("reset", problem, optimizer.objective);
  fval = NaN;
  violation = NaN;
  tic;
  try
    x = optimizer.run (problem, budget, seed);
    x = quality_design (problem, reshape (x, size (problem.lb)));
    fval = problem.fun (x);
    violation = quality_violation (problem, x);
  catch err
    warning ("bench_quality:runFailed", "%s on %s, seed %d: %s", ...
             optimizer.name, problem.name, seed, err.message);
  end_try_catch
  seconds = toc;
  run = struct ("problem", problem.name, "budget", budget, ...
                "optimizer", optimizer.name, "seed", seed, "fval", fval, ...
                "distance", fval - problem.fstar, "violation", violation, ...
                "evaluations", quality_count ("count"), "seconds", seconds);
endfunction

function s = flag (infeasible)
  s = merge (infeasible, "! ", "  ");
endfunction

function s = infeasible_note (row)
  s = "";
  if (row.infeasible > 0)
    s = sprintf ("  (%d of %d infeasible)", row.infeasible, row.runs);
  endif
endfunction

function settings = parse_arguments (args)
  settings = struct ("problems", {{}}, "budgets", [12500 50000], ...
                     "seeds", 1:5, ...
                     "optimizers", {{"zorvex", "esch", "isres", "ga"}}, ...
                     "zorvex_options", {{}}, "zorvex_limit", "auto", ...
                     "zorvex_constraints", "auto", ...
                     "ga_population", 50, "output", "benchmark-quality", ...
                     "label", "", "mode", "full");
  if (! isempty (args) && any (strcmpi (args{1}, {"quick", "full"})))
    settings.mode = lower (args{1});
    args = args(2:end);
  endif
  if (strcmp (settings.mode, "quick"))
    settings.budgets = 12500;
    settings.seeds = 1;
  endif
  if (mod (numel (args), 2) != 0
      || ! all (cellfun (@ischar, args(1:2:end))))
    error ("bench_quality:badArguments",
           "bench_quality: arguments must be name/value pairs (see help bench_quality)");
  endif
  fields = struct ("problems", "problems", "budgets", "budgets", ...
                   "seeds", "seeds", "optimizers", "optimizers", ...
                   "zorvexoptions", "zorvex_options", ...
                   "zorvexbudget", "zorvex_limit", ...
                   "zorvexconstraints", "zorvex_constraints", ...
                   "gapopulation", "ga_population", "output", "output", ...
                   "label", "label");
  for k = 1:2:numel (args)
    name = lower (args{k});
    if (! isfield (fields, name))
      error ("bench_quality:unknownOption",
             "bench_quality: unknown option '%s' (see help bench_quality)",
             args{k});
    endif
    settings.(fields.(name)) = args{k + 1};
  endfor
  if (isempty (settings.problems))
    settings.problems = {quality_problems().name};
  elseif (strcmp (settings.problems, "constrained"))
    settings.problems = constrained_problems ();
  endif
  if (ischar (settings.problems))
    settings.problems = {settings.problems};
  endif
  if (ischar (settings.optimizers))
    settings.optimizers = {settings.optimizers};
  endif
endfunction

function names = constrained_problems ()
  p = quality_problems ();
  names = {p(quality_has_constraints (p)).name};
endfunction

function text = describe (settings, optimizers)
  lines = {sprintf("zorvex quality benchmark, %s, Octave %s", ...
                   datestr (now (), "yyyy-mm-dd HH:MM"), OCTAVE_VERSION)};
  if (! isempty (settings.label))
    lines{end+1} = settings.label;
  endif
  lines{end+1} = sprintf ("budgets %s; seeds %s", ...
                          mat2str (settings.budgets), mat2str (settings.seeds));
  lines{end+1} = sprintf ("zorvex_minimize options: %s (budget by %s)", ...
                          options_text (settings.zorvex_options), ...
                          settings.zorvex_limit);
  lines{end+1} = sprintf ("ga: PopulationSize %d", settings.ga_population);
  for o = optimizers([optimizers.available])
    lines{end+1} = sprintf ("constraints, %s: %s", o.name, o.constraints);
  endfor
  for o = optimizers(! [optimizers.available])
    lines{end+1} = sprintf ("skipped %s: %s", o.name, o.note);
  endfor
  if (any (ismember ({"esch", "isres"}, {optimizers([optimizers.available]).name})))
    lines{end+1} = "NLopt runs are seeded from the clock (nlopt_optimize has no seed): not repeatable";
  endif
  text = [strjoin(lines, "\n"), "\n"];
endfunction

function s = options_text (pairs)
  if (isempty (pairs))
    s = "defaults";
    return;
  endif
  parts = cell (1, numel (pairs) / 2);
  for k = 1:2:numel (pairs)
    value = pairs{k + 1};
    if (! ischar (value))
      value = mat2str (value);
    endif
    parts{(k + 1) / 2} = sprintf ("%s %s", pairs{k}, value);
  endfor
  s = strjoin (parts, ", ");
endfunction

function write_text (file, text)
  fid = open_file (file);
  fputs (fid, text);
  fclose (fid);
endfunction

function write_summary (file, rows, names)
  fid = open_file (file);
  fprintf (fid, "problem,budget,optimizer,median,worst,median_evaluations,median_seconds,runs,best,infeasible,median_infeasible,worst_infeasible\n");
  for r = rows
    for k = find (r.runs > 0)
      fprintf (fid, "%s,%d,%s,%.10g,%.10g,%g,%.4f,%d,%d,%d,%d,%d\n", ...
               r.problem, r.budget, names{k}, r.median(k), r.worst(k), ...
               r.evaluations(k), r.seconds(k), r.runs(k), r.best(k), ...
               r.infeasible(k), r.median_infeasible(k), ...
               r.worst_infeasible(k));
    endfor
  endfor
  fclose (fid);
endfunction

function write_runs (file, runs)
  fid = open_file (file);
  fprintf (fid, "problem,budget,optimizer,seed,fval,distance,evaluations,seconds,violation\n");
  for r = runs
    fprintf (fid, "%s,%d,%s,%d,%.12g,%.10g,%d,%.4f,%.6g\n", r.problem, ...
             r.budget, r.optimizer, r.seed, r.fval, r.distance, ...
             r.evaluations, r.seconds, r.violation);
  endfor
  fclose (fid);
endfunction

function fid = open_file (file)
  fid = fopen (file, "w");
  if (fid < 0)
    error ("bench_quality:cannotWrite", "bench_quality: cannot write %s", file);
  endif
endfunction
