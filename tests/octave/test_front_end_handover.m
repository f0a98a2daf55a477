## zorvex_minimize under an evaluation budget or a time limit: a search
## that stalls hands over to a new one, lane by lane, until the budget or
## the time is spent; the objective counts the calls made.

%!function f = counted (x)
%!  global HANDOVER_TEST
%!  HANDOVER_TEST.calls += 1;
%!  if (any (HANDOVER_TEST.calls == HANDOVER_TEST.sleep_at))
%!    pause (HANDOVER_TEST.sleep);
%!  endif
%!  f = HANDOVER_TEST.fun (x);
%!endfunction

%!function reset_count (fun, sleep_at, sleep)
%!  global HANDOVER_TEST
%!  if (nargin < 2)
%!    sleep_at = [];
%!    sleep = 0;
%!  endif
%!  HANDOVER_TEST = struct ("calls", 0, "fun", fun, "sleep_at", sleep_at,
%!                          "sleep", sleep);
%!endfunction

%!function f = bumpy (x)
%!  ## Stalls early with the defaults: a smooth bowl in the real variables
%!  ## and an integer one, with a small ripple.
%!  f = (x(1) - 1.3)^2 + (x(2) - 4)^2 + abs (x(3) + 2) + 0.1 * sin (5 * x(1));
%!endfunction

%!function f = two_wells (x)
%!  ## Two basins far apart, the right one slightly better.
%!  f = min (sum ((x + 3) .^ 2), sum ((x - 3) .^ 2) - 0.5);
%!endfunction

%!function left = lane_left (out, budget, lane)
%!  ## What a lane's searches left of its share of the budget.
%!  opts = out.options;
%!  after_check = budget - 1;
%!  kept = opts.LocalFinishShare * ! strcmp (opts.LocalFinish, "none");
%!  share = floor ((after_check - floor (kept * after_check)) / opts.Restarts);
%!  runs = out.runs([out.runs.lane] == lane);
%!  left = share - sum ([runs.funccount]);
%!endfunction

%!function check_lane (out, budget, lane, label)
%!  ## A lane spends its share: its searches hand over on a stall only, and
%!  ## stop short of the share by less than a last search could use (two
%!  ## generations of PopulationSize) or one generation of the last one.
%!  runs = out.runs([out.runs.lane] == lane);
%!  assert (isequal ([runs.search], 1:numel (runs)), label);
%!  assert (all ([runs(1:end-1).exitflag] == 1), label);
%!  left = lane_left (out, budget, lane);
%!  assert (left >= 0, label);
%!  assert (left < max (2 * out.options.PopulationSize, runs(end).populationSize),
%!          "%s: %d evaluations left", label, left);
%!  assert (all ([runs.populationSize] >= out.options.PopulationSize), label);
%!  assert (all ([runs.generations] >= 0), label);
%!endfunction

