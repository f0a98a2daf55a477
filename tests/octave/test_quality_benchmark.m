## The helpers of the quality benchmark in benchmarks/quality/: each
## problem's stated optimum, the rounding and counting every optimiser goes
## through, and the summary and table that mark the best median.

%!shared here
%! here = fileparts (file_in_loadpath ("test_quality_benchmark.m"));
%! addpath (fullfile (here, "..", "..", "benchmarks", "quality"));
%! addpath (fullfile (here, "..", "..", "examples"));

%!test
%! ## Every stated optimum design lies within the bounds, is whole at the
%! ## integer variables, costs the stated optimum value (the engineering
%! ## designs, rounded as published, within 1e-5) and breaks its
%! ## constraints by a hair at most.
%! for p = quality_problems ()
%!   assert (all (p.xstar >= p.lb & p.xstar <= p.ub), p.name);
%!   assert (p.xstar(p.intcon), round (p.xstar(p.intcon)));
%!   assert (p.fun (p.xstar), p.fstar, 1e-5 * max (1, abs (p.fstar)));
%!   assert (quality_violation (p, p.xstar) < 1e-5, p.name);
%! endfor

%!test
%! ## The engineering designs keep the penalised score they had when it
%! ## was their objective (the cost plus 1e5 times the summed relative
%! ## violations), at the published design, the corners, the middle and
%! ## two designs drawn in the bounds.
%! cases = {
%!   "welded_beam", [0.20573 3.470489 9.036624 0.20573], 1.7248556738155942
%!   "welded_beam", [0.1 0.1 0.1 0.1], 10688202877.889914
%!   "welded_beam", [2 10 10 2], 370300.08120000002
%!   "welded_beam", [1.05 5.05 5.05 1.05], 11.010328402500001
%!   "welded_beam", [0.171241751 0.7915686934 4.302739973 0.3352237262], 887138.57602546806
%!   "welded_beam", [0.923926799 0.9980588321 8.285836034 0.5241540328], 76274.167557678011
%!   "spring", [0.051689 0.356718 11.288966], 0.40276997309083806
%!   "spring", [0.05 0.25 2], 93034.759064741942
%!   "spring", [2 1.3 15], 220085.53075503235
%!   "spring", [1.025 0.775 8.5], 120003.55607806887
%!   "spring", [1.273494784 0.855958096 14.69131637], 141981.8162110594
%!   "spring", [1.898032438 0.6665144984 2.605574848], 170980.77156392235
%!   "speed_reducer", [3.5 0.7 17 7.3 7.71532 3.350215 5.286654], 2994.4972455851171
%!   "speed_reducer", [2.6 0.7 17 7.3 7.3 2.9 5], 143338.21955782606
%!   "speed_reducer", [3.6 0.8 28 8.3 8.3 3.9 5.5], 18255.937041909518
%!   "speed_reducer", [3.1 0.75 22.5 7.8 7.8 3.4 5.25], 27184.756564360003
%!   "speed_reducer", [3.458468459 0.7144255083 20 7.48072638 7.938913469 3.447744466 5.029800585], 22873.639051239923
%!   "speed_reducer", [2.889609286 0.7117792238 26 7.881600164 7.672397543 2.962788975 5.102979356], 82664.688693793491
%! };
%! for k = 1:rows (cases)
%!   p = quality_problems (cases{k,1});
%!   assert (p.penalised (cases{k,2}), cases{k,3}, 1e-12 * cases{k,3});
%! endfor

%!test
%! ## The pressure vessel costs what the example says, and its linear
%! ## constraints give it the example's penalised score.
%! p = quality_problems ("pressure_vessel");
%! rand ("state", 7);
%! designs = [p.xstar; p.lb; p.ub; 13 7 42 176; ...
%!            quality_design(p, p.lb + rand (3, 4) .* (p.ub - p.lb))];
%! for k = 1:rows (designs)
%!   sides = pressure_vessel_cost (designs(k,:));
%!   assert (p.fun (designs(k,:)), sides(1), 1e-12 * sides(1));
%!   assert (p.penalised (designs(k,:)), sides(4), 1e-12 * sides(4));
%!   assert (quality_violation (p, designs(k,:)), max (0, max (
%!     [(0.0193 * designs(k,3) - 0.0625 * designs(k,1)) / 0.0193, ...
%!      (0.00954 * designs(k,3) - 0.0625 * designs(k,2)) / 0.00954, ...
%!      (1296000 - pi * designs(k,3)^2 * designs(k,4) ...
%!       - 4/3 * pi * designs(k,3)^3) / 1296000, ...
%!      (designs(k,4) - 240) / 240])), 1e-12);
%! endfor

%!test
%! ## The new constrained problems: no feasible design of those drawn
%! ## beats the stated optimum (a full check: quality_check_optima ()).
%! report = quality_check_optima ({"g01", "g03", "g05", "minlp7", ...
%!                                 "minlp3_eq"}, 100, 2, 1);
%! assert ([report.holds]);
%! assert ([report.feasible] > 50);

