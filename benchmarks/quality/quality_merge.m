## TEXT = quality_merge (OUTPUT, RUNS_FILE, ...)
##
## One table of the quality benchmark from the runs files (OUTPUT-runs.csv)
## of several calls of bench_quality, for instance the peers run once and
## zorvex_minimize run again with other settings: the peers' results do not
## change with zorvex's settings, and they take most of the full run's time.
## Prints the tables of quality_table for every optimiser found, in the
## order of the files, and writes them to OUTPUT.txt in the current folder.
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
                 "fval", {}, "distance", {}, "evaluations", {}, ...
                 "seconds", {});
  for k = 1:numel (varargin)
    runs = [runs, read_runs(varargin{k})];
  endfor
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

function runs = read_runs (file)
  fid = fopen (file, "r");
  if (fid < 0)
    error ("quality_merge:noFile", "quality_merge: cannot read %s", file);
  endif
  fgetl (fid);
  columns = textscan (fid, "%s %f %s %f %f %f %f %f", "Delimiter", ",");
  fclose (fid);
  runs = struct ("problem", columns{1}', "budget", num2cell (columns{2}'), ...
                 "optimizer", columns{3}', "seed", num2cell (columns{4}'), ...
                 "fval", num2cell (columns{5}'), ...
                 "distance", num2cell (columns{6}'), ...
                 "evaluations", num2cell (columns{7}'), ...
                 "seconds", num2cell (columns{8}'));
endfunction
