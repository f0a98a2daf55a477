## TEXT = quality_table (ROWS, OPTIMIZERS)
##
## The two tables of the quality benchmark for the rows of quality_summary,
## one line per problem and budget and one column per optimiser of the cell
## array OPTIMIZERS: first the median / worst distance to the optimum
## (fval - f*), the best median of each line marked with '*', then the
## median evaluations / median seconds of a run.  An optimiser without runs
## shows '-'.

function text = quality_table (rows, optimizers)
  width = 22;
  head = sprintf ("%-18s %7s", "problem", "budget");
  for k = 1:numel (optimizers)
    head = [head, sprintf("  %-*s", width, optimizers{k})];
  endfor
  lines = {"fval - f*: median / worst over the seeds (* best median of the line)", ...
           head};
  for r = 1:numel (rows)
    line = sprintf ("%-18s %7d", rows(r).problem, rows(r).budget);
    for k = 1:numel (optimizers)
      line = [line, sprintf("  %-*s", width, distance_cell (rows(r), k))];
    endfor
    lines{end+1} = line;
  endfor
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
  s = sprintf ("%s%.2e / %.2e", mark, row.median(k), row.worst(k));
endfunction

function s = cost_cell (row, k)
  if (row.runs(k) == 0)
    s = " -";
    return;
  endif
  s = sprintf (" %d / %.2fs", round (row.evaluations(k)), row.seconds(k));
endfunction
