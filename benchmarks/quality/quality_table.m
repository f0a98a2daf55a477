## TEXT = quality_table (ROWS, OPTIMIZERS)
##
## The two tables of the quality benchmark for the rows of quality_summary,
## one line per problem and budget and one column per optimiser of the cell
## array OPTIMIZERS: first the median / worst distance to the optimum
## (fval - f*), the best feasible median of each line marked with '*', a
## figure whose answer breaks a constraint by more than 1e-6 followed by
## '!', and [k] after them when k answers of the line do; below it a count
## of such answers per optimiser; then the median evaluations / median
## seconds of a run.  An optimiser without runs shows '-'.

function text = quality_table (rows, optimizers)
  width = 27;
  head = sprintf ("%-18s %7s", "problem", "budget");
  for k = 1:numel (optimizers)
    head = [head, sprintf("  %-*s", width, optimizers{k})];
  endfor
  lines = {"fval - f*: median / worst over the seeds (* best feasible median of the line)", ...
           "x! that answer breaks a constraint by more than 1e-6; [k] k answers of the line do", ...
           "an infeasible answer ranks after every feasible one (infeasible ones by their violation)", ...
           head};
  for r = 1:numel (rows)
    line = sprintf ("%-18s %7d", rows(r).problem, rows(r).budget);
    for k = 1:numel (optimizers)
      line = [line, sprintf("  %-*s", width, distance_cell (rows(r), k))];
    endfor
    lines{end+1} = line;
  endfor
  lines{end+1} = infeasible_count (rows, optimizers);
  lines(end+1:end+2) = {"", ...
                        "evaluations / seconds: medians over the seeds"};
  lines{end+1} = head;
  for r = 1:numel (rows)
    line = sprintf ("%-18s %7d", rows(r).problem, rows(r).budget);
    for k = 1:numel (optimizers)
      line = [line, sprintf("  %-*s", width, cost_cell (rows(r), k))];
    endfor
    lines{end+1} = line;
  endfor
  text = [strjoin(lines, "\n"), "\n"];
endfunction

function s = distance_cell (row, k)
  if (row.runs(k) == 0)
    s = " -";
    return;
  endif
  mark = " ";
  if (row.best(k))
    mark = "*";
  endif
  s = sprintf ("%s%.2e%s / %.2e%s", mark, row.median(k), ...
               flag (row.median_infeasible(k)), row.worst(k), ...
               flag (row.worst_infeasible(k)));
  if (row.infeasible(k) > 0)
    s = sprintf ("%s [%d]", s, row.infeasible(k));
  endif
endfunction

function s = flag (infeasible)
  s = "";
  if (infeasible)
    s = "!";
  endif
endfunction

function s = infeasible_count (rows, optimizers)
  parts = cell (1, numel (optimizers));
  for k = 1:numel (optimizers)
    parts{k} = sprintf ("%s %d of %d", optimizers{k}, ...
                        sum (arrayfun (@(r) r.infeasible(k), rows)), ...
                        sum (arrayfun (@(r) r.runs(k), rows)));
  endfor
  s = ["answers breaking a constraint by more than 1e-6: ", ...
       strjoin(parts, ", ")];
endfunction

function s = cost_cell (row, k)
  if (row.runs(k) == 0)
    s = " -";
    return;
  endif
  s = sprintf (" %d / %.2fs", round (row.evaluations(k)), row.seconds(k));
endfunction
