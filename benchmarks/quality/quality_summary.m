## ROWS = quality_summary (RUNS, OPTIMIZERS)
##
## Sums up the runs of the quality benchmark (a structure array with the
## fields problem, budget, optimizer, distance, violation, evaluations and
## seconds, one element per run) into one element per problem and budget,
## in the order they first appear: problem, budget, and per optimiser of
## the cell array OPTIMIZERS (columns in that order) the median and the
## worst distance to the optimum over the seeds, the median evaluations and
## seconds, the number of runs, infeasible, the number of answers that
## break a constraint by more than 1e-6 (violation > 1e-6, or NaN; a
## failed run, distance NaN, is not counted), and
## best, true where the median is feasible and the row's smallest among
## the feasible ones (every optimiser within 1e-12 of it, ties included).
##
## An infeasible answer ranks after every feasible one, as the search
## ranks designs: the runs are ordered feasible ones first by distance,
## then infeasible ones by violation (ties by distance).  The median is the
## middle run of that order (of an even number, the mean of the two middle
## distances when both are feasible, else the later one of the two), the
## worst the last; median_infeasible and worst_infeasible tell whether
## those answers are infeasible.  An optimiser without runs in a row gets
## NaN and is never best; a failed run (distance NaN) makes its median and
## worst NaN.

function rows = quality_summary (runs, optimizers)
  keys = strcat ({runs.problem}, "@", arrayfun (@num2str, [runs.budget], ...
                                               "UniformOutput", false));
  [~, first] = unique (keys, "first");
  first = sort (first);
  m = numel (optimizers);
  rows = struct ("problem", {}, "budget", {}, "median", {}, "worst", {}, ...
                 "evaluations", {}, "seconds", {}, "runs", {}, ...
                 "infeasible", {}, "median_infeasible", {}, ...
                 "worst_infeasible", {}, "best", {});
  for r = 1:numel (first)
    in_row = strcmp (keys, keys{first(r)});
    row = struct ("problem", runs(first(r)).problem, ...
                  "budget", runs(first(r)).budget, ...
                  "median", NaN (1, m), "worst", NaN (1, m), ...
                  "evaluations", NaN (1, m), "seconds", NaN (1, m), ...
                  "runs", zeros (1, m), "infeasible", zeros (1, m), ...
                  "median_infeasible", false (1, m), ...
                  "worst_infeasible", false (1, m), "best", false (1, m));
    for k = 1:m
      these = runs(in_row & strcmp ({runs.optimizer}, optimizers{k}));
      if (isempty (these))
        continue;
      endif
      [d, infeasible] = ranked (these);
      row.runs(k) = numel (these);
      row.infeasible(k) = sum (infeasible);
      row.evaluations(k) = median ([these.evaluations]);
      row.seconds(k) = median ([these.seconds]);
      if (any (isnan (d)))
        continue;
      endif
      [row.median(k), row.median_infeasible(k)] = middle (d, infeasible);
      row.worst(k) = d(end);
      row.worst_infeasible(k) = infeasible(end);
    endfor
    feasible = row.median;
    feasible(row.median_infeasible) = NaN;
    smallest = min (feasible);
    if (! isnan (smallest))
      row.best = feasible <= smallest + 1e-12 * max (1, abs (smallest));
    endif
    rows(r) = row;
  endfor
endfunction

## The distances and infeasibility of the runs, best answer first.
function [d, infeasible] = ranked (runs)
  d = [runs.distance](:);
  v = [runs.violation](:);
  infeasible = ! (v <= 1e-6) & ! isnan (d);
  v(! infeasible) = 0;
  v(isnan (v)) = Inf;
  [~, order] = sortrows ([infeasible, v, d]);
  d = d(order);
  infeasible = infeasible(order);
endfunction

function [value, infeasible] = middle (d, infeasible_runs)
  n = numel (d);
  later = floor (n / 2) + 1;
  value = d(later);
  infeasible = infeasible_runs(later);
  if (mod (n, 2) == 0 && ! any (infeasible_runs(later - 1:later)))
    value = (d(later - 1) + d(later)) / 2;
  endif
endfunction
