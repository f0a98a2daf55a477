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
%!   x = designs(k,:);
%!   g = [(0.0193 * x(3) - 0.0625 * x(1)) / 0.0193, ...
%!        (0.00954 * x(3) - 0.0625 * x(2)) / 0.00954, ...
%!        (1296000 - pi * x(3)^2 * x(4) - 4/3 * pi * x(3)^3) / 1296000, ...
%!        (x(4) - 240) / 240];
%!   cost = pressure_vessel_cost (x);
%!   assert (p.fun (x), cost, 1e-12 * cost);
%!   assert (p.penalised (x), cost + 1e5 * sum (max (g, 0)), 1e-9 * cost);
%!   assert (quality_violation (p, x), max (0, max (g)), 1e-12);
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
%!   if (quality_has_constraints (p))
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
%! ## Counted calls, one design or one per row, each design as given, of
%! ## the cost or of another field of the problem.
%! p = struct ("fun", @(x) sum (x), "penalised", @(x) sum (x) + 100);
%! quality_count ("reset", p);
%! assert (quality_count ("count"), 0);
%! assert (quality_count ([1.5 2.4]), 3.9);
%! assert (quality_count ([1 1; 2 2.5; 11 -1]), [2; 4.5; 10]);
%! assert (quality_count ("count"), 4);
%! quality_count ("reset", p);
%! assert (quality_count ("count"), 0);
%! quality_count ("reset", p, "penalised");
%! assert (quality_count ([1 1; 2 2.5]), [102; 104.5]);
%! assert (quality_count ("count"), 2);

%!test
%! ## A batch of designs counts one call per row, whatever the number of
%! ## variables, and scores a column; a design alone scores one value.
%! p = struct ("fun", @(x) x(1) - 2 * x(end));
%! cases = {
%!   [1 2 3],               -5,          1
%!   [1 2; 3 4; 5 7],       [-3; -5; -9], 3
%!   [1; 2; 4],             [-1; -2; -4], 3
%!   [0.5 1; 0.5 1],        [-1.5; -1.5], 2
%! };
%! for k = 1:rows (cases)
%!   quality_count ("reset", p);
%!   assert (quality_count (cases{k,1}), cases{k,2});
%!   assert (quality_count ("count"), cases{k,3});
%! endfor

%!test
%! ## A constraint function of one design answers a batch a row per design:
%! ## c and ceq of any shape flattened, an empty one as no columns.
%! cases = {
%!   @(x) deal ([x(1) - 1; x(2)], x(1) + x(2)), [1 2; 3 -4], [0 2; 2 -4], [3; -1]
%!   @(x) deal ([x(1), 2 * x(2)], []),           [1 2; 3 -4], [1 4; 3 -8], zeros(2, 0)
%!   @(x) deal ([], [x(2); -x(1)]),              [1 2; 3 -4], zeros(2, 0), [2 -1; -4 -3]
%!   @(x) deal ([x; 2 * x], x(1)),               [1 2; 3 -4], [1 2 2 4; 3 6 -4 -8], [1; 3]
%!   @(x) deal (x(1), x(2)),                     [5 6],       5, 6
%!   @(x) deal (x(1), []),                       [5; 6],      [5; 6], zeros(2, 0)
%! };
%! for k = 1:rows (cases)
%!   [c, ceq] = quality_nonlcon_rows (cases{k,1}, cases{k,2});
%!   assert (c, cases{k,3});
%!   assert (ceq, cases{k,4});
%! endfor

%!test
%! ## zorvex_batch searches the constrained problems in batches through the
%! ## module, spends the budget exactly and returns a feasible answer.
%! settings = struct ("zorvex_options", {{}}, "zorvex_limit", "auto", ...
%!                    "zorvex_constraints", "auto", "ga_population", 50);
%! o = quality_optimizers ({"zorvex_batch"}, settings);
%! for name = {"g05", "pressure_vessel"}
%!   p = quality_problems (name{1});
%!   quality_count ("reset", p, o.objective);
%!   x = o.run (p, 600, 1);
%!   assert (quality_count ("count"), 600);
%!   assert (quality_violation (p, x) <= 1e-6, name{1});
%! endfor