%!test
%! ## With the defaults and a budget the call spends it: the searches hand
%! ## over until less than a search is left, the local finish gets the
%! ## rest, the count returned is the count made, and the budget, not a
%! ## stall, ended the call.
%! global HANDOVER_TEST
%! unwind_protect
%!   budget = 12000;
%!   reset_count (@bumpy);
%!   [x, fval, flag, out] = zorvex_minimize (@counted, [-3 0 -5], [3 9 5],
%!                                           "IntCon", 2, "Seed", 4,
%!                                           "MaxFunctionEvaluations", budget,
%!                                           "Display", "off");
%!   assert (out.funccount, HANDOVER_TEST.calls);
%!   assert (out.funccount <= budget);
%!   assert (numel (out.runs) > 1);
%!   check_lane (out, budget, 1, "defaults");
%!   searched = 1 + sum ([out.runs.funccount]);
%!   assert (out.funccount, searched + out.localFinish.funccount);
%!   assert (out.localFinish.funccount <= budget - searched);
%!   ## Each new search's population grows by the policy's factor, the last
%!   ## one's as far as what is left allows; with no MaxStallGenerations
%!   ## given, a search hands over only after a stall as long as half its
%!   ## budget affords.
%!   policy = zorvex_test_private_call ("handover_policy");
%!   sizes = [out.runs.populationSize];
%!   assert (sizes(1:end-1), 30 * policy.growth .^ (0:numel (sizes) - 2));
%!   lane_budget = budget - 1 - floor (out.options.LocalFinishShare * (budget - 1));
%!   window = ceil (policy.stall_share * lane_budget ./ sizes(1:end-1));
%!   assert (all ([out.runs(1:end-1).generations] >= window));
%!   ## A stall window the caller gives is the one that hands over.
%!   [~, ~, ~, given] = zorvex_minimize (@bumpy, [-3 0 -5], [3 9 5],
%!                                       "IntCon", 2, "Seed", 4,
%!                                       "MaxFunctionEvaluations", budget,
%!                                       "MaxStallGenerations", 10,
%!                                       "Display", "off");
%!   assert (numel (given.runs) > numel (out.runs));
%!   assert (any ([given.runs(1:end-1).generations] < min (window)));
%!   assert (flag, 0);
%!   assert (out.message, "Optimization terminated: maximum number of function evaluations reached.");
%!   assert (fval, bumpy (x), 1e-12);
%!   assert (fval <= min ([out.runs.fval]));
%!   ## Without the finish the searches alone come as close.
%!   reset_count (@bumpy);
%!   [~, ~, ~, out] = zorvex_minimize (@counted, [-3 0 -5], [3 9 5],
%!                                     "IntCon", 2, "Seed", 4,
%!                                     "MaxFunctionEvaluations", budget,
%!                                     "LocalFinish", "none", "Display", "off");
%!   assert (out.funccount, HANDOVER_TEST.calls);
%!   check_lane (out, budget, 1, "no finish");
%! unwind_protect_cleanup
%!   clear -global HANDOVER_TEST;
%! end_unwind_protect

%!test
%! ## Without a budget or a time limit there is one search per restart, as
%! ## there always was: the same seeded calls give the same answers, and a
%! ## stall ends the call.
%! ## (The finish's share as it was when these figures were taken.)
%! args = {@bumpy, [-3 0 -5], [3 9 5], "IntCon", 2, "Seed", 11, "Display", "off", ...
%!         "LocalFinishShare", 0.1};
%! [x, fval, flag, out] = zorvex_minimize (args{:}, "MaxStallGenerations", 10);
%! assert ({x, fval, flag, out.generations, out.funccount, numel(out.runs)},
%!         {[1.1121480941772461 4 -1.9992260932922363], -0.030059828913839376, ...
%!          1, 24, 826, 1});
%! [x, fval, flag, out] = zorvex_minimize (args{:}, "Restarts", 2,
%!                                         "MaxGenerations", 30);
%! assert ({x, fval, flag, out.generations, out.funccount, numel(out.runs)},
%!         {[1.1123145103454593 4 -2.0000008344650269], -0.030832951779265108, ...
%!          0, 30, 2047, 2});

%!test
%! ## Every search of the call has a seed of its own, Seed + R * (J - 1) +
%! ## L - 1 for search J of lane L of R, wrapped into [1, 2^31-2]; the
%! ## whole call repeats with its Seed; and each later search is the search
%! ## that its seed, population and generations give on their own.
%! args = {@bumpy, [-3 0 -5], [3 9 5], "IntCon", 2, "PopulationSize", 10, ...
%!         "MaxStallGenerations", 5, "Display", "off"};
%! for seed = [5, 2^31 - 3]
%!   [x, fval, ~, out] = zorvex_minimize (args{:}, "Seed", seed, "Restarts", 2,
%!                                        "MaxFunctionEvaluations", 3000);
%!   runs = out.runs;
%!   assert (numel (runs) > 4);
%!   expected = mod (seed - 1 + 2 * ([runs.search] - 1) + [runs.lane] - 1,
%!                   2^31 - 2) + 1;
%!   assert ([runs.seed], expected);
%!   assert (numel (unique ([runs.seed])), numel (runs));
%!   assert (all ([runs.seed] >= 1 & [runs.seed] <= 2^31 - 2));
%!   [x2, fval2, ~, out2] = zorvex_minimize (args{:}, "Seed", seed, "Restarts", 2,
%!                                           "MaxFunctionEvaluations", 3000);
%!   assert ({x2, fval2, out2.runs}, {x, fval, runs});
%! endfor
%! later = runs(find ([runs.search] == 2, 1));
%! [~, ~, ~, alone] = zorvex_minimize (args{:}, "Seed", later.seed,
%!                                     "PopulationSize", later.populationSize,
%!                                     "MaxGenerations", 1000,
%!                                     "LocalFinish", "none");
%! assert (alone.history, later.history);
%! assert (alone.runs.x, later.x);