%!test
%! ## Worst residual and summed residuals of linear inequalities and
%! ## equalities and of a nonlinear function, any shape; NaN stays NaN; no
%! ## constraints, no violation.
%! p = struct ("Aineq", [1 1; 1 -1], "bineq", [1 0], "Aeq", [0 1], ...
%!             "beq", 0.5, "nonlcon", @(x) deal ([x(1) - 2; -1], x(1) ^ 2 - 4));
%! [worst, total] = quality_violation (p, [1 1]);
%! assert ([worst, total], [3, 1 + 0 + 0.5 + 0 + 0 + 3]);
%! [worst, total] = quality_violation (p, [2 0.5]);
%! assert ([worst, total], [1.5, 1.5 + 1.5]);
%! [worst, total] = quality_violation (p, [0 0.5]);
%! assert ([worst, total], [4, 4]);
%! [worst, total] = quality_violation (p, [NaN 0.5]);
%! assert ([worst, total], [NaN NaN]);
%! p.Aineq = p.bineq = p.Aeq = p.beq = [];
%! p.nonlcon = @(x) deal ([], []);
%! [worst, total] = quality_violation (p, [5 5]);
%! assert ([worst, total], [0 0]);
%! p = quality_problems ("sphere_shift10");
%! assert (quality_violation (p, p.ub), 0);
%! assert (p.penalised (p.ub), p.fun (p.ub));

%!test
%! ## No design of a problem without constraints scores below its optimum,
%! ## and the shifted optima are away from the centre of the bounds.
%! rand ("state", 3);
%! for p = quality_problems ()
%!   if (! isempty (p.Aineq) || ! isempty (p.Aeq) || ! isempty (p.nonlcon))
%!     continue;
%!   endif
%!   for k = 1:200
%!     x = quality_design (p, p.lb + rand (size (p.lb)) .* (p.ub - p.lb));
%!     assert (p.fun (x) >= p.fstar, p.name);
%!   endfor
%!   assert (norm ((p.xstar - (p.lb + p.ub) / 2) ./ (p.ub - p.lb)) > 0.1);
%! endfor

%!test
%! ## Constraint violations raise the penalised score, not the cost.
%! p = quality_problems ("welded_beam");
%! assert (p.penalised ([0.1 0.1 0.1 0.1]) > 1e4);
%! assert (p.fun ([0.1 0.1 0.1 0.1]) < 1);
%! p = quality_problems ("g05");
%! x = [1000 1000 0 0];
%! [~, total] = quality_violation (p, x);
%! assert (p.penalised (x), p.fun (x) + 1e5 * total);
%! assert (total > 1);

%!test
%! ## Integer variables rounded and every variable clipped, one design a row.
%! p = quality_problems ("mixed6");
%! assert (quality_design (p, [6 -7.5 0.25 3.5 -2 20.6]), [5 -5 0.25 4 0 20]);
%! assert (quality_design (p, [6 -7.5 0.25 3.5 -2 20.6; 0 0 0 0.4 1.6 2]),
%!         [5 -5 0.25 4 0 20; 0 0 0 0 2 2]);

%!test
%! ## The problems that punish an early stop hold the traps they are there
%! ## for.  trap_mixed12: away from its target a block of integers scores
%! ## less the farther it goes, so its far corner beats a step next to the
%! ## target, and the best real variable of a block moves with its offset.
%! ## intchain20: moving every variable by one costs 1, one alone 4 or more.
%! assert (numel (quality_problems ()), 23);
%! p = quality_problems ("trap_mixed12");
%! near = p.xstar;  near(5) += 1;
%! far = p.xstar;  far(5:6) = [9 0];
%! assert (p.fstar < p.fun (far) && p.fun (far) < p.fun (near));
%! moved = p.xstar;  moved(7:8) += 1;
%! followed = moved;  followed(2) += 0.6;
%! assert (p.fun (followed) < p.fun (moved));
%! p = quality_problems ("intchain20");
%! assert (p.fun (p.xstar + 1), 1);
%! for k = 1:20
%!   x = p.xstar;  x(k) += 1;
%!   assert (p.fun (x) >= 4);
%! endfor

%!error <unknown problem 'nope'> quality_problems ({"nope"})

%!test
%! ## Counted calls, one design or one per row, each design as given.
%! p = struct ("fun", @(x) sum (x));
%! quality_count ("reset", p);
%! assert (quality_count ("count"), 0);
%! assert (quality_count ([1.5 2.4]), 3.9);
%! assert (quality_count ([1 1; 2 2.5; 11 -1]), [2; 4.5; 10]);
%! assert (quality_count ("count"), 4);
%! quality_count ("reset", p);
%! assert (quality_count ("count"), 0);

%!test
%! ## Median, worst, evaluations, seconds and the best median of a line, an
%! ## optimiser without runs included.
%! run = @(problem, budget, optimizer, distance, evaluations) struct ( ...
%!   "problem", problem, "budget", budget, "optimizer", optimizer, ...
%!   "distance", distance, "evaluations", evaluations, "seconds", 1);
%! runs = [run("a", 10, "x", 3, 10), run("a", 10, "x", 1, 11), ...
%!         run("a", 10, "x", 2, 12), run("a", 10, "y", 0.5, 10), ...
%!         run("a", 10, "y", 4, 10), run("a", 20, "x", 1, 20), ...
%!         run("a", 20, "y", 1, 20), run("b", 10, "y", NaN, 10)];
%! rows = quality_summary (runs, {"x", "y", "z"});
%! assert ({rows.problem}, {"a", "a", "b"});
%! assert ([rows.budget], [10 20 10]);
%! assert (rows(1).median, [2 2.25 NaN]);
%! assert (rows(1).worst, [3 4 NaN]);
%! assert (rows(1).evaluations, [11 10 NaN]);
%! assert (rows(1).runs, [3 2 0]);
%! assert (rows(1).best, [true false false]);
%! assert (rows(2).best, [true true false]);
%! assert (rows(3).median(2), NaN);
%! assert (rows(3).best, [false false false]);
%! text = quality_table (rows, {"x", "y", "z"});
%! assert (! isempty (strfind (text, "*2.00e+00 / 3.00e+00")));
%! assert (! isempty (strfind (text, " 2.25e+00 / 4.00e+00")));
