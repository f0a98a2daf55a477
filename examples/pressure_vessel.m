% The pressure vessel design problem, a classic constrained engineering
% design benchmark with integer variables, solved with zorvex_minimize.
%
% A cylindrical vessel capped by hemispherical heads must hold 750 ft^3 of
% compressed air at 3000 psi. Minimise the cost of material, forming and
% welding,
%   f = 0.6224 Ts R L + 1.7781 Th R^2 + 3.1661 Ts^2 L + 19.84 Ts^2 R,
% over the shell thickness Ts and head thickness Th (in inches; the plates
% come in integer multiples of 0.0625 in, so the search varies the integer
% multiples ks, kh in 1 .. 99), the inner radius R and the length L of the
% cylindrical part (both real, in [10, 200] in), subject to
%   g1 = 0.0193 R - Ts <= 0                          (shell thickness)
%   g2 = 0.00954 R - Th <= 0                         (head thickness)
%   g3 = 1296000 - pi R^2 L - 4/3 pi R^3 <= 0        (volume, in^3)
%   g4 = L - 240 <= 0                                (length)
% pressure_vessel_cost.m computes the cost. g1, g2 and g4 are linear in
% X = [ks, kh, R, L] and go to the search as Aineq and bineq, each divided
% by its own size (0.0193, 0.00954, 240) so that one tolerance suits them
% all; the volume is nonlinear: pressure_vessel_constraints.m computes it,
% divided by 1296000, for the option Nonlcon. The search ranks designs
% feasibility first, so no penalty enters the cost.
%
% The best value reported in the literature for this discrete version is
% f = 6059.714 at Ts = 0.8125 (13 x 0.0625), Th = 0.4375 (7 x 0.0625),
% R = 42.0984, L = 176.6366 (a value quoted across many papers on
% constrained evolutionary optimisation; it is cited here from the
% literature, not recomputed by this example).
%
% Run it from a scratch folder with the module, matlab/ and this folder on
% the path (`make demo` runs it in build/demo). It spends 36,000
% evaluations in two lanes of searches, which leave their logs in
% pressure_vessel/run1 and run2 under the current folder, and saves the
% convergence plot of every search as pressure_vessel_convergence.png.

best_known = 6059.714;
best_design = [13, 7, 42.0984, 176.6366];
lb = [1, 1, 10, 10];
ub = [99, 99, 200, 200];
% g1, g2 and g4 divided by 0.0193, 0.00954 and 240: A * X' <= b.
A = [-0.0625 / 0.0193, 0, 1, 0; ...
     0, -0.0625 / 0.00954, 1, 0; ...
     0, 0, 0, 1 / 240];
b = [0; 0; 1];
plot_file = fullfile(pwd, 'pressure_vessel_convergence.png');
% A plot left by an earlier run must not pass for this one's.
if exist(plot_file, 'file')
  delete(plot_file);
end

[x, fval, exitflag, output] = zorvex_minimize(@pressure_vessel_cost, lb, ub, ...
                                   'IntCon', [1 2], 'Aineq', A, 'bineq', b, ...
                                   'Nonlcon', @pressure_vessel_constraints, ...
                                   'ConstraintTolerance', 1e-6, ...
                                   'MaxFunctionEvaluations', 36000, ...
                                   'Restarts', 2, 'LogDir', 'pressure_vessel', ...
                                   'Display', 'off', 'Plot', plot_file, ...
                                   'PlotTitle', 'Pressure vessel design');

fprintf('\nPressure vessel design: %d evaluations in %d searches, seed %d\n\n', ...
        output.funccount, numel(output.runs), output.seed);
names = {'Ts (in)', 'Th (in)', 'R (in)', 'L (in)'};
found = [0.0625 * x(1:2), x(3:4)];
known = [0.0625 * best_design(1:2), best_design(3:4)];
fprintf('  %-10s %12s %12s\n', 'variable', 'found', 'best known');
for i = 1:4
  fprintf('  %-10s %12.6g %12.6g\n', names{i}, found(i), known(i));
end
fprintf('  %-10s %12.6g %12.6g\n', 'cost', fval, best_known);
fprintf('\nLargest constraint residual %g (scaled; exit flag %d); cost %.2f%% above the best known value.\n', ...
        output.maxconstraint, exitflag, 100 * (fval - best_known) / best_known);
if exist(plot_file, 'file')
  fprintf('Convergence plot: %s\n', plot_file);
end
