function show_options(opts)
%SHOW_OPTIONS  The options in force, one a line, as 'diagnose' shows them.

fprintf('zorvex_minimize: options in force\n');
names = fieldnames(opts);
for k = 1:numel(names)
  fprintf('  %-20s %s\n', names{k}, shown_value(opts.(names{k})));
end
end
