## The parts of zorvex_minimize on their own: its option table against its
## help text, the option reader, the budget plan and the stopping rules.
## They are private to the front end; each test reaches them from their
## folder.

%!function entries = help_entries ()
%!  ## The options section of the help: one entry per option, its name and
%!  ## its text up to the next option. An entry may name options that go
%!  ## together ("Aineq, bineq"): each gets the entry's text.
%!  text = evalc ("help zorvex_minimize");
%!  from = strfind (text, "Options (");
%!  to = strfind (text, "Defaults.");
%!  lines = strsplit (text(from(1):to(1) - 1), "\n");
%!  entries = struct ("name", {}, "text", {});
%!  for k = 1:numel (lines)
%!    names = regexp (lines{k}, '^\s{3,6}([A-Za-z]\w+(, [A-Za-z]\w+)*)\s{2,}',
%!                    "tokens", "once");
%!    if (! isempty (names))
%!      first = numel (entries) + 1;
%!      for name = strsplit (names{1}, ", ")
%!        entries(end+1) = struct ("name", name{1}, "text", "");
%!      endfor
%!    endif
%!    if (! isempty (entries))
%!      for e = first:numel (entries)
%!        entries(e).text = [entries(e).text, " ", strtrim(lines{k})];
%!      endfor
%!    endif
%!  endfor
%!endfunction

%!function texts = default_text (value)
%!  ## The ways the help may write a default: 1e-6, not 1e-06; 1e-3 or 0.001.
%!  if (ischar (value))
%!    texts = {["'" value "'"]};
%!  elseif (islogical (value))
%!    texts = {ifelse_text(value, "true", "false")};
%!  else
%!    texts = {sprintf("%g", value)};
%!    if (str2double (sprintf ("%.0e", value)) == value)
%!      texts{end+1} = sprintf ("%.0e", value);
%!    endif
%!    texts = regexprep (texts, 'e([-+])0*(\d)', "e$1$2");
%!    texts = strrep (texts, "e+", "e");
%!  endif
%!endfunction

%!function text = ifelse_text (condition, yes, no)
%!  text = no;
%!  if (condition)
%!    text = yes;
%!  endif
%!endfunction

%!test
%! ## Every option of the table is documented in the help, with its default
%! ## where it has one of its own, and the help documents no other option;
%! ## every alias is named in the help too.
%! table = zorvex_test_private_call ("option_table");
%! entries = help_entries ();
%! assert (sort ({entries.name}), sort ({table.name}));
%! text = evalc ("help zorvex_minimize");
%! for row = table'
%!   entry = entries(strcmp ({entries.name}, row.name)).text;
%!   value = row.default;
%!   if (! isempty (value) && ! iscell (value))
%!     shown = default_text (value);
%!     forms = [cellfun(@(t) ["default " t], shown, "UniformOutput", false), ...
%!              cellfun(@(t) [t " (default"], shown, "UniformOutput", false), ...
%!              cellfun(@(t) [t " by default"], shown, "UniformOutput", false)];
%!     said = any (cellfun (@(f) ! isempty (strfind (entry, f)), forms));
%!     assert (said, "%s: the help does not give its default %s", row.name, shown{1});
%!   endif
%!   for alias = row.aliases
%!     assert (! isempty (strfind (text, sprintf ("%s (%s)", alias{1}, row.name))),
%!             "alias %s of %s is not in the help", alias{1}, row.name);
%!   endfor
%! endfor

%!test
%! ## Every default that is not filled in later passes its own option's
%! ## check unchanged, and the defaults are the options a call without
%! ## options works with.
%! [table, defaults] = zorvex_test_private_call ("option_table");
%! for row = table(! cellfun (@isempty, {table.default}))'
%!   [ok, value] = row.check (row.default);
%!   assert ({row.name, ok, value}, {row.name, true, row.default});
%! endfor
%! [opts, given] = zorvex_test_private_call ("read_options", {});
%! assert (opts, defaults);
%! assert (given, {});

%!test
%! ## Names in any case and the aliases of optimset and gaoptimset reach
%! ## their option; pairs after a structure win over it; values come back
%! ## in the form the front end keeps.
%! s = struct ("maxiter", 7, "TolFun", 1e-3, "PopulationSize", 12,
%!             "PlotFcns", @sin);
%! [opts, given] = zorvex_test_private_call ("read_options", {s, "populationsize", 20, ...
%!                                                "OutputFcns", "cos", ...
%!                                                "IntCon", [3 1 3], ...
%!                                                "UseParallel", 1, ...
%!                                                "display", "ITER", ...
%!                                                "StallGenLimit", Inf, ...
%!                                                "TimeLimit", 5, ...
%!                                                "MaxFunEvals", 900});
%! assert (opts.MaxGenerations, 7);
%! assert (opts.FunctionTolerance, 1e-3);
%! assert (opts.PopulationSize, 20);
%! assert (opts.PlotFcn, {@sin});
%! assert (func2str (opts.OutputFcn{1}), "cos");
%! assert (opts.IntCon, [1 3]);
%! assert (opts.UseParallel, true);
%! assert (opts.Display, "iter");
%! assert ([opts.MaxStallGenerations, opts.MaxTime, opts.MaxFunctionEvaluations],
%!         [Inf, 5, 900]);
%! assert (sort (given), sort ({"MaxGenerations", "FunctionTolerance", ...
%!                              "PopulationSize", "PlotFcn", "PopulationSize", ...
%!                              "OutputFcn", "IntCon", "UseParallel", "Display", ...
%!                              "MaxStallGenerations", "MaxTime", ...
%!                              "MaxFunctionEvaluations"}));

