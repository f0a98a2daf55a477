## zorvex_ga, called as ga is: its argument forms, ga's options mapped
## onto zorvex_minimize's, the box of unbounded variables, ga's outputs
## and exit flags, constrained problems, and its refusals.

%!function f = bowl (x)
%!  f = sum ((x - [1.5 -2]) .^ 2);
%!endfunction

%!function [c, ceq] = in_disc (x)
%!  ## Inside the disc of radius 2 around (2, 2).
%!  c = (x(1) - 2)^2 + (x(2) - 2)^2 - 4;
%!  ceq = [];
%!endfunction

%!function state = count_calls (options, state, flag)
%!  global ZORVEX_GA_TEST
%!  ZORVEX_GA_TEST(end+1) = state.Generation;
%!endfunction

%!function id = refusal (varargin)
%!  ## The identifier of the error of zorvex_ga (VARARGIN{:}), or "".
%!  id = "";
%!  try
%!    zorvex_ga (varargin{:});
%!  catch err
%!    id = err.identifier;
%!  end_try_catch
%!endfunction

%!shared quick
%! quick = struct ("Seed", 5, "PopulationSize", 8, "Generations", 4, ...
%!                 "LocalFinish", "none", "Display", "off");

%!test
%! ## Every argument form of ga is the same call of zorvex_minimize: the
%! ## same design, score and history. Trailing arguments omitted or empty,
%! ## the options in the place of INTCON, the problem structure, FUN by
%! ## name; a missing side of the bounds is InitialPopulationRange's.
%! opts = {"Seed", 5, "PopulationSize", 8, "MaxGenerations", 4, ...
%!         "LocalFinish", "none", "Display", "off"};
%! [x0, f0, e0, o0] = zorvex_minimize (@bowl, [-3 -3], [3 3], opts{:});
%! [x1, f1, e1, o1] = zorvex_minimize (@bowl, [-10 -3], [10 3], opts{:});
%! [x2, f2, e2, o2] = zorvex_minimize (@bowl, [-3 -3], [3 3], "IntCon", 2, opts{:});
%! problem = struct ("fitnessfcn", @bowl, "nvars", 2, "lb", [-3 -3], ...
%!                   "ub", [3 3], "options", quick, "rngstate", [], ...
%!                   "solver", "ga");
%! ##  arguments                                                            same as
%! cases = {
%!   {@bowl, 2, [], [], [], [], [-3 -3], [3 3], [], [], quick},             0
%!   {@bowl, 2, [], [], [], [], [-3 -3], [3 3], [], quick},                 0
%!   {@bowl, 2, [], [], [], [], [-3; -3], [3; 3], [], quick},               0
%!   {problem},                                                             0
%!   {@bowl, 2, [], [], [], [], [-Inf -3], [Inf 3], [], quick},             1
%!   {@bowl, 2, [], [], [], [], [-3 -3], [3 3], [], 2, quick},              2
%! };
%! want = {{x0, f0, e0, o0}, {x1, f1, e1, o1}, {x2, f2, e2, o2}};
%! for k = 1:rows (cases)
%!   [x, f, e, o] = zorvex_ga (cases{k, 1}{:});
%!   w = want{cases{k, 2} + 1};
%!   assert ({k, x, f, e, o.history}, {k, w{1}, w{2}, w{3}, w{4}.history});
%!   assert (size (x), [1 2]);
%! endfor
%! ## FUN by name.
%! [x, f, ~, o] = zorvex_ga ("sumsq", 2, [], [], [], [], [-3 -3], [3 3], [], [], quick);
%! [x_h, f_h, ~, o_h] = zorvex_ga (@sumsq, 2, [], [], [], [], [-3 -3], [3 3], [], [], quick);
%! assert ({x, f, o.history}, {x_h, f_h, o_h.history});
%! ## Without options and bounds, ga's defaults: one call, with the box of
%! ## InitialPopulationRange, [-10, 10], and 100 generations per variable.
%! [x, ~, ~, o] = zorvex_ga (@bowl, 2);
%! assert (all (abs (x) <= 10));
%! assert (o.options.MaxGenerations, 200);
%! assert (o.problemtype, "unconstrained");

