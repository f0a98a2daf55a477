## The evaluation budget of zorvex_minimize (MaxFunctionEvaluations) and its
## local finish, counted through the objective itself.

%!function f = counted (x)
%!  global BUDGET_TEST
%!  BUDGET_TEST.calls += 1;
%!  BUDGET_TEST.designs(end+1, :) = x(:)';
%!  f = sum ((x(:)' - BUDGET_TEST.target) .^ 2);
%!endfunction

%!function reset_count (target)
%!  global BUDGET_TEST
%!  BUDGET_TEST = struct ("calls", 0, "designs", zeros (0, numel (target)), ...
%!                        "target", target);
%!endfunction

%!test
%! ## However the budget meets the population, restarts and the finish, the
%! ## objective is never called more often, and the count returned is the
%! ## count made.
%! global BUDGET_TEST
%! target = [0.3 -1.2 2 4];
%! cases = {
%!   {}
%!   {"PopulationSize", 7}
%!   {"Restarts", 3}
%!   {"LocalFinish", "none"}
%!   {"LocalFinishShare", 0.5}
%!   {"MaxGenerations", 3}
%! };
%! unwind_protect
%!   for budget = [101 997 2500]
%!     for k = 1:numel (cases)
%!       reset_count (target);
%!       [~, ~, ~, out] = zorvex_minimize (@counted, [-5 -5 -5 0], [5 5 5 9], ...
%!                                         "IntCon", [3 4], "Seed", k, ...
%!                                         "PopulationSize", 10, ...
%!                                         "MaxFunctionEvaluations", budget, ...
%!                                         "Display", "off", cases{k}{:});
%!       label = sprintf ("budget %d, case %d", budget, k);
%!       assert (BUDGET_TEST.calls <= budget, label);
%!       assert (out.funccount, BUDGET_TEST.calls, label);
%!     endfor
%!   endfor
%! unwind_protect_cleanup
%!   clear -global BUDGET_TEST;
%! end_unwind_protect

%!test
%! ## The budget sets the generation count; with MaxGenerations too, the
%! ## first to end wins; a budget below two generations is refused.
%! f = @(x) sum (x .^ 2);
%! args = {f, [-1 -1], [1 1], "PopulationSize", 10, "Display", "off", ...
%!         "LocalFinish", "none", "MaxStallGenerations", Inf};
%! [~, ~, ~, out] = zorvex_minimize (args{:}, "MaxFunctionEvaluations", 301);
%! assert ([out.generations, out.funccount], [29, 301]);
%! [~, ~, ~, out] = zorvex_minimize (args{:}, "MaxFunctionEvaluations", 301, ...
%!                                   "MaxGenerations", 5);
%! assert (out.generations, 5);
%! [~, ~, ~, out] = zorvex_minimize (args{:}, "MaxFunEvals", 301);
%! assert (out.generations, 29);
%! id = "";
%! try
%!   zorvex_minimize (args{:}, "MaxFunctionEvaluations", 15);
%! catch err
%!   id = err.identifier;
%! end_try_catch
%! assert (id, "zorvex_minimize:budgetTooSmall");

%!test
%! ## The local finish keeps every design it tries within the bounds, its
%! ## integer variables whole and its fixed ones fixed, and never returns a
%! ## design worse than the search's.
%! global BUDGET_TEST
%! target = [0.37 -1.2 2.6 4];
%! lb = [-5 -5 -5 0 1.5];
%! ub = [5 5 5 9 1.5];
%! unwind_protect
%!   for seed = 1:3
%!     reset_count ([target 1.5]);
%!     [x, fval, ~, out] = zorvex_minimize (@counted, lb, ub, "IntCon", [3 4], ...
%!                                          "Seed", seed, "PopulationSize", 10, ...
%!                                          "MaxGenerations", 10, ...
%!                                          "MaxStallGenerations", Inf, ...
%!                                          "Display", "off");
%!     finish = BUDGET_TEST.designs(end - out.localFinish.funccount + 1:end, :);
%!     assert (out.localFinish.funccount, floor (0.2 * 10 * 11));
%!     assert (all (all (finish >= lb & finish <= ub)));
%!     assert (finish(:, 3:4), round (finish(:, 3:4)));
%!     assert (finish(:, 5), 1.5 * ones (rows (finish), 1));
%!     assert (out.localFinish.improvement >= 0);
%!     assert (fval, out.history.best(end) - out.localFinish.improvement, 1e-12);
%!     assert (fval, counted (x), 1e-12);
%!     assert (fval <= out.history.best(end));
%!   endfor
%! unwind_protect_cleanup
%!   clear -global BUDGET_TEST;
%! end_unwind_protect

%!test
%! ## The defaults that help zorvex_minimize states are the ones in force.
%! [~, ~, ~, out] = zorvex_minimize (@(x) sum (x .^ 2), [-1 -1], [1 1], ...
%!                                   "MaxGenerations", 2, "Display", "off");
%! text = evalc ("help zorvex_minimize");
%! shown = {"PopulationSize", "default %d", out.options.PopulationSize
%!          "MaxStallGenerations", "default %d", out.options.MaxStallGenerations
%!          "MutationRate", "default %g", out.options.MutationRate
%!          "LocalFinishShare", "default %g", out.options.LocalFinishShare};
%! for k = 1:rows (shown)
%!   at = strfind (text, shown{k, 1});
%!   assert (! isempty (at), shown{k, 1});
%!   said = strfind (text(at(1):end), sprintf (shown{k, 2}, shown{k, 3}));
%!   assert (! isempty (said) && said(1) < 400, shown{k, 1});
%! endfor
%! assert (out.options.LocalFinish, "pattern");
