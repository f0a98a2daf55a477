function report_result(runs, result, opts)
%REPORT_RESULT  What the user sees once the searches and the finish are over.
%   REPORT_RESULT(RUNS, RESULT, OPTS) warns of every search whose initial
%   population scored no finite value (zorvex_minimize:noFiniteScore),
%   draws the convergence plot that the option Plot asks for, and prints
%   the exit message unless Display is 'off'.

for k = 1:numel(runs)
  if ~isfinite(runs(k).history.best(1))
    note = search_name(runs, k);
    if ~isempty(note)
      note = sprintf(' (%s)', note);
    end
    warning('zorvex_minimize:noFiniteScore', ...
            'zorvex_minimize: FUN answered NaN or Inf for every design of the initial population%s', ...
            note);
  end
end
if ~strcmp(opts.Plot, 'none')
  draw_plot(opts.Plot, opts.PlotTitle, runs);
end
if ~strcmp(opts.Display, 'off')
  fprintf('%s\n', result.output.message);
end
end

% How the messages name search K of RUNS: by its restart and its place in
% the restart's lane, where there is more than one.
function name = search_name(runs, k)
name = '';
if any([runs.lane] > 1)
  name = sprintf('restart %d', runs(k).lane);
end
if any([runs.search] > 1)
  name = strtrim(sprintf('%s search %d', name, runs(k).search));
end
end