%!test
%! ## Median, worst, evaluations, seconds and the best median of a line, an
%! ## optimiser without runs included.
%! run = @(problem, budget, optimizer, distance, evaluations) struct ( ...
%!   "problem", problem, "budget", budget, "optimizer", optimizer, ...
%!   "distance", distance, "violation", 0, "evaluations", evaluations, ...
%!   "seconds", 1);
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

%!test
%! ## An infeasible answer (violation above 1e-6, or NaN) ranks after every
%! ## feasible one, infeasible ones by violation then distance: it decides
%! ## the median and the worst, is marked '!', counted, and never best.  A
%! ## failed run is not counted infeasible.
%! run = @(optimizer, distance, violation) struct ("problem", "c", ...
%!   "budget", 10, "optimizer", optimizer, "distance", distance, ...
%!   "violation", violation, "evaluations", 10, "seconds", 1);
%! runs = [run("x", 1, 0), run("x", 2, 0), run("x", 3, 0), ...
%!         run("x", -5, 1e-3), run("x", 0.5, 1e-7), ...
%!         run("y", 0.1, 1e-5), run("y", 0.3, NaN), run("y", 0.2, 2e-3), ...
%!         run("z", 4, 0), run("z", 1, 0), run("z", 2, 0), run("z", 3, 1), ...
%!         run("w", 4, 1), run("w", 2, 0), run("w", 3, 1), run("w", 1, 0), ...
%!         run("v", NaN, NaN), run("v", 1, 0)];
%! names = {"x", "y", "z", "w", "v"};
%! row = quality_summary (runs, names);
%! assert (row.median, [2 0.2 3 3 NaN]);
%! assert (row.median_infeasible, [false true false true false]);
%! assert (row.worst, [-5 0.3 3 4 NaN]);
%! assert (row.worst_infeasible, [true true true true false]);
%! assert (row.infeasible, [1 3 1 2 0]);
%! assert (row.best, [true false false false false]);
%! text = quality_table (row, names);
%! assert (! isempty (strfind (text, "*2.00e+00 / -5.00e+00! [1]")));
%! assert (! isempty (strfind (text, " 2.00e-01! / 3.00e-01! [3]")));
%! assert (! isempty (strfind (text, " 3.00e+00 / 3.00e+00! [1]")));
%! assert (! isempty (strfind (text, " 3.00e+00! / 4.00e+00! [2]")));
%! assert (! isempty (strfind (text,
%!   "more than 1e-6: x 1 of 5, y 3 of 3, z 1 of 4, w 2 of 4, v 0 of 2")));

%!test
%! ## Runs of a later file replace those of the same problem, budget and
%! ## optimiser in an earlier one; an earlier file without violations
%! ## serves for problems without constraints, and its penalised runs of
%! ## constrained problems are left out with a warning when nothing
%! ## replaces them.
%! folder = tempname ();
%! mkdir (folder);
%! old_dir = pwd ();
%! unwind_protect
%!   cd (folder);
%!   old = "problem,budget,optimizer,seed,fval,distance,evaluations,seconds\n";
%!   old = [old, "sphere_shift10,100,isres,1,5,5,100,1\n", ...
%!          "spring,100,isres,1,9,9,100,1\n", ...
%!          "spring,100,esch,1,7,7,100,1\n"];
%!   new = "problem,budget,optimizer,seed,fval,distance,evaluations,seconds,violation\n";
%!   new = [new, "spring,100,isres,1,0.02,0.0073,100,1,0\n", ...
%!          "spring,100,isres,2,0.01,-0.0026,100,1,0.5\n", ...
%!          "spring,100,isres,3,0.02,0.005,100,1,1e-7\n"];
%!   fputs (fid = fopen ("old-runs.csv", "w"), sprintf (old));  fclose (fid);
%!   fputs (fid = fopen ("new-runs.csv", "w"), sprintf (new));  fclose (fid);
%!   lastwarn ("");
%!   evalc ("text = quality_merge ('merged', 'old-runs.csv', 'new-runs.csv');");
%!   [~, id] = lastwarn ();
%!   assert (id, "quality_merge:penalisedRuns");
%!   assert (! isempty (strfind (text, "7.30e-03 / -2.60e-03! [1]")));
%!   assert (! isempty (strfind (text, "5.00e+00 / 5.00e+00")));
%!   assert (isempty (strfind (text, "9.00e+00")));
%!   assert (isempty (strfind (text, "7.00e+00")));
%!   assert (fileread ("merged.txt"), text);
%!   fputs (fid = fopen ("esch-runs.csv", "w"), ...
%!          sprintf (strrep (new, ",isres,", ",esch,")));  fclose (fid);
%!   lastwarn ("");
%!   evalc (["quality_merge ('merged', 'old-runs.csv', 'new-runs.csv', ", ...
%!            "'esch-runs.csv');"]);
%!   assert (lastwarn (), "");
%! unwind_protect_cleanup
%!   cd (old_dir);
%!   confirm_recursive_rmdir (false, "local");
%!   rmdir (folder, "s");
%! end_unwind_protect

