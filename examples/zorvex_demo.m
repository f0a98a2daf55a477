% A small mixed real/integer design problem solved with zorvex_minimize.
%
% Five design variables x = [a, u, v, k, m]:
%   a  fixed at 2 (both bounds 2), the load factor
%   u  real in [-5, 5]
%   v  real in [-5, 5]
%   k  integer in [0, 12]
%   m  integer in [-4, 4]
% ROFm.m scores a design with a tilted quadratic bowl in (u, v) plus an
% integer term; its minimum, 0, lies at u = 3a/4, v = -a/4, k = 7, m = a.
% ROFm answers with a row of side results (the score is its 4th value) and
% the four searched values, which the search compares to tell designs apart.
%
% Run it from a scratch folder with the module, matlab/ and this folder on
% the path (`make demo` runs it in build/demo). The run leaves its logs and
% the module's trace (zorvex_trace.txt) in the current folder, and saves the
% convergence plot as zorvex_convergence.png.

a = 2;
x_opt = [a, 0.75 * a, -0.25 * a, 7, a];
lb = [a, -5, -5,  0, -4];
ub = [a,  5,  5, 12,  4];
objective = @(x) ROFm('Genome from simul_OF_ !', x, numel(x));
plot_file = fullfile(pwd, 'zorvex_convergence.png');
% A plot left by an earlier run must not pass for this one's.
if exist(plot_file, 'file')
  delete(plot_file);
end

[x, fval, exitflag, output] = zorvex_minimize(objective, lb, ub, ...
                                   'IntCon', [4 5], ...
                                   'DesignValues', 'objective', ...
                                   'SideResults', true, ...
                                   'DesignWeights', [1 1 0.5 0.5], ...
                                   'PopulationSize', 30, 'MaxGenerations', 100, ...
                                   'Display', 'off', 'Plot', plot_file, ...
                                   'PlotTitle', 'zorvex demo: a mixed bowl', ...
                                   'LogDir', pwd);

fprintf('\nzorvex demo: %d evaluations, seed %d (logs in %s)\n\n', ...
        output.funccount, output.seed, output.logDir);
names = {'a', 'u', 'v', 'k', 'm'};
kinds = {'fixed', 'real', 'real', 'integer', 'integer'};
fprintf('  %-8s %-8s %12s %12s\n', 'variable', 'kind', 'found', 'optimum');
for i = 1:numel(names)
  fprintf('  %-8s %-8s %12.6g %12.6g\n', names{i}, kinds{i}, x(i), x_opt(i));
end
fprintf('  %-8s %-8s %12.6g %12.6g\n', 'score', '', fval, 0);
fprintf('\n%d generations; final population: best %g, average %g\n', ...
        output.history.generation(end), output.history.best(end), ...
        output.history.mean(end));
if exist(plot_file, 'file')
  fprintf('Convergence plot: %s\n', plot_file);
end
