function live_figure(command, plot_title, history)
%LIVE_FIGURE  The figure that Plot 'live' redraws every generation.
%   LIVE_FIGURE('open', PLOT_TITLE) opens it; LIVE_FIGURE('update',
%   PLOT_TITLE, HISTORY) draws the best and mean scores of HISTORY, while
%   the figure is still open.

persistent lines
switch command
  case 'open'
    figure();
    lines = plot(NaN, NaN, '-', NaN, NaN, '--');
    decorate_plot(lines, plot_title, {'best', 'mean'});
  case 'update'
    if ~isempty(lines) && all(ishghandle(lines))
      set(lines(1), 'XData', history.generation, 'YData', history.best);
      set(lines(2), 'XData', history.generation, 'YData', history.mean);
      drawnow();
    end
end
end
