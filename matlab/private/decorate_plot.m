function decorate_plot(lines, plot_title, names)
%DECORATE_PLOT  Thick lines, a grid, labels, the title and a legend of NAMES.

set(lines, 'LineWidth', 2);
grid('on');
xlabel('generation');
ylabel('score');
title(plot_title);
legend(names{:});
end