%!test
%! ## The budget plan: the check before the search takes one evaluation,
%! ## the finish keeps its share of the rest, the searches get the whole
%! ## generations the remainder affords (MaxGenerations, when given, may
%! ## end them sooner), and the finish takes what the searches leave; without
%! ## a budget the finish adds its share of what the searches spent.
%! [~, defaults] = zorvex_test_private_call ("option_table");
%! ##  budget  pop  restarts  finish    share  MaxGen given  generations  spent  finish budget
%! cases = {
%!     301,   10,  1,  "none",     0.1,   [],          29,       301,     0
%!     301,   10,  1,  "pattern",  0.1,   [],          26,       271,    30
%!     301,   10,  1,  "pattern",  0.1,   5,            5,        61,   240
%!    1001,    7,  3,  "pattern",  0.25,  [],          34,       736,   265
%!     Inf,   10,  1,  "pattern",  0.1,   [],         100,      1011,   101
%!     Inf,   10,  2,  "pattern",  0.5,   40,          40,       821,   410
%!     Inf,   10,  1,  "none",     0.1,   [],         100,      1011,     0
%! };
%! for k = 1:rows (cases)
%!   [budget, pop, restarts, finish, share, generations] = cases{k, 1:6};
%!   opts = defaults;
%!   opts.MaxFunctionEvaluations = budget;
%!   opts.PopulationSize = pop;
%!   opts.Restarts = restarts;
%!   opts.LocalFinish = finish;
%!   opts.LocalFinishShare = share;
%!   given = {};
%!   if (! isempty (generations))
%!     opts.MaxGenerations = generations;
%!     given = {"MaxGenerations"};
%!   endif
%!   plan = zorvex_test_private_call ("plan_budget", opts, given);
%!   assert ({k, plan.generations, plan.finish(cases{k, 8})},
%!           {k, cases{k, 7}, cases{k, 9}});
%! endfor
%! opts = defaults;
%! opts.MaxFunctionEvaluations = 40;
%! opts.Restarts = 2;
%! opts.PopulationSize = 10;
%! try
%!   zorvex_test_private_call ("plan_budget", opts, {});
%!   error ("test:noError", "no error");
%! catch err
%!   assert (err.identifier, "zorvex_minimize:budgetTooSmall");
%!   assert (! isempty (strfind (err.message, "2 restarts of PopulationSize 10")),
%!           err.message);
%! end_try_catch

%!test
%! ## The stopping rules and their order: a user's stop first, then the
%! ## fitness limit, the stall rule (average change over the last S
%! ## generations against T * max(1, |best|)) and the time limit.
%! [~, defaults] = zorvex_test_private_call ("option_table");
%! opts = defaults;
%! opts.MaxStallGenerations = 2;
%! opts.FunctionTolerance = 0.5;
%! opts.FitnessLimit = 1;
%! long_ago = tic () - 1e7;
%! ## best so far (a column)   MaxTime  user stop  exitflag
%! cases = {
%!   [9; 8; 4],                Inf,     false,      0   ## (9 - 4) / 2 > 0.5 * 4
%!   [9; 4.5; 4],              Inf,     false,      0   ## the change of S generations counts
%!   [5; 4.5; 4],              Inf,     false,      1   ## (5 - 4) / 2 <= 0.5 * 4
%!   [1.9; 1.8; 1.4],          Inf,     false,      1   ## 0.25 <= 0.5 * max (1, 1.4)
%!   [5; 4],                   Inf,     false,      0   ## fewer than S + 1 generations
%!   [5; 4; 1],                Inf,     false,      5   ## before the stall rule
%!   [5; 4; 1],                Inf,     true,      -1
%!   [9; 8; 4],                1,       false,     -5
%!   [4; 4; 4],                1,       false,      1
%! };
%! for k = 1:rows (cases)
%!   opts.MaxTime = cases{k, 2};
%!   flag = zorvex_test_private_call ("stop_rule", opts, cases{k, 1}, long_ago, cases{k, 3});
%!   assert ([k, flag], [k, cases{k, 4}]);
%! endfor