%!test
%! ## ga's option names, both spellings, reach their option; zorvex_minimize's
%! ## own names too.
%! out = @(options) nthargout (4, @zorvex_ga, @bowl, 2, [], [], [], [], ...
%!                             [-3 -3], [3 3], [], [], options);
%! base = rmfield (quick, "Generations");
%! ##  ga's option              value        option in force          value there
%! cases = {
%!   "Generations",             3,           "MaxGenerations",        3
%!   "MaxGenerations",          3,           "MaxGenerations",        3
%!   "PopulationSize",          6,           "PopulationSize",        6
%!   "StallGenLimit",           7,           "MaxStallGenerations",   7
%!   "MaxStallGenerations",     7,           "MaxStallGenerations",   7
%!   "TolFun",                  1e-4,        "FunctionTolerance",     1e-4
%!   "FunctionTolerance",       1e-4,        "FunctionTolerance",     1e-4
%!   "TolCon",                  1e-5,        "ConstraintTolerance",   1e-5
%!   "ConstraintTolerance",     1e-5,        "ConstraintTolerance",   1e-5
%!   "TimeLimit",               100,         "MaxTime",               100
%!   "MaxTime",                 100,         "MaxTime",               100
%!   "FitnessLimit",            -1,          "FitnessLimit",          -1
%!   "Display",                 "OFF",       "Display",               "off"
%!   "OutputFcns",              @count_calls, "OutputFcn",            {@count_calls}
%!   "OutputFcn",               @count_calls, "OutputFcn",            {@count_calls}
%!   "PlotFcns",                @count_calls, "PlotFcn",              {@count_calls}
%!   "PlotFcn",                 @count_calls, "PlotFcn",              {@count_calls}
%!   "MaxFunctionEvaluations",  200,         "MaxFunctionEvaluations", 200
%!   "MutationRate",            0.1,         "MutationRate",          0.1
%!   "Seed",                    9,           "Seed",                  9
%! };
%! global ZORVEX_GA_TEST
%! ZORVEX_GA_TEST = [];
%! unwind_protect
%!   for k = 1:rows (cases)
%!     options = base;
%!     options.(cases{k, 1}) = cases{k, 2};
%!     if (! any (strcmp (cases{k, 1}, {"Generations", "MaxGenerations", ...
%!                                      "MaxFunctionEvaluations"})))
%!       options.Generations = 3;
%!     endif
%!     o = out (options);
%!     assert ({k, o.options.(cases{k, 3})}, {k, cases{k, 4}});
%!   endfor
%! unwind_protect_cleanup
%!   clear -global ZORVEX_GA_TEST;
%! end_unwind_protect
%! ## The generations default to 100 per variable, unless a budget sets them.
%! o = out (base);
%! assert (o.options.MaxGenerations, 200);
%! ## The check takes one evaluation; no local finish keeps a share.
%! o = out (setfield (base, "MaxFunctionEvaluations", 201));
%! assert (o.options.MaxGenerations, 200 / 8 - 1);

%!test
%! ## ga's options that zorvex cannot honour are ignored, all named in one
%! ## warning of zorvex_ga; gaoptimset's defaults in words count as unset,
%! ## and so do empty fields.
%! options = quick;
%! options.EliteCount = 2;
%! options.CrossoverFraction = 0.8;
%! options.HybridFcn = @fminsearch;
%! options.Vectorized = "off";
%! options.PopulationType = "doubleVector";
%! options.TolX = [];
%! options.PopulationSize = "50 when numberOfVariables <= 5, else 200";
%! lastwarn ("");
%! text = evalc ("[~, ~, ~, o] = zorvex_ga (@bowl, 2, [], [], [], [], [-3 -3], [3 3], [], [], options);");
%! [msg, id] = lastwarn ();
%! assert (id, "zorvex_ga:ignoredOptions");
%! assert (numel (strfind (text, "warning:")), 1, text);
%! for name = {"EliteCount", "CrossoverFraction", "HybridFcn", "PopulationType"}
%!   assert (! isempty (strfind (msg, name{1})), name{1});
%! endfor
%! assert (isempty (strfind (msg, "TolX")));
%! assert (isempty (strfind (msg, "Vectorized")));
%! assert (o.options.PopulationSize, 30);

%!test
%! ## An options object counts by its properties, the ignored ones named in
%! ## the warning as a structure's fields are.
%! options = zorvex_test_ga_options ();
%! options.MaxGenerations = 3;
%! options.PopulationSize = 6;
%! options.EliteCount = 2;
%! options.Display = "off";
%! options.Seed = 5;
%! lastwarn ("");
%! [~, ~, ~, o] = zorvex_ga (@bowl, 2, [], [], [], [], [-3 -3], [3 3], [], [], options);
%! [msg, id] = lastwarn ();
%! assert (id, "zorvex_ga:ignoredOptions");
%! assert (! isempty (strfind (msg, "EliteCount")), msg);
%! assert ([o.options.MaxGenerations, o.options.PopulationSize, o.options.Seed], [3 6 5]);
%! assert (o.generations, 3);