%!test
%! ## Restarts with a budget: every lane spends its share, and in parallel
%! ## processes the lanes give the same searches as one after another.
%! global HANDOVER_TEST
%! budget = 9000;
%! shifted = @(x) (x(1) - 1.3)^2 + (x(2) - 4)^2 + abs (x(3) + 2);
%! args = {shifted, [-3 0 -5], [3 9 5], "IntCon", 2, "Seed", 30, "Restarts", 3, ...
%!         "PopulationSize", 20, "MaxFunctionEvaluations", budget, ...
%!         "Display", "off"};
%! [x, fval, flag, out] = zorvex_minimize (args{:});
%! assert (unique ([out.runs.lane]), 1:3);
%! for lane = 1:3
%!   check_lane (out, budget, lane, sprintf ("lane %d", lane));
%! endfor
%! assert (out.funccount <= budget);
%! assert (flag, 0);
%! if (! isempty (pkg ("list", "parallel")))
%!   [xp, fvalp, flagp, outp] = zorvex_minimize (args{:}, "UseParallel", true);
%!   assert ({xp, fvalp, flagp, outp.funccount}, {x, fval, flag, out.funccount});
%!   assert (outp.runs, out.runs);
%! endif

%!test
%! ## MaxTime bounds the whole call, not each search: an objective that
%! ## pauses three times for less than MaxTime each ends the call in the
%! ## search that makes its third pause, at the end of that generation, and
%! ## nothing runs after it (neither a new search nor the finish).
%! global HANDOVER_TEST
%! unwind_protect
%!   reset_count (@(x) 1, [100 300 500], 0.6);
%!   [~, ~, flag, out] = zorvex_minimize (@counted, [-1 -1], [1 1], "Seed", 2,
%!                                        "PopulationSize", 10,
%!                                        "MaxStallGenerations", 2,
%!                                        "MaxTime", 1.5, "Display", "off");
%!   assert (flag, -5);
%!   assert (out.message, "Optimization terminated: time limit exceeded.");
%!   assert (out.funccount, HANDOVER_TEST.calls);
%!   assert (all ([out.runs(1:end-1).exitflag] == 1));
%!   assert (numel (out.runs) >= 3);
%!   assert (out.runs(end).exitflag, -5);
%!   last = out.runs(end).populationSize;
%!   assert (HANDOVER_TEST.calls >= 500 && HANDOVER_TEST.calls < 500 + last,
%!           "%d calls", HANDOVER_TEST.calls);
%!   assert (out.localFinish.funccount, 0);
%! unwind_protect_cleanup
%!   clear -global HANDOVER_TEST;
%! end_unwind_protect

