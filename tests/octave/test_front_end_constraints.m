## Constraints in zorvex_minimize: the ranking feasibility first, the
## violation as the module computes it, the stall rule, the 'iter' column
## and the local finish, on their own; then constrained problems through
## the real module: feasible answers, the least infeasible one with exit
## flag -2, output.maxconstraint, the table and the refusals.

%!function problem = finish_problem (fun, lb, ub, varargin)
%!  ## The problem as the local finish sees it, after the check of FUN.
%!  opts = zorvex_test_private_call ("read_options", varargin);
%!  problem = zorvex_test_private_call ("describe_problem", fun, lb, ub, opts);
%!  problem = zorvex_test_private_call ("probe_objective", problem);
%!endfunction

%!function result = finish_from (problem, x, budget, deadline)
%!  ## The local finish from one search's best design X, with an evaluation
%!  ## budget of BUDGET (Inf: the finish's own pattern search alone).
%!  [~, opts] = zorvex_test_private_call ("option_table");
%!  opts.MaxFunctionEvaluations = budget;
%!  opts.Display = "off";
%!  if (nargin < 4)
%!    deadline = Inf;
%!  endif
%!  f = problem.fun (x);
%!  v = zorvex_test_private_call ("constraint_violation", problem.constraints, x);
%!  run = struct ("x", x, "fval", f, "violation", v);
%!  output = struct ("funccount", 1, "runs", run, "sides", [0 0 0 f 0 0]);
%!  result = struct ("x", x, "fval", f, "violation", v, "output", output);
%!  plan = struct ("finish", @(spent) 200, "deadline", deadline);
%!  result = zorvex_test_private_call ("local_finish", problem, result, opts, plan);
%!endfunction

%!function s = setfield_all (s, varargin)
%!  for k = 1:2:numel (varargin)
%!    value = varargin{k + 1};
%!    if (any (strcmp (varargin{k}, {"bineq", "beq"})))
%!      value = value(:);
%!    endif
%!    s.(varargin{k}) = value;
%!  endfor
%!endfunction

%!function text = shown_lines (varargin)
%!  ## What show_generation prints, called from its own folder.
%!  here = pwd ();
%!  cd (fullfile (fileparts (which ("zorvex_minimize")), "private"));
%!  unwind_protect
%!    text = evalc ("show_generation (varargin{:})");
%!  unwind_protect_cleanup
%!    cd (here);
%!  end_unwind_protect
%!endfunction

%!function [c, ceq] = outside_unit_disc (x)
%!  c = 1 - x(1)^2 - x(2)^2;
%!  ceq = [];
%!endfunction

%!test
%! ## The ranking: NaN last of all, then feasible before infeasible,
%! ## feasible by score, infeasible by violation then score; strict, so
%! ## equal designs rank neither way.
%! ##  f1    v1    f2    v2    1 before 2
%! cases = [
%!     1,    0,    2,    0,    1
%!     2,    0,    1,    0,    0
%!     1,    0,    1,    0,    0
%!   100,    0,   -5,  0.1,    1      ## feasible beats a better score
%!    -5,  0.1,  100,    0,    0
%!     9,  0.1,    1,  0.2,    1      ## less violation first
%!     1,  0.2,    9,  0.1,    0
%!     1,  0.1,    2,  0.1,    1      ## equal violations: by score
%!     2,  0.1,    2,  0.1,    0
%!   Inf,    0,    5,  0.1,    1      ## an infinite score still feasible
%!   NaN,    0,    5,  0.1,    0      ## NaN score last
%!     5,  0.1,  NaN,    0,    1
%!     1,  NaN,    5,    3,    0      ## NaN violation last
%!     5,    3,    1,  NaN,    1
%!   NaN,    0,    1,  NaN,    0
%! ];
%! for k = 1:rows (cases)
%!   c = num2cell (cases(k, :));
%!   yes = zorvex_test_private_call ("ranks_before", c{1:4});
%!   assert ([k, yes], [k, c{5}]);
%! endfor

