## TEXT = quality_merge (OUTPUT, RUNS_FILE, ...)
##
## One table of the quality benchmark from the runs files (OUTPUT-runs.csv)
## of several calls of bench_quality, for instance the peers run once and
## zorvex_minimize run again with other settings: the peers' results do not
## change with zorvex's settings, and they take most of the full run's time.
## Where a file holds runs of a problem, budget and optimiser that an
## earlier file holds too, its runs replace the earlier ones: a later file
## can redo part of an earlier one.  Prints the tables of quality_table for
## every optimiser found, in the order of the files, and writes them to
## OUTPUT.txt in the current folder.
##
## Files written before the runs recorded the answer's constraint violation
## still serve for the problems without constraints (violation 0); their
## runs of a problem with constraints scored the penalised cost and are
## left out, with the warning quality_merge:penalisedRuns, unless a later
## file replaces them.
##
## Example:
##   bench_quality ("Optimizers", {"esch", "isres", "ga"}, "Output", "peers");
##   bench_quality ("Optimizers", {"zorvex"}, "Output", "zorvex");
##   quality_merge ("benchmark-quality", "zorvex-runs.csv", "peers-runs.csv");

function text = quality_merge (output, varargin)
  if (nargin < 2 || ! ischar (output))
    print_usage ();
  endif
  runs = struct ("problem", {}, "budget", {}, "optimizer", {}, "seed", {}, ...
                 "fval", {}, "distance", {}, "violation", {}, ...
                 "evaluations", {}, "seconds", {});
  recorded = false (1, 0);
  for k = 1:numel (varargin)
    [more, more_recorded] = read_runs (varargin{k});
    replaced = ismember (group_keys (runs), group_keys (more));
    runs(replaced) = [];
    recorded(replaced) = [];
    runs = [runs, more];
    recorded = [recorded, more_recorded];
  endfor
  runs = drop_penalised (runs, recorded);
  [~, first] = unique ({runs.optimizer}, "first");
  optimizers = {runs(sort (first)).optimizer};
  rows = quality_summary (runs, optimizers);
  text = quality_table (rows, optimizers);
  printf ("%s", text);
  fid = fopen ([output ".txt"], "w");
  if (fid < 0)
    error ("quality_merge:cannotWrite", "quality_merge: cannot write %s.txt",
           output);
  endif
  fputs (fid, text);
  fclose (fid);
endfunction

function keys = group_keys (runs)
  keys = strcat ({runs.problem}, "@", ...
                 arrayfun (@num2str, [runs.budget], "UniformOutput", false), ...
                 "@", {runs.optimizer});
endfunction

function runs = drop_penalised (runs, recorded)
  if (all (recorded))
    return;
  endif
  problems = quality_problems ();
  free = {problems(! quality_has_constraints (problems)).name};
  unconstrained = ismember ({runs.problem}, free);
  [runs(! recorded & unconstrained).violation] = deal (0);
  dropped = ! recorded & ! unconstrained;
  if (any (dropped))
    warning ("quality_merge:penalisedRuns",
             "quality_merge: left out %d runs recorded without their violation on problems with constraints (%s)",
             sum (dropped), strjoin (unique ({runs(dropped).problem}), ", "));
    runs = runs(! dropped);
  endif
endfunction

## RECORDED tells, per run, whether the file gave its violation.
function [runs, recorded] = read_runs (file)
  fid = fopen (file, "r");
  if (fid < 0)
    error ("quality_merge:noFile", "quality_merge: cannot read %s", file);
  endif
  header = fgetl (fid);
  with_violation = any (strcmp (strsplit (header, ","), "violation"));
  format = "%s %f %s %f %f %f %f %f";
  if (with_violation)
    format = [format " %f"];
  endif
  columns = textscan (fid, format, "Delimiter", ",");
  fclose (fid);
  n = numel (columns{1});
  recorded = repmat (with_violation, 1, n);
  violation = NaN (n, 1);
  if (with_violation)
    violation = columns{9};
  endif
  runs = struct ("problem", columns{1}', "budget", num2cell (columns{2}'), ...
                 "optimizer", columns{3}', "seed", num2cell (columns{4}'), ...
                 "fval", num2cell (columns{5}'), ...
                 "distance", num2cell (columns{6}'), ...
                 "violation", num2cell (violation'), ...
                 "evaluations", num2cell (columns{7}'), ...
                 "seconds", num2cell (columns{8}'));
endfunction