%!test
%! ## zorvex_minimize gets the constraints as its options, with
%! ## ConstraintTolerance 1e-6, and the cost to minimise; where it refuses
%! ## them, the benchmark says so and it gets the penalised score, unless
%! ## the options are asked for.  A stand-in zorvex_minimize records its
%! ## calls.
%! global stub_calls stub_refuses
%! folder = tempname ();
%! mkdir (folder);
%! fputs (fid = fopen (fullfile (folder, "zorvex_minimize.m"), "w"), [ ...
%!   "function [x, f, flag, output] = zorvex_minimize (fun, lb, ub, varargin)\n", ...
%!   "  global stub_calls stub_refuses\n", ...
%!   "  if (stub_refuses && any (strcmp (varargin(1:2:end), 'Aineq')))\n", ...
%!   "    error ('zorvex_minimize:unknownOption', 'unknown option Aineq');\n", ...
%!   "  end\n", ...
%!   "  stub_calls{end+1} = struct ('fun', fun, 'options', {varargin});\n", ...
%!   "  x = lb;  f = fun (lb);  flag = 0;  output.options.PopulationSize = 30;\n"]);
%! fclose (fid);
%! addpath (folder);
%! settings = struct ("zorvex_options", {{}}, "zorvex_limit", "evaluations", ...
%!                    "zorvex_constraints", "auto", "ga_population", 50);
%! p = quality_problems ("g05");
%! unwind_protect
%!   stub_refuses = false;
%!   clear quality_zorvex_facts;
%!   o = quality_optimizers ({"zorvex"}, settings);
%!   assert (o.objective, "fun");
%!   stub_calls = {};
%!   o.run (p, 1000, 3);
%!   call = stub_calls{end}.options;
%!   value = @(name) call{find (strcmp (call(1:2:end), name)) * 2};
%!   assert (func2str (stub_calls{end}.fun), "quality_count");
%!   assert (value ("Aineq"), p.Aineq);
%!   assert (value ("bineq"), p.bineq);
%!   assert (value ("Nonlcon"), p.nonlcon);
%!   assert (value ("ConstraintTolerance"), 1e-6);
%!   assert (value ("Seed"), 3);
%!   assert (value ("MaxFunctionEvaluations"), 1000);
%!   assert (! any (strcmp (call(1:2:end), "Aeq")));
%!   assert (! any (strcmp (call(1:2:end), "UseVectorized")));
%!   ## zorvex_batch: the same with UseVectorized, Nonlcon answering rows.
%!   batch = quality_optimizers ({"zorvex_batch"}, settings);
%!   assert (batch.name, "zorvex_batch");
%!   assert (batch.objective, "fun");
%!   stub_calls = {};
%!   batch.run (p, 1000, 3);
%!   call = stub_calls{end}.options;
%!   value = @(name) call{find (strcmp (call(1:2:end), name)) * 2};
%!   assert (value ("UseVectorized"), true);
%!   assert (value ("Aineq"), p.Aineq);
%!   assert (value ("MaxFunctionEvaluations"), 1000);
%!   designs = [p.xstar; p.lb; p.ub];
%!   [c, ceq] = value ("Nonlcon") (designs);
%!   for i = 1:3
%!     [ci, ceqi] = p.nonlcon (designs(i,:));
%!     assert (c(i,:), ci(:)');
%!     assert (ceq(i,:), ceqi(:)');
%!   endfor
%!   stub_calls = {};
%!   o.run (quality_problems ("sphere_shift10"), 1000, 3);
%!   call = stub_calls{end}.options;
%!   assert (! any (strcmp (call(1:2:end), "ConstraintTolerance")));
%!
%!   stub_refuses = true;
%!   clear quality_zorvex_facts;
%!   o = quality_optimizers ({"zorvex"}, settings);
%!   assert (o.objective, "penalised");
%!   assert (! isempty (strfind (o.constraints, "refuses")));
%!   stub_calls = {};
%!   o.run (p, 1000, 3);
%!   call = stub_calls{end}.options;
%!   assert (! any (strcmp (call(1:2:end), "Aineq")));
%!   settings.zorvex_constraints = "options";
%!   try
%!     quality_optimizers ({"zorvex"}, settings);
%!     error ("no error");
%!   catch err
%!     assert (err.identifier, "quality_optimizers:noConstraintOptions");
%!   end_try_catch
%! unwind_protect_cleanup
%!   rmpath (folder);
%!   clear zorvex_minimize quality_zorvex_facts;
%!   clear -global stub_calls stub_refuses;
%!   confirm_recursive_rmdir (false, "local");
%!   rmdir (folder, "s");
%! end_unwind_protect

%!test
%! ## ISRES gets the cost and NLopt's constraint functions, one per row of
%! ## the linear constraints and per value of c and ceq, each with the
%! ## tolerance 1e-6 and called with the integer variables rounded; ESCH
%! ## gets none.  A stand-in nlopt_optimize records its options.
%! global stub_opt
%! folder = tempname ();
%! mkdir (folder);
%! fputs (fid = fopen (fullfile (folder, "nlopt_optimize.m"), "w"), [ ...
%!   "function [x, f, code] = nlopt_optimize (opt, x0)\n", ...
%!   "  global stub_opt\n", ...
%!   "  stub_opt = opt;  x = x0;  f = 0;  code = 1;\n"]);
%! fclose (fid);
%! warning ("off", "Octave:shadowed-function", "local");
%! addpath (folder);
%! p = struct ("name", "fixture", "fun", @(x) sum (x .^ 2), ...
%!             "lb", [0 0 0], "ub", [4 4 4], "intcon", 3, ...
%!             "Aineq", [1 1 0; 0 1 1], "bineq", [1; 2], ...
%!             "Aeq", [1 0 -1], "beq", 0.5, ...
%!             "nonlcon", @(x) deal ([x(1) * x(3) - 1, -x(2)], x(3) - 3), ...
%!             "penalised", @(x) -1);
%! x = [0.3 1.2 2.6];
%! xd = [0.3 1.2 3];
%! unwind_protect
%!   quality_count ("reset", p);
%!   quality_run_nlopt (p, 500, 1, 42, true);
%!   assert (stub_opt.algorithm, 42);
%!   assert (stub_opt.maxeval, 500);
%!   assert (stub_opt.fc_tol, 1e-6 * ones (1, 4));
%!   assert (stub_opt.h_tol, 1e-6 * ones (1, 2));
%!   assert (cellfun (@(f) f (x), stub_opt.fc),
%!           [1.5 - 1, 4.2 - 2, 0.9 - 1, -1.2], 1e-12);
%!   assert (cellfun (@(f) f (x), stub_opt.h), [0.3 - 3 - 0.5, 0], 1e-12);
%!   assert (stub_opt.min_objective (x), sum (xd .^ 2), 1e-12);
%!   assert (quality_count ("count"), 1);
%!   quality_run_nlopt (p, 500, 1, 42, false);
%!   assert (! isfield (stub_opt, "fc") && ! isfield (stub_opt, "h"));
%! unwind_protect_cleanup
%!   rmpath (folder);
%!   clear nlopt_optimize;
%!   clear -global stub_opt;
%!   confirm_recursive_rmdir (false, "local");
%!   rmdir (folder, "s");
%! end_unwind_protect