%!test
%! ## A missing or infinite side of the bounds comes from
%! ## InitialPopulationRange (or PopInitRange), beyond the other bound
%! ## where the range lies on its wrong side; integer bounds are rounded
%! ## inwards. One warning names the variables and their box.
%! range = [-10; 10];
%! ##  lb                ub                intcon   range                  box lb            box ub
%! cases = {
%!   [],                 [],               [],      range,                 [-10 -10],        [10 10]
%!   [-Inf 0],           [Inf Inf],        [],      range,                 [-10 0],          [10 10]
%!   [20 -Inf],          [Inf -30],        [],      range,                 [20 -50],         [40 -30]
%!   [-Inf -Inf],        [5 5],            [],      [-1 -2; 1 2],          [-1 -2],          [5 5]
%!   [0.5 -Inf],         [4.5 Inf],        1,       range,                 [1 -10],          [4 10]
%!   [-2.5 -2.5],        [2.5 2.5],        1:2,     range,                 [-2 -2],          [2 2]
%! };
%! for k = 1:rows (cases)
%!   [r_lb, r_ub] = zorvex_test_private_call ("search_box", cases{k, 1}, cases{k, 2}, 2, ...
%!                                            cases{k, 3}, repmat (cases{k, 4}, 1, 2 / columns (cases{k, 4})));
%!   assert ({k, r_lb, r_ub}, {k, cases{k, 5}, cases{k, 6}});
%! endfor
%! lastwarn ("");
%! [x, ~, ~, o] = zorvex_ga (@bowl, 2, [], [], [], [], [-Inf -3], [], [], [], ...
%!                           setfield (quick, "PopInitRange", [-1 -5; 1 5]));
%! [msg, id] = lastwarn ();
%! assert (id, "zorvex_ga:unboundedVariables");
%! assert (! isempty (strfind (msg, "variable 1 in [-1, 1], variable 2 in [-3, 5]")), msg);
%! assert (x(1) >= -1 && x(1) <= 1 && x(2) >= -3 && x(2) <= 5);
%! assert (o.problemtype, "boundconstraints");
%! lastwarn ("");
%! zorvex_ga (@bowl, 2, [], [], [], [], [-3 -3], [3 3], [], [], quick);
%! assert (lastwarn (), "");

%!test
%! ## ga's outputs: the fields of output in ga's order first, then
%! ## zorvex_minimize's; problemtype by the hardest constraint; the final
%! ## population, best first, with its scores.
%! [x, fval, flag, o, population, scores] = ...
%!   zorvex_ga (@bowl, 2, [], [], [], [], [-3 -3], [3 3], [], [], quick);
%! names = fieldnames (o)';
%! assert (names(1:6), {"problemtype", "rngstate", "generations", ...
%!                      "funccount", "message", "maxconstraint"});
%! assert (all (ismember ({"seed", "history", "runs", "options"}, names)));
%! assert ({o.rngstate, o.maxconstraint, o.generations}, {[], 0, 4});
%! assert (o.funccount, 1 + 8 * 5);
%! assert (flag, 0);
%! assert (size (population), [8 2]);
%! assert (population(1, :), x);
%! assert ([scores(1), issorted(scores)], [fval, true]);
%! nl = @(x) deal ([], []);
%! ##  A        b     Aeq      beq   nonlcon  intcon   problemtype
%! cases = {
%!   [],        [],   [],      [],   [],      [],      "boundconstraints"
%!   [1 1],     5,    [],      [],   [],      [],      "linearconstraints"
%!   [],        [],   [1 -1],  0,    [],      [],      "linearconstraints"
%!   [1 1],     5,    [],      [],   nl,      [],      "nonlinearconstr"
%!   [1 1],     5,    [],      [],   nl,      1,       "integerconstraints"
%! };
%! for k = 1:rows (cases)
%!   [~, ~, ~, o] = zorvex_ga (@bowl, 2, cases{k, 1:4}, [-3 -3], [3 3], ...
%!                             cases{k, 5:6}, setfield (quick, "Generations", 1));
%!   assert ({k, o.problemtype}, {k, cases{k, 7}});
%! endfor