%!test
%! ## The order of many designs agrees with the pairwise ranking, and
%! ## designs that rank equal keep their order (the first of equals wins).
%! scores = [3 1 NaN 1 2 Inf 5 1 2 NaN]';
%! violations = [0 0 0 0.5 0.5 0 NaN 0 0.25 0.5]';
%! order = zorvex_test_private_call ("rank_order", scores, violations);
%! assert (order, [2 8 1 6 9 4 5 3 7 10]);
%! rand ("seed", 4);
%! scores = round (rand (40, 1) * 4);
%! violations = round (rand (40, 1) * 3) / 2 .* (rand (40, 1) < 0.5);
%! scores(rand (40, 1) < 0.1) = NaN;
%! order = zorvex_test_private_call ("rank_order", scores, violations);
%! for k = 1:numel (order) - 1
%!   later = order(k + 1);
%!   earlier = order(k);
%!   assert (! zorvex_test_private_call ("ranks_before", scores(later), violations(later),
%!                                       scores(earlier), violations(earlier)));
%! endfor

%!test
%! ## The violation: the sum of each residual's excess over the tolerance,
%! ## and the largest residual; x shaped as the user's, every variable.
%! [~, defaults] = zorvex_test_private_call ("option_table");
%! set = @(varargin) zorvex_test_private_call ("constraint_set", ...
%!                     setfield_all (defaults, varargin{:}), 3);
%! nl = @(x) deal ([x(1) - 1; x(3)], x(2) - 2);
%! ##  options                                          x            violation  maxconstraint
%! cases = {
%!   {},                                                [9 9 9],     0,         0
%!   {"Aineq", [1 1 0], "bineq", 1},                     [0.5 0.5 7], 0,         0
%!   {"Aineq", [1 1 0], "bineq", 1},                     [1 1 7],     0.999,     1
%!   {"Aineq", [1 1 0; 0 0 1], "bineq", [1; 2]},        [1 1 3],     1.998,     1
%!   {"Aineq", [1 1 0], "bineq", 1},                     [0.5 0.5005 0], 0,      0.0005
%!   {"Aeq", [0 0 2], "beq", 2},                        [5 5 0],     1.999,     2
%!   {"Aeq", [0 0 2], "beq", 2},                        [5 5 2],     1.999,     2
%!   {"Nonlcon", nl},                                   [0 2 -1],    0,         0
%!   {"Nonlcon", nl},                                   [3 4 0.5],   2 + 0.5 + 2 - 0.003, 2
%!   {"Nonlcon", nl, "ConstraintTolerance", 0},         [3 2 0],     2,         2
%!   {"Aineq", [1 0 0], "bineq", 0, "Nonlcon", nl},     [2 2 0],     2 + 1 - 0.002, 2
%!   {"Nonlcon", @(x) deal (NaN, [])},                  [0 0 0],     NaN,       NaN
%! };
%! for k = 1:rows (cases)
%!   constraints = set (cases{k, 1}{:});
%!   [v, m] = zorvex_test_private_call ("constraint_violation", constraints, cases{k, 2});
%!   assert ([k, v, m], [k, cases{k, 3:4}], 1e-12);
%! endfor
%! ## Nonlcon receives the design as a row, as the module hands it over.
%! constraints = set ("Nonlcon", @(x) deal (rows (x) - 1, []));
%! assert (zorvex_test_private_call ("constraint_violation", constraints, [1; 2; 3]), 0);

%!test
%! ## The stall rule with constraints: while the best design is infeasible
%! ## its violation must change, a best that became feasible has not
%! ## stalled, and only a feasible best reaches FitnessLimit.
%! [~, defaults] = zorvex_test_private_call ("option_table");
%! opts = defaults;
%! opts.MaxStallGenerations = 2;
%! opts.FunctionTolerance = 0.01;
%! opts.FitnessLimit = 1;
%! ## best          violation                 exitflag
%! cases = {
%!   [5; 5; 5],     [0; 0; 0],                1    ## unconstrained rule
%!   [5; 5; 5],     [3; 2; 1],                0    ## the violation still falls
%!   [5; 5; 5],     [1; 1; 1],                1    ## stuck infeasible
%!   [5; 5; 5],     [1; 0.999; 0.998],        1    ## (1 - 0.998) / 2 <= 0.01 * 1
%!   [5; 5; 5],     [1; 1; 0],                0    ## became feasible
%!   [5; 9; 9],     [0.5; 0; 0],              0
%!   [9; 9; 2],     [0.5; 0.5; 0],            0
%!   [0; 0; 0],     [0.5; 0.5; 0.5],          1    ## no fitness limit while infeasible
%!   [2; 2; 0.5],   [0.5; 0.5; 0],            5
%!   [5; 5; 5],     [NaN; NaN; NaN],          1
%!   [5; 5; 5],     [NaN; NaN; 1],            0
%!   [5; 5; 5],     [1; 1; NaN],              1
%! };
%! for k = 1:rows (cases)
%!   flag = zorvex_test_private_call ("stop_rule", opts, cases{k, 1}, tic (), false, cases{k, 2});
%!   assert ([k, flag], [k, cases{k, 3}]);
%! endfor
%! ## Only the first K generations count: the records are kept with room
%! ## to spare.
%! best = [5; 5; 5; 0; 0];
%! flags = cellfun (@(k) zorvex_test_private_call ("stop_rule", opts, best, tic (), ...
%!                                                  false, zeros (5, 1), k), {3, 5});
%! assert (flags, [1 5]);

