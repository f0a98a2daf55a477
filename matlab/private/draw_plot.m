function draw_plot(target, plot_title, runs)
%DRAW_PLOT  The convergence plot of the searches RUNS, once they are over.
%   DRAW_PLOT(TARGET, PLOT_TITLE, RUNS): with TARGET 'live' a new figure of
%   every search (a single search has drawn its own live figure); with a
%   file name a PNG, saved without showing a figure. Each search is a
%   line of its best scores; a single search also shows its mean.

if strcmp(target, 'live')
  if numel(runs) > 1
    figure();
    plot_runs(runs, plot_title);
  end
  return;
end
save_plot(runs, plot_title, target);
end

function lines = plot_runs(runs, plot_title)
histories = [runs.history];
values = [vertcat(histories.best); vertcat(histories.mean)];
values = values(isfinite(values));
log_scale = ~isempty(values) && all(values > 0);
args = {};
names = {};
for k = 1:numel(runs)
  args = [args, {runs(k).history.generation, runs(k).history.best, '-'}]; %#ok<AGROW>
  names{end+1} = ['best, ' search_name(runs, k)]; %#ok<AGROW>
end
if numel(runs) == 1
  args = [args, {runs.history.generation, runs.history.mean, '--'}];
  names = {'best', 'mean'};
end
if log_scale
  lines = semilogy(args{:});
else
  lines = plot(args{:});
end
decorate_plot(lines, plot_title, names);
end

% Without a display only Octave's gnuplot toolkit can draw.
function save_plot(runs, plot_title, file)
devices = {'-dpng'};
switched = false;
current = '';
old_warnings = [];
if exist('OCTAVE_VERSION', 'builtin') ~= 0
  current = graphics_toolkit();
  if isempty(getenv('DISPLAY')) || strcmp(current, 'gnuplot')
    if ~any(strcmp(available_graphics_toolkits(), 'gnuplot'))
      warning('zorvex_minimize:noPlot', ...
              'zorvex_minimize: no graphics toolkit can draw here; %s not written', ...
              file);
      return;
    end
    old_warnings = warning();
    warning('off', 'Octave:gnuplot-graphics');
    warning('off', 'print:nogs');
    graphics_toolkit('gnuplot');
    switched = true;
    devices = {'-dpngcairo', '-dpng'};
  end
end
h = figure('Visible', 'off');
try
  plot_runs(runs, plot_title);
  saved = false;
  for k = 1:numel(devices)
    try
      print(h, devices{k}, file);
      saved = true;
      break;
    catch err
      reason = err.message;
    end
  end
  if ~saved
    warning('zorvex_minimize:noPlot', ...
            'zorvex_minimize: %s not written: %s', file, reason);
  end
catch err
  close(h);
  restore_toolkit(switched, current, old_warnings);
  rethrow(err);
end
close(h);
restore_toolkit(switched, current, old_warnings);
end

function restore_toolkit(switched, toolkit, old_warnings)
if switched
  graphics_toolkit(toolkit);
  warning(old_warnings);
end
end

% A search by its restart and its place in the restart's lane.
function name = search_name(runs, k)
name = sprintf('restart %d', runs(k).lane);
if any([runs.search] > 1)
  name = sprintf('%s, search %d', name, runs(k).search);
end
end
