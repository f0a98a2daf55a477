function saved = save_convergence_plot(history, file)
%SAVE_CONVERGENCE_PLOT  Draw the best and average score per generation to a PNG.
%   SAVED = SAVE_CONVERGENCE_PLOT(HISTORY, FILE) draws the best and average
%   score of every generation into the PNG file FILE. HISTORY is a
%   structure of equally long vectors generation, best and average, such
%   as RAve('history') returns. The figure is never shown, so this works
%   without a display: in GNU Octave with no display it draws through
%   gnuplot (Debian package gnuplot-nox, or any other gnuplot flavour) with
%   its cairo PNG terminal, which needs no Ghostscript.
%
%   Returns true when the file was written, false (with a warning) when no
%   graphics toolkit can draw here.
%
%   See also RAve, zorvex_demo.

if nargin ~= 2
  error('save_convergence_plot:badUsage', ...
        'save_convergence_plot: use SAVED = save_convergence_plot(HISTORY, FILE)');
end
if ~(isstruct(history) && all(isfield(history, {'generation', 'best', 'average'})))
  error('save_convergence_plot:badHistory', ...
        'save_convergence_plot: HISTORY needs the fields generation, best and average');
end
n = numel(history.generation);
if numel(history.best) ~= n || numel(history.average) ~= n
  error('save_convergence_plot:badHistory', ...
        'save_convergence_plot: the fields of HISTORY differ in length');
end
if ~(ischar(file) && isrow(file))
  error('save_convergence_plot:badFile', ...
        'save_convergence_plot: FILE must be a file name');
end

saved = false;
state = struct('toolkit', '', 'warnings', []);
if exist('OCTAVE_VERSION', 'builtin')
  [toolkit, devices] = pick_octave_toolkit();
  if isempty(toolkit)
    warning('save_convergence_plot:noToolkit', ...
            'save_convergence_plot: no graphics toolkit can draw here; %s not written', ...
            file);
    return;
  end
  state.toolkit = graphics_toolkit();
  state.warnings = warning();
  % gnuplot is the only toolkit that octave-cli offers; its warnings say so.
  warning('off', 'Octave:gnuplot-graphics');
  warning('off', 'print:nogs');
  graphics_toolkit(toolkit);
  size_option = {'-S640,420'};
else
  devices = {'-dpng'};
  size_option = {'-r96'};
end

h = [];
try
  h = figure('Visible', 'off');
  saved = draw_and_print(h, history, file, devices, size_option);
catch err
  restore(h, state);
  rethrow(err);
end
restore(h, state);
end

function saved = draw_and_print(h, history, file, devices, size_option)
if ~exist('OCTAVE_VERSION', 'builtin')
  set(h, 'Units', 'pixels', 'Position', [100 100 640 420], ...
      'PaperPositionMode', 'auto');
end
generation = history.generation(:);
scores = [history.best(:), history.average(:)];
% Scores that fall over decades read best on a log scale, which cannot
% show a score of 0 or below.
if all(scores(:) > 0)
  curves = semilogy(generation, scores(:, 1), '-', generation, scores(:, 2), '--');
else
  curves = plot(generation, scores(:, 1), '-', generation, scores(:, 2), '--');
end
set(curves, 'LineWidth', 2);
grid on;
xlabel('generation');
ylabel('score');
title('zorvex convergence');
legend('best', 'average');
saved = false;
last_error = '';
for k = 1:numel(devices)
  try
    print(h, devices{k}, size_option{:}, file);
    saved = true;
    break;
  catch err
    last_error = err.message;
  end
end
if ~saved
  warning('save_convergence_plot:printFailed', ...
          'save_convergence_plot: %s not written: %s', file, last_error);
end
end

% The Octave toolkit to draw with and the print devices to try, in order;
% an empty toolkit when none can draw. Without a display only gnuplot can.
function [toolkit, devices] = pick_octave_toolkit()
toolkits = available_graphics_toolkits();
has_display = ~isempty(getenv('DISPLAY'));
current = graphics_toolkit();
if has_display && any(strcmp(toolkits, current)) && ~strcmp(current, 'gnuplot')
  toolkit = current;
  devices = {'-dpng'};
elseif any(strcmp(toolkits, 'gnuplot'))
  toolkit = 'gnuplot';
  devices = {'-dpngcairo', '-dpng'};
else
  toolkit = '';
  devices = {};
end
end

% Closes the figure and gives Octave back its toolkit and warnings.
function restore(h, state)
if ~isempty(h) && ishghandle(h)
  close(h);
end
if ~isempty(state.toolkit)
  graphics_toolkit(state.toolkit);
  warning(state.warnings);
end
end