%!test
%! ## The 'iter' table: a violation column before the stall generations
%! ## when the problem has constraints, none otherwise.
%! text = shown_lines (true, 3, 40, 1.5, 2.5, 1, 0.25);
%! lines = strsplit (strtrim (text), "\n");
%! assert (regexp (lines{1}, '^\s*Best\s+Mean\s+Constraint\s+Stall$'), 1);
%! assert (regexp (lines{2}, '^Generation\s+Func-count\s+f\(x\)\s+f\(x\)\s+violation\s+Generations$'), 1);
%! assert (sscanf (lines{3}, "%f")', [3 40 1.5 2.5 0.25 1]);
%! text = shown_lines (false, 3, 40, 1.5, 2.5, 1);
%! assert (sscanf (text, "%f")', [3 40 1.5 2.5 1]);

%!test
%! ## The local finish keeps feasibility: from a feasible design it climbs
%! ## to the edge of the constraint and no further; from an infeasible one
%! ## it first becomes feasible. Without the constraint the same finish
%! ## goes to the corner. Both its pattern search and, under a budget, its
%! ## sweeps.
%! fun = @(x) -x(1) - x(2);
%! free = finish_problem (fun, [0 0], [1 1]);
%! held = finish_problem (fun, [0 0], [1 1], "Aineq", [1 1], "bineq", 1);
%! for budget = [Inf, 200]
%!   r = finish_from (free, [0.3 0.3], budget);
%!   assert (r.x, [1 1], 1e-9);
%!   for start = {[0.3 0.3], [0.9 0.8], [0.05 0.98]}
%!     r = finish_from (held, start{1}, budget);
%!     [v, m] = zorvex_test_private_call ("constraint_violation", held.constraints, r.x);
%!     assert ([r.violation, v], [0 0]);
%!     assert (m <= 1e-3);
%!     assert (r.fval, fun (r.x));
%!     assert (r.fval < -0.99);
%!   endfor
%! endfor

%!function [c, ceq] = failing_constraint (x)
%!  ## Fails below the start of the test's finish, where the polish goes.
%!  if (x(1) + x(2) < 0.35)
%!    error ("user:broken", "the constraint model failed");
%!  endif
%!  c = -x(1);
%!  ceq = [];
%!endfunction

%!test
%! ## On an active diagonal constraint no move of one variable at a time
%! ## helps; the finish's quadratic programming steps slide along it to
%! ## the optimum, with and without a budget to spend. The integer
%! ## variable's steps re-polish the real one each time: from x1 = 1 the
%! ## best is x1 = 3, x2 against its bound 5.5 (score 0.25).
%! ring = finish_problem (@(x) (x(1) - 2)^2 + (x(2) - 2)^2, [0 0], [3 3], ...
%!                        "Aineq", [1 1], "bineq", 2, "ConstraintTolerance", 0);
%! mixed = finish_problem (@(x) (x(2) - 2 * x(1))^2 + (x(1) - 3)^2, ...
%!                         [0 0], [10 10], "IntCon", 1, ...
%!                         "Aineq", [0 1], "bineq", 5.5, "ConstraintTolerance", 0);
%! for budget = [Inf, 200]
%!   r = finish_from (ring, [0.2 1.1], budget);
%!   assert (r.x, [1 1], 1e-6);
%!   assert (r.violation, 0);
%!   r = finish_from (mixed, [1 0], budget);
%!   assert (r.x, [3 5.5], 1e-6);
%!   assert (r.fval, 0.25, 1e-9);
%!   assert (r.output.localFinish.funccount <= 200);
%! endfor

%!error <the constraint model failed>
%! ## An error of the user's constraints inside the polish ends the call
%! ## with its own message; the solver does not swallow it.
%! problem = finish_problem (@(x) x(1) + x(2), [0 0], [1 1], ...
%!                           "Nonlcon", @failing_constraint);
%! try_design = @(x) deal (struct ("x", x, "f", x(1) + x(2), "v", 0), []);
%! start = struct ("x", [0.2 0.2], "f", 0.4, "v", 0);
%! zorvex_test_private_call ("smooth_polish", problem, start, 100, Inf, ...
%!                           try_design);

%!test
%! ## A finish that finds nothing feasible returns the least infeasible
%! ## design it met, and a feasible start is never given up for a better
%! ## score outside: here every move from it leaves the disc's outside.
%! problem = finish_problem (@(x) x(1)^2 + x(2)^2, [-2 -2], [2 2], ...
%!                           "Nonlcon", @outside_unit_disc, ...
%!                           "ConstraintTolerance", 0);
%! r = finish_from (problem, [1 0], Inf);
%! assert (r.violation, 0);
%! assert (r.fval, 1);
%! problem = finish_problem (@(x) x(1), [-2 -2], [2 2], ...
%!                           "Aeq", [1 1; 1 -1], "beq", [5; 7], ...
%!                           "ConstraintTolerance", 0);
%! r = finish_from (problem, [0 0], Inf);
%! assert (r.violation > 0);
%! [v0] = zorvex_test_private_call ("constraint_violation", problem.constraints, [0 0]);
%! assert (r.violation < v0);

%!test
%! ## The best search is the best by the ranking: a feasible one beats one
%! ## of a better score, and among infeasible ones the least violation wins.
%! problem = finish_problem (@(x) sum (x), [0 0], [1 1], "Aineq", [1 1], "bineq", 1);
%! [~, opts] = zorvex_test_private_call ("option_table");
%! plan = struct ("handover", false);
%! run = @(f, v, seed) struct ("x", [seed 0], "fval", f, "violation", v, ...
%!                             "exitflag", 0, "message", "", "lane", 1, ...
%!                             "search", 1, "seed", seed, "populationSize", 4, ...
%!                             "funccount", 8, "generations", 1, ...
%!                             "history", struct ("generation", 0, "best", f, "mean", f), ...
%!                             "logDir", "", "sides", [0 0 0 f 0 0], ...
%!                             "population", [seed 0], "scores", f, "violations", v);
%! ##  (score, violation) of each search                  best
%! cases = {
%!   [1 0; 2 0; 0.5 0],                                   3
%!   [1 0.2; 5 0; 0.5 0.1],                               2
%!   [1 0.2; 5 0.1; 0.5 0.1],                             3
%!   [NaN 0; 7 0.5],                                      2
%!   [3 0; 3 0],                                          1
%! };
%! for k = 1:rows (cases)
%!   runs = [];
%!   for r = 1:rows (cases{k, 1})
%!     runs = [runs, run(cases{k, 1}(r, 1), cases{k, 1}(r, 2), r)];
%!   endfor
%!   result = zorvex_test_private_call ("summarise_runs", problem, runs, ...
%!                                      zeros (1, numel (runs)), opts, plan, "");
%!   assert ({k, result.output.bestRun, result.violation}, ...
%!           {k, cases{k, 2}, cases{k, 1}(cases{k, 2}, 2)});
%! endfor

%!test
%! ## Every variable fixed: the one design is the answer, with exit flag -2
%! ## when it is infeasible; Nonlcon receives it whole.
%! [x, fval, flag, out] = zorvex_minimize (@(x) sum (x), [1 2], [1 2], ...
%!                                         "Nonlcon", @(x) deal (x(2) - 1, []), ...
%!                                         "Display", "off");
%! assert ({x, fval, flag, out.maxconstraint, out.history.violation}, ...
%!         {[1 2], 3, -2, 1, 1 - 1e-3});
%! assert (out.message, "Optimization terminated: no feasible point found.");
%! [~, ~, flag, out] = zorvex_minimize (@(x) sum (x), [1 2], [1 2], ...
%!                                      "Aineq", [1 1], "bineq", 3, ...
%!                                      "Display", "off");
%! assert ({flag, out.maxconstraint}, {0, 0});

%!test
%! ## Refusals of the constraints, before any search, naming the argument.
%! f = @(x) sum (x .^ 2);
%! ##  options                                                   identifier                          named
%! cases = {
%!   {"Aineq", [1 1 1], "bineq", 1},                            "zorvex_minimize:badConstraints",   "Aineq must have 2 columns"
%!   {"Aineq", [1 1; 1 0], "bineq", 1},                         "zorvex_minimize:badConstraints",   "bineq must hold 2 values"
%!   {"Aineq", [1 1]},                                          "zorvex_minimize:badConstraints",   "only Aineq was given"
%!   {"bineq", 1},                                              "zorvex_minimize:badConstraints",   "only bineq was given"
%!   {"Aeq", [1 1], "beq", [1 2]},                              "zorvex_minimize:badConstraints",   "beq must hold 1 values"
%!   {"beq", 1},                                                "zorvex_minimize:badConstraints",   "only beq was given"
%!   {"Aeq", [1; 1], "beq", [1; 1]},                            "zorvex_minimize:badConstraints",   "Aeq must have 2 columns"
%!   {"Aineq", [1 NaN], "bineq", 1},                            "zorvex_minimize:badOption",        "option Aineq"
%!   {"Aineq", [1 Inf], "bineq", 1},                            "zorvex_minimize:badOption",        "option Aineq"
%!   {"Aineq", [1 1i], "bineq", 1},                             "zorvex_minimize:badOption",        "option Aineq"
%!   {"Aineq", "ab", "bineq", 1},                               "zorvex_minimize:badOption",        "option Aineq"
%!   {"Aineq", ones(1, 2, 2), "bineq", 1},                     "zorvex_minimize:badOption",        "option Aineq"
%!   {"Aineq", [1 1], "bineq", NaN},                            "zorvex_minimize:badOption",        "option bineq"
%!   {"Aineq", [1 1], "bineq", {1}},                            "zorvex_minimize:badOption",        "option bineq"
%!   {"Aeq", [1 1], "beq", [1 2; 3 4]},                         "zorvex_minimize:badOption",        "option beq"
%!   {"Aeq", [1 -Inf], "beq", 1},                               "zorvex_minimize:badOption",        "option Aeq"
%!   {"Nonlcon", 5},                                            "zorvex_minimize:badOption",        "option Nonlcon"
%!   {"Nonlcon", {@sin}},                                       "zorvex_minimize:badOption",        "option Nonlcon"
%!   {"ConstraintTolerance", -1},                               "zorvex_minimize:badOption",        "option ConstraintTolerance"
%!   {"TolCon", NaN},                                           "zorvex_minimize:badOption",        "option ConstraintTolerance"
%!   {"Nonlcon", @(x) deal("text", [])},                        "zorvex_minimize:badNonlconAnswer", "it returned a 1x4 char"
%!   {"Nonlcon", @(x) deal([], 1i)},                            "zorvex_minimize:badNonlconAnswer", "a 1x1 complex double"
%!   {"Nonlcon", @(x) deal({1}, [])},                           "zorvex_minimize:badNonlconAnswer", "a 1x1 cell"
%! };
%! for k = 1:rows (cases)
%!   id = "";
%!   msg = "";
%!   try
%!     zorvex_minimize (f, [0 0], [1 1], cases{k, 1}{:}, "Display", "off");
%!   catch err
%!     id = err.identifier;
%!     msg = err.message;
%!   end_try_catch
%!   assert ({k, id}, {k, cases{k, 2}});
%!   assert (! isempty (strfind (msg, cases{k, 3})), "case %d: %s", k, msg);
%! endfor
%! ## An error of Nonlcon before the search is its own.
%! try
%!   zorvex_minimize (f, [0 0], [1 1], "Nonlcon", @(x) error ("test:nl", "nonlcon failed"));
%!   error ("test:noError", "no error");
%! catch err
%!   assert ({err.identifier, err.message}, {"test:nl", "nonlcon failed"});
%! end_try_catch

## Through the real module.

%!function [c, ceq] = noted_disc (x)
%!  ## Outside the unit disc; notes the size and the last value of every x.
%!  global CONSTRAINTS_TEST
%!  CONSTRAINTS_TEST.sizes(end+1, :) = size (x);
%!  CONSTRAINTS_TEST.last(end+1) = x(end);
%!  c = 1 - x(1)^2 - x(2)^2;
%!  ceq = [];
%!endfunction

%!function [c, ceq] = late_failure (x)
%!  persistent calls = 0;
%!  calls += 1;
%!  if (calls > 4)
%!    calls = 0;
%!    error ("test:late", "nonlcon failed late");
%!  endif
%!  c = -1;
%!  ceq = [];
%!endfunction

%!test
%! ## Constrained problems return feasible answers close to their optimum,
%! ## seeded: a linear inequality, a nonlinear one, and an equality with an
%! ## integer variable; output.maxconstraint is the answer's largest
%! ## residual.
%! common = {"Seed", 4, "Display", "off"};
%! ## min (x1-2)^2 + (x2-2)^2 with x1 + x2 <= 2: (1, 1).
%! [x, fval, flag, out] = zorvex_minimize (@(x) (x(1) - 2)^2 + (x(2) - 2)^2, ...
%!                                         [-3 -3], [3 3], "Aineq", [1 1], ...
%!                                         "bineq", 2, common{:});
%! ## On the edge, where the tolerance lets x1 + x2 reach 2.001; the
%! ## finish's moves along one variable at a time cannot slide along it.
%! assert (x, [1 1], 0.05);
%! assert (fval, 2 * (1 - 5e-4)^2, 1e-3);
%! assert (out.maxconstraint, max (0, sum (x) - 2), eps);
%! assert (out.maxconstraint <= 1e-3);
%! assert (flag != -2);
%! ## min x1 + x2 outside the unit disc, in [0, 2]^2: 1, on an axis.
%! [x, fval, flag, out] = zorvex_minimize (@(x) x(1) + x(2), [0 0], [2 2], ...
%!                                         "Nonlcon", @(x) deal (1 - x * x', []), ...
%!                                         common{:});
%! assert (fval, 1, 2e-3);
%! assert (out.maxconstraint, max (0, 1 - x * x'), eps);
%! assert (out.maxconstraint <= 1e-3);
%! ## min (x1 - 0.3)^2 + (x2 - 1)^2 with x1 + x2 = 3.5, x2 whole: (1.5, 2).
%! ## A search can settle on another whole x2 (a feasible design of a
%! ## better x2 is two moves away): nine seeds of twelve find (1.5, 2).
%! [x, fval, flag, out] = zorvex_minimize (@(x) (x(1) - 0.3)^2 + (x(2) - 1)^2, ...
%!                                         [0 0], [5 5], "IntCon", 2, ...
%!                                         "Aeq", [1 1], "beq", 3.5, "Seed", 1, ...
%!                                         "Display", "off");
%! assert (x(2), 2);
%! assert (x(1), 1.5, 1e-3);
%! assert (out.maxconstraint, abs (sum (x) - 3.5), eps);
%! assert (fval, 2.44, 5e-3);

%!test
%! ## Nothing feasible: the least infeasible design, exit flag -2, its
%! ## largest residual in output.maxconstraint, and the message.
%! [x, fval, flag, out] = zorvex_minimize (@(x) sum (x .^ 2), [0 0], [2 2], ...
%!                                         "Aineq", [-1 -1], "bineq", -10, ...
%!                                         "Seed", 2, "Display", "off");
%! assert (x, [2 2]);
%! assert ({flag, fval, out.maxconstraint}, {-2, 8, 6});
%! assert (out.message, "Optimization terminated: no feasible point found.");
%! ## The search's own best came close; the finish reached the corner.
%! assert (out.history.violation(end) >= 6 - 1e-3);
%! assert (out.history.violation(end) < 6.1);
%! assert (all (diff (out.history.violation) <= 0));

%!test
%! ## The module hands Nonlcon the user's whole design: every variable, the
%! ## fixed ones included, as a row whatever the shape of the bounds, in
%! ## the score-only form and with side results alike.
%! global CONSTRAINTS_TEST
%! unwind_protect
%!   for form = {{}, {"SideResults", true}}
%!     for shape = {[1 3], [3 1]}
%!       CONSTRAINTS_TEST = struct ("sizes", zeros (0, 2), "last", []);
%!       lb = reshape ([0 0 7], shape{1});
%!       ub = reshape ([2 2 7], shape{1});
%!       [x, ~, flag] = zorvex_minimize (@(x) x(1) + x(2), lb, ub, ...
%!                                       "Nonlcon", @noted_disc, "Seed", 1, ...
%!                                       "PopulationSize", 6, "MaxGenerations", 3, ...
%!                                       "LocalFinish", "none", "Display", "off", ...
%!                                       form{1}{:});
%!       assert (size (x), shape{1});
%!       assert (rows (CONSTRAINTS_TEST.sizes) >= 6 * 4);
%!       assert (unique (CONSTRAINTS_TEST.sizes, "rows"), [1 3]);
%!       assert (unique (CONSTRAINTS_TEST.last), 7);
%!     endfor
%!   endfor
%! unwind_protect_cleanup
%!   clear -global CONSTRAINTS_TEST;
%! end_unwind_protect

%!test
%! ## 'iter' shows the best design's violation before the stall column;
%! ## the history keeps it; the best ranks feasibility first, so while a
%! ## search is infeasible its best score may rise.
%! text = evalc (["[~, ~, ~, o] = zorvex_minimize (@(x) sum (x), [0 0], [4 4], ", ...
%!                "'Aineq', [-1 -1], 'bineq', -5, 'Seed', 3, ", ...
%!                "'PopulationSize', 6, 'MaxGenerations', 8, 'LocalFinish', 'none', ", ...
%!                "'Display', 'iter');"]);
%! lines = strsplit (strtrim (text), "\n");
%! assert (regexp (lines{1}, '^\s*Best\s+Mean\s+Constraint\s+Stall$'), 1);
%! rows = cellfun (@(l) sscanf (l, "%f")', lines(3:end-1), "UniformOutput", false);
%! table = vertcat (rows{:});
%! assert (size (table), [9 6]);
%! assert (table(:, 3), o.history.best, 1e-5 * max (abs (o.history.best)));
%! assert (table(:, 5), o.history.violation, 1e-5 * max ([1; o.history.violation]));
%! assert (all (diff (o.history.violation) <= 0));
%! ## Without constraints no such column and no such history.
%! text = evalc ("[~, ~, ~, o] = zorvex_minimize (@(x) sum (x), [0 0], [4 4], 'Seed', 3, 'PopulationSize', 6, 'MaxGenerations', 2, 'Display', 'iter');");
%! assert (isempty (strfind (text, "Constraint")));
%! assert (! isfield (o.history, "violation"));

%!test
%! ## The final population comes best first by the ranking: its feasible
%! ## designs first, by score, then the infeasible ones by violation.
%! A = [1 1];
%! [x, fval, ~, ~, population, scores] = ...
%!   zorvex_minimize (@(x) -x(1) - 2 * x(2), [0 0], [3 3], "Aineq", A, ...
%!                    "bineq", 2, "Seed", 6, "PopulationSize", 12, ...
%!                    "MaxGenerations", 6, "LocalFinish", "none", "Display", "off");
%! violation = max (0, population * A' - 2 - 1e-3);
%! assert (population(1, :), x);
%! assert (scores(1), fval);
%! order = zorvex_test_private_call ("rank_order", scores, violation);
%! assert (order, 1:rows (population));

%!test
%! ## The local finish starts from the searches' best design and keeps it
%! ## feasible: the answer is feasible, no worse than the search's.
%! args = {@(x) -x(1) - x(2) - x(3), [0 0 0], [2 2 2], ...
%!         "Nonlcon", @(x) deal (x * x' - 4, []), "Seed", 8, ...
%!         "PopulationSize", 10, "MaxGenerations", 10, "Display", "off"};
%! [x0, f0, ~, o0] = zorvex_minimize (args{:}, "LocalFinish", "none");
%! [x1, f1, ~, o1] = zorvex_minimize (args{:});
%! assert (o0.maxconstraint <= 1e-3 && o1.maxconstraint <= 1e-3);
%! assert (f1 <= f0);
%! assert (o1.localFinish.funccount > 0);
%! assert (o1.localFinish.improvement, f0 - f1, 1e-12);
%! ## Under a budget, the finish's sweeps keep it too.
%! [x2, f2, ~, o2] = zorvex_minimize (args{:}, "MaxFunctionEvaluations", 400);
%! assert (o2.maxconstraint <= 1e-3);
%! assert (o2.localFinish.funccount > 0);

%!test
%! ## An error of Nonlcon during the search ends the call with its message.
%! msg = "";
%! try
%!   zorvex_minimize (@(x) sum (x), [0 0], [1 1], "Nonlcon", @(x) late_failure (x), ...
%!                    "Display", "off", "PopulationSize", 6, "MaxGenerations", 3);
%! catch err
%!   msg = err.message;
%! end_try_catch
%! assert (msg, "nonlcon failed late");
