## ROWS = quality_summary (RUNS, OPTIMIZERS)
##
## Sums up the runs of the quality benchmark (a structure array with the
## fields problem, budget, optimizer, distance, evaluations and seconds, one
## element per run) into one element per problem and budget, in the order
## they first appear: problem, budget, and per optimiser of the cell array
## OPTIMIZERS (columns in that order) the median and the worst (largest)
## distance to the optimum over the seeds, the median evaluations and
## seconds, the number of runs, and best, true where the median distance is
## the row's smallest (every optimiser within 1e-12 of it, ties included).
## An optimiser without runs in a row gets NaN and is never best; a failed
## run (distance NaN) makes its median and worst NaN.

function rows = quality_summary (runs, optimizers)
  keys = strcat ({runs.problem}, "@", arrayfun (@num2str, [runs.budget], ...
                                               "UniformOutput", false));
  [~, first] = unique (keys, "first");
  first = sort (first);
  m = numel (optimizers);
  rows = struct ("problem", {}, "budget", {}, "median", {}, "worst", {}, ...
                 "evaluations", {}, "seconds", {}, "runs", {}, "best", {});
  for r = 1:numel (first)
    in_row = strcmp (keys, keys{first(r)});
    row = struct ("problem", runs(first(r)).problem, ...
                  "budget", runs(first(r)).budget, ...
                  "median", NaN (1, m), "worst", NaN (1, m), ...
                  "evaluations", NaN (1, m), "seconds", NaN (1, m), ...
                  "runs", zeros (1, m), "best", false (1, m));
    for k = 1:m
      these = runs(in_row & strcmp ({runs.optimizer}, optimizers{k}));
      if (isempty (these))
        continue;
      endif
      d = [these.distance];
      row.runs(k) = numel (these);
      row.median(k) = median (d);
      row.worst(k) = max (d);
      if (any (isnan (d)))
        row.median(k) = NaN;
        row.worst(k) = NaN;
      endif
      row.evaluations(k) = median ([these.evaluations]);
      row.seconds(k) = median ([these.seconds]);
    endfor
    smallest = min (row.median);
    if (! isnan (smallest))
      row.best = row.median <= smallest + 1e-12 * max (1, abs (smallest));
    endif
    rows(r) = row;
  endfor
endfunction
