## The helpers of the quality benchmark in benchmarks/quality/: each
## problem's stated optimum, the rounding and counting every optimiser goes
## through, and the summary and table that mark the best median.

%!shared here
%! here = fileparts (file_in_loadpath ("test_quality_benchmark.m"));
%! addpath (fullfile (here, "..", "..", "benchmarks", "quality"));
%! addpath (fullfile (here, "..", "..", "examples"));

%!test
%! ## Every stated optimum design lies within the bounds, is whole at the
%! ## integer variables and scores the stated optimum value.
%! for p = quality_problems ()
%!   assert (all (p.xstar >= p.lb & p.xstar <= p.ub), p.name);
%!   assert (p.xstar(p.intcon), round (p.xstar(p.intcon)));
%!   if (! strcmp (p.kind, "constrained"))
%!     assert (p.fun (p.xstar), p.fstar, 1e-9);
%!   endif
%! endfor

%!test
%! ## The published designs of the engineering problems, rounded as they are
%! ## published, cost the published best value and are feasible but for
%! ## rounding; their score is the cost plus the penalty.
%! costs = struct ("welded_beam", @quality_welded_beam, ...
%!                 "spring", @quality_spring, ...
%!                 "speed_reducer", @quality_speed_reducer);
%! for p = quality_problems ({"welded_beam", "spring", "speed_reducer"})
%!   [score, cost, violation] = costs.(p.name) (p.xstar);
%!   assert (cost, p.fstar, 1e-5 * p.fstar);
%!   assert (violation < 1e-5);
%!   assert (score, cost + 1e5 * violation, 1e-12 * score);
%!   assert (p.fun (p.xstar), score);
%! endfor
%! p = quality_problems ("pressure_vessel");
%! cost = pressure_vessel_cost (p.xstar);
%! assert (cost, p.fstar, 1e-5 * p.fstar);
%! assert (p.fun (p.xstar) >= cost && p.fun (p.xstar) < cost + 1);
%! assert (p.fun ([13 7 50 176.6366]) > cost + 1e4);

%!test
%! ## No design of a problem without constraints scores below its optimum,
%! ## and the shifted optima are away from the centre of the bounds.
%! rand ("state", 3);
%! for p = quality_problems ()
%!   if (strcmp (p.kind, "constrained"))
%!     continue;
%!   endif
%!   for k = 1:200
%!     x = quality_design (p, p.lb + rand (size (p.lb)) .* (p.ub - p.lb));
%!     assert (p.fun (x) >= p.fstar, p.name);
%!   endfor
%!   assert (norm ((p.xstar - (p.lb + p.ub) / 2) ./ (p.ub - p.lb)) > 0.1);
%! endfor

%!test
%! ## Constraint violations raise the score of an engineering design.
%! p = quality_problems ("welded_beam");
%! assert (p.fun ([0.1 0.1 0.1 0.1]) > 1e4);
%! p = quality_problems ("speed_reducer");
%! assert (p.fun (p.lb) > 1e4);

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
%! assert (numel (quality_problems ()), 18);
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