%!test
%! ## Refusals: those of zorvex_ga's arguments and options carry its name;
%! ## what zorvex_minimize checks against the problem carries its own.
%! lb = [-3 -3];
%! ub = [3 3];
%! ##  arguments                                                      identifier
%! cases = {
%!   {@bowl},                                                         "zorvex_ga:notEnoughInputs"
%!   {@bowl, 2, [], [], [], [], lb, ub, [], [], quick, 1},            "zorvex_ga:tooManyInputs"
%!   {@bowl, 0},                                                      "zorvex_ga:badNvars"
%!   {@bowl, 1.5},                                                    "zorvex_ga:badNvars"
%!   {@bowl, "2"},                                                    "zorvex_ga:badNvars"
%!   {@bowl, [2 2]},                                                  "zorvex_ga:badNvars"
%!   {@bowl, 2, [], [], [], [], lb, ub, [], [], 5},                   "zorvex_ga:badOptions"
%!   {@bowl, 2, [], [], [], [], lb, ub, [], [], {quick}},             "zorvex_ga:badOptions"
%!   {struct("fitnessfcn", @bowl)},                                   "zorvex_ga:badProblem"
%!   {struct("fitnessfcn", @bowl, "nvars", 2, "LB", lb)},             "zorvex_ga:badProblem"
%!   {@bowl, 2, [], [], [], [], [-3 -3 -3], ub, [], [], quick},       "zorvex_ga:boundsSize"
%!   {@bowl, 2, [], [], [], [], lb, 3, [], [], quick},                "zorvex_ga:boundsSize"
%!   {@bowl, 2, [], [], [], [], [Inf 0], ub, [], [], quick},          "zorvex_ga:badBounds"
%!   {@bowl, 2, [], [], [], [], lb, [3 NaN], [], [], quick},          "zorvex_ga:badBounds"
%!   {@bowl, 2, [], [], [], [], "ab", ub, [], [], quick},             "zorvex_ga:badBounds"
%!   {@bowl, 2, [], [], [], [], [0.2 0], [0.8 1], [], 1, quick},      "zorvex_ga:integerBounds"
%!   {@bowl, 2, [], [], [], [], lb, ub, [], [], setfield(quick, "InitialPopulationRange", [1 2 3; 4 5 6])}, "zorvex_ga:badOption"
%!   {@bowl, 2, [], [], [], [], lb, ub, [], [], setfield(quick, "PopInitRange", [1; -1])}, "zorvex_ga:badOption"
%!   {@bowl, 2, [], [], [], [], lb, ub, [], [], setfield(quick, "Generations", 0)}, "zorvex_ga:badOption"
%!   {@bowl, 2, [], [], [], [], lb, ub, [], [], setfield(quick, "Generatoins", 5)}, "zorvex_ga:unknownOption"
%!   {@bowl, 2, [1 1 1], 2, [], [], lb, ub, [], [], quick},           "zorvex_minimize:badConstraints"
%!   {@bowl, 2, [], [], [1 1], [], lb, ub, [], [], quick},            "zorvex_minimize:badConstraints"
%!   {@bowl, 2, [1 NaN], 2, [], [], lb, ub, [], [], quick},           "zorvex_ga:badOption"
%!   {@bowl, 2, [], [], [], [], lb, ub, 5, [], quick},                "zorvex_ga:badOption"
%!   {@bowl, 2, [], [], [], [], lb, ub, [], 3, quick},                "zorvex_minimize:badIntCon"
%!   {@bowl, 2, [], [], [], [], [3 0], [-3 1], [], [], quick},        "zorvex_minimize:boundsOrder"
%!   {@(x) [1 2], 2, [], [], [], [], lb, ub, [], [], quick},          "zorvex_minimize:badObjectiveAnswer"
%! };
%! for k = 1:rows (cases)
%!   assert ({k, refusal(cases{k, 1}{:})}, {k, cases{k, 2}});
%! endfor

%!test
%! ## Constraints as ga takes them are zorvex_minimize's: the same search.
%! ## The help's example: the optimum, within the tolerance.
%! opts = struct ("Seed", 3, "Display", "off");
%! fun = @(x) x(1) + 2 * x(2);
%! [x, fval, flag, o] = zorvex_ga (fun, 2, [-1 -2], -3, [], [], [0 0], [5 5], ...
%!                                 @in_disc, 2, opts);
%! [xm, fm, flagm, om] = zorvex_minimize (fun, [0 0], [5 5], opts, "Aineq", [-1 -2], ...
%!                                        "bineq", -3, "Nonlcon", @in_disc, ...
%!                                        "IntCon", 2, "MaxGenerations", 200);
%! assert ({x, fval, flag, o.history}, {xm, fm, flagm, om.history});
%! assert ({x, fval, flag}, {[0.999 1], 2.999, 1}, 1e-8);
%! assert (o.maxconstraint, 1e-3, 1e-8);
%! assert (o.problemtype, "integerconstraints");
%! ## An equality with integers, and ga's problem structure.
%! problem = struct ("fitnessfcn", @(x) (x(1) - 0.3)^2 + (x(2) - 1)^2, ...
%!                   "nvars", 2, "Aeq", [1 1], "beq", 3.5, "lb", [0 0], ...
%!                   "ub", [5 5], "intcon", 2, ...
%!                   "options", struct ("Seed", 1, "Display", "off"));
%! [x, ~, flag, o] = zorvex_ga (problem);
%! assert (x(2), 2);
%! assert (o.maxconstraint <= 1e-3);
%! ## Nothing feasible: exit flag -2, ga's message.
%! [x, ~, flag, o] = zorvex_ga (@(x) sum (x), 2, [-1 -1], -30, [], [], [0 0], ...
%!                              [5 5], [], [], opts);
%! assert ({x, flag, o.maxconstraint}, {[5 5], -2, 20});
%! assert (o.message, "Optimization terminated: no feasible point found.");