%!test
%! ## Awkward budgets never fail: a last search that does not fit is
%! ## shortened or left out, and what is left goes to the finish.
%! global HANDOVER_TEST
%! unwind_protect
%!   for budget = [101 997 2500]
%!     for population = [10 30]
%!       for stall = [2 50]
%!         label = sprintf ("budget %d, population %d, stall %d", budget,
%!                          population, stall);
%!         reset_count (@(x) sum ((x(:)' - [0.3 -1.2 2 4]) .^ 2));
%!         [~, ~, ~, out] = zorvex_minimize (@counted, [-5 -5 -5 0], [5 5 5 9],
%!                                           "IntCon", [3 4], "Seed", 3,
%!                                           "PopulationSize", population,
%!                                           "MaxStallGenerations", stall,
%!                                           "MaxFunctionEvaluations", budget,
%!                                           "Display", "off");
%!         assert (out.funccount, HANDOVER_TEST.calls, label);
%!         assert (out.funccount <= budget, label);
%!         check_lane (out, budget, 1, label);
%!       endfor
%!     endfor
%!   endfor
%! unwind_protect_cleanup
%!   clear -global HANDOVER_TEST;
%! end_unwind_protect

%!test
%! ## 'iter' marks where each new search begins, and its table goes on with
%! ## the lane's evaluations.
%! args = {@bumpy, [-3 0 -5], [3 9 5], "IntCon", 2, "Seed", 4, ...
%!         "PopulationSize", 10, "MaxStallGenerations", 5, ...
%!         "MaxFunctionEvaluations", 1500, "Display", "iter"};
%! text = evalc ("[~, ~, ~, out] = zorvex_minimize (args{:});");
%! lines = strsplit (text, "\n");
%! marks = regexp (lines, '^Search (\d+) \(seed (\d+), population (\d+)\) after ([\d,]+) evaluations: the previous one stalled$',
%!                 "tokens", "once");
%! at = find (! cellfun (@isempty, marks));
%! runs = out.runs;
%! assert (numel (at), numel (runs) - 1);
%! for k = 1:numel (at)
%!   mark = marks{at(k)};
%!   run = runs(k + 1);
%!   assert (str2double (mark(1:3))(:)', [run.search, run.seed, run.populationSize]);
%!   before = sum ([runs(1:k).funccount]);
%!   assert (str2double (strrep (mark{4}, ",", "")), before);
%!   row = sscanf (lines{at(k) + 1}, "%f")';
%!   assert (row(1:2), [0, before + run.populationSize]);
%! endfor
%! assert (numel (regexp (text, 'Func-count')), 1);
%! ## The table of the first search is as it always was.
%! row = sscanf (lines{find (strncmp (lines, "Generation", 10)) + 1}, "%f")';
%! assert (row(1:2), [0 10]);

%!test
%! ## The local finish polishes the best design of each distinct basin the
%! ## searches ended in, best first, and never returns a design worse than
%! ## the best search's.
%! global HANDOVER_TEST
%! unwind_protect
%!   for seed = 1:3
%!     reset_count (@two_wells);
%!     [x, fval, ~, out] = zorvex_minimize (@counted, [-6 -6], [6 6],
%!                                          "Seed", seed, "PopulationSize", 8,
%!                                          "MaxStallGenerations", 3,
%!                                          "MutationRate", 0,
%!                                          "MaxFunctionEvaluations", 2000,
%!                                          "Display", "off");
%!     label = sprintf ("seed %d", seed);
%!     assert (out.funccount, HANDOVER_TEST.calls, label);
%!     assert (fval <= min ([out.runs.fval]), label);
%!     assert (fval, two_wells (x), 1e-12);
%!     ## Basins as the finish tells them apart: the runs, best first, more
%!     ## than 0.05 of the bounds (12) apart.
%!     [~, order] = sort ([out.runs.fval]);
%!     starts = [];
%!     for k = order
%!       if (all (arrayfun (@(s) max (abs (out.runs(k).x - out.runs(s).x)) / 12 > 0.05, starts)))
%!         starts(end+1) = k;
%!       endif
%!     endfor
%!     assert (out.localFinish.basins, min (3, numel (starts)), label);
%!   endfor
%! unwind_protect_cleanup
%!   clear -global HANDOVER_TEST;
%! end_unwind_protect

%!function f = recorded (x)
%!  global HANDOVER_TEST
%!  HANDOVER_TEST.calls += 1;
%!  HANDOVER_TEST.designs(end+1, :) = x(:)';
%!  f = bumpy (x);
%!endfunction

%!test
%! ## A lane with a policy that narrows (0.5) and keeps the population
%! ## (growth 1): each new search draws its designs from the bounds of the
%! ## one before halved around the lane's best design so far, within the
%! ## user's bounds, its integer variable whole.
%! global HANDOVER_TEST
%! dir = zorvex_test_scratch ();
%! unwind_protect
%!   lb = [-3 0 -5];
%!   ub = [3 9 5];
%!   [~, opts] = zorvex_test_private_call ("option_table");
%!   opts.IntCon = 2;
%!   opts.PopulationSize = 10;
%!   opts.MaxStallGenerations = 4;
%!   opts.MaxFunctionEvaluations = 1500;
%!   opts.Display = "off";
%!   opts.Seed = 6;
%!   problem = zorvex_test_private_call ("describe_problem", @recorded, lb, ub, opts);
%!   HANDOVER_TEST = struct ("calls", 0, "designs", zeros (0, 3));
%!   problem = zorvex_test_private_call ("probe_objective", problem);
%!   opts = zorvex_test_private_call ("complete_options", opts, problem);
%!   plan = zorvex_test_private_call ("plan_budget", opts, {"MaxStallGenerations"});
%!   policy = zorvex_test_private_call ("handover_policy");
%!   policy.narrowing = 0.5;
%!   policy.growth = 1;
%!   job = struct ("problem", problem, "opts", opts, "lane", 1,
%!                 "generations", plan.generations,
%!                 "maxGenerations", plan.max_generations,
%!                 "budget", plan.lane_budget, "deadline", plan.deadline,
%!                 "handover", true, "policy", policy,
%!                 "scaleStall", plan.scale_stall, "logDir", dir,
%!                 "keepLogs", false, "live", false);
%!   HANDOVER_TEST = struct ("calls", 0, "designs", zeros (0, 3));
%!   lane = zorvex_test_private_call ("run_lane", job);
%!   runs = lane.runs;
%!   assert (numel (runs) >= 3);
%!   assert ([runs.populationSize], 10 * ones (1, numel (runs)));
%!   assert (HANDOVER_TEST.calls, sum ([runs.funccount]));
%!   designs = HANDOVER_TEST.designs;
%!   assert (all (all (designs >= lb & designs <= ub)));
%!   assert (designs(:, 2), round (designs(:, 2)));
%!   first = 1;
%!   for j = 1:numel (runs)
%!     rows_j = first:first + runs(j).funccount - 1;
%!     first += runs(j).funccount;
%!     if (j == 1)
%!       continue;
%!     endif
%!     [~, best] = min ([runs(1:j-1).fval]);
%!     half = 0.5 ^ (j - 1) * (ub - lb) / 2 + [0 1 0];
%!     gap = abs (designs(rows_j, :) - runs(best).x);
%!     assert (all (all (gap <= half + 1e-9)), "search %d", j);
%!   endfor
%! unwind_protect_cleanup
%!   clear -global HANDOVER_TEST;
%!   zorvex_test_remove (dir);
%! end_unwind_protect

%!function state = note_state (options, state, flag)
%!  ## Records every call; stops at generation 3 of the second search when
%!  ## asked to.
%!  global HANDOVER_STATES
%!  HANDOVER_STATES(end+1, :) = {flag, state.Generation, state.FunEval};
%!  starts = sum (strcmp (HANDOVER_STATES(:, 1), "init"));
%!  if (options.FitnessLimit == -1e9 && starts == 2 && state.Generation == 3)
%!    state.StopFlag = "enough";
%!  endif
%!endfunction

%!test
%! ## Output functions see every search from 'init' to 'done', FunEval
%! ## counting on from the searches before it; a stop by one of them, or
%! ## the fitness limit, ends the call under a budget: no search takes over.
%! global HANDOVER_STATES
%! args = {@bumpy, [-3 0 -5], [3 9 5], "IntCon", 2, "Seed", 4, ...
%!         "PopulationSize", 10, "MaxStallGenerations", 5, ...
%!         "MaxFunctionEvaluations", 1500, "LocalFinish", "none", ...
%!         "Display", "off", "OutputFcn", @note_state};
%! unwind_protect
%!   HANDOVER_STATES = cell (0, 3);
%!   [~, ~, flag, out] = zorvex_minimize (args{:});
%!   assert (flag, 0);
%!   runs = out.runs;
%!   inits = find (strcmp (HANDOVER_STATES(:, 1), "init"));
%!   dones = find (strcmp (HANDOVER_STATES(:, 1), "done"));
%!   assert (numel (inits), numel (runs));
%!   assert (numel (dones), numel (runs));
%!   before = cumsum ([0, runs.funccount]);
%!   assert ([HANDOVER_STATES{inits, 3}], before(1:end-1) + [runs.populationSize]);
%!   ## A search that stalled ends with its last generation's count.
%!   assert ([HANDOVER_STATES{dones(1:end-1), 3}], before(2:end-1));
%!   ## Stopped in the second search.
%!   HANDOVER_STATES = cell (0, 3);
%!   [~, ~, flag, out] = zorvex_minimize (args{:}, "FitnessLimit", -1e9);
%!   assert (flag, -1);
%!   assert (out.message, "Optimization terminated by an output or plot function.");
%!   assert ([out.runs.exitflag], [1, -1]);
%!   assert (out.runs(2).generations, 3);
%!   assert (out.funccount, 1 + sum ([out.runs.funccount]));
%!   ## The fitness limit reached in the first search.
%!   HANDOVER_STATES = cell (0, 3);
%!   [~, fval, flag, out] = zorvex_minimize (args{:}, "FitnessLimit", 1);
%!   assert ({flag, numel(out.runs), out.runs.exitflag}, {5, 1, 5});
%!   assert (fval <= 1);
%! unwind_protect_cleanup
%!   clear -global HANDOVER_STATES;
%! end_unwind_protect

%!test
%! ## The plan of a call: each lane's share of the budget, the most
%! ## generations of a later search, the deadline, and whether stalled
%! ## searches hand over at all.
%! [~, defaults] = zorvex_test_private_call ("option_table");
%! started = 700000;
%! ## budget  restarts  MaxTime  MaxGen given  lane_budget  max_generations  handover
%! cases = {
%!     Inf,   1,        Inf,     [],           Inf,         100,             false
%!     Inf,   2,        10,      [],           Inf,         100,             true
%!    1001,   1,        Inf,     [],           900,         Inf,             true
%!    1001,   3,        Inf,     [],           300,         Inf,             true
%!    1001,   3,        5,       40,           300,         40,              true
%! };
%! for k = 1:rows (cases)
%!   [budget, restarts, limit, generations] = cases{k, 1:4};
%!   opts = defaults;
%!   opts.MaxFunctionEvaluations = budget;
%!   opts.Restarts = restarts;
%!   opts.MaxTime = limit;
%!   opts.PopulationSize = 10;
%!   opts.LocalFinishShare = 0.1;
%!   given = {};
%!   if (! isempty (generations))
%!     opts.MaxGenerations = generations;
%!     given = {"MaxGenerations"};
%!   endif
%!   plan = zorvex_test_private_call ("plan_budget", opts, given, started);
%!   assert ({k, plan.lane_budget, plan.max_generations, plan.handover},
%!           {k, cases{k, 5:7}});
%!   assert ((plan.deadline - started) * 86400, limit, 1e-3);
%! endfor

%!function f = separable_wells (x)
%!  ## Each variable has two basins, the one at +3 the better.
%!  f = sum (min ((x + 3) .^ 2, (x - 3) .^ 2 - 0.5));
%!endfunction

%!test
%! ## From a design whose every variable lies in the worse basin, the
%! ## finish of a call with a budget scans each variable across its range
%! ## and reaches the better basin of each; without a budget it polishes
%! ## where it starts, as a pattern search does. Neither returns worse.
%! lb = [-5 -5 -5];
%! ub = [5 5 5];
%! x0 = [-3 -3 -3];
%! for budget = [2000 Inf]
%!   [~, opts] = zorvex_test_private_call ("option_table");
%!   opts.IntCon = 3;
%!   opts.MaxFunctionEvaluations = budget;
%!   problem = zorvex_test_private_call ("describe_problem", @separable_wells, lb, ub, opts);
%!   problem = zorvex_test_private_call ("probe_objective", problem);
%!   opts = zorvex_test_private_call ("complete_options", opts, problem);
%!   plan = zorvex_test_private_call ("plan_budget", opts, {});
%!   f0 = separable_wells (x0);
%!   run = struct ("x", x0, "fval", f0, "violation", 0);
%!   output = struct ("funccount", 1001, "runs", run, "sides", f0);
%!   result = struct ("x", x0, "fval", f0, "violation", 0, "output", output);
%!   result = zorvex_test_private_call ("local_finish", problem, result, opts, plan);
%!   finish = result.output.localFinish;
%!   assert (result.fval, separable_wells (result.x), 1e-12);
%!   assert (result.output.funccount, 1001 + finish.funccount);
%!   if (isfinite (budget))
%!     assert (result.x, [3 3 3], 1e-6);
%!     assert (finish.funccount, budget - 1001);
%!   else
%!     assert (result.x, x0, 1e-6);
%!     assert (finish.funccount <= floor (opts.LocalFinishShare * 1000));
%!   endif
%! endfor
