## zorvex_minimize as users of ga know it: exit flags and stopping rules,
## output and plot functions, the iteration table, no files left behind,
## and the checks of what the module can do.

%!function f = shifted_bowl (x)
%!  f = sum ((x(:)' - [0.5 -1 2]) .^ 2);
%!endfunction

%!function args = common (varargin)
%!  args = [{@shifted_bowl, [-3 -3 -3], [3 3 3], "IntCon", 3, "Seed", 2, ...
%!           "PopulationSize", 10, "Display", "off", "LocalFinish", "none"}, ...
%!          varargin];
%!endfunction

%!function state = stop_at_three (options, state, flag)
%!  global FRONT_END_GA
%!  FRONT_END_GA.calls(end+1, :) = {flag, state.Generation, state.FunEval, ...
%!                                  numel(state.Best), state.StallGenerations};
%!  if (state.Generation >= 3)
%!    state.StopFlag = "enough";
%!  endif
%!endfunction

%!function state = note_plot (options, state, flag)
%!  global FRONT_END_GA
%!  FRONT_END_GA.plots(end+1) = state.Generation;
%!endfunction

%!function names = folder_names (folder, pattern)
%!  listing = dir (fullfile (folder, pattern));
%!  names = setdiff ({listing.name}, {".", ".."});
%!  if (isempty (names))
%!    names = {};
%!  endif
%!endfunction

%!function f = ifelse_fail (x)
%!  persistent calls = 0;
%!  calls += 1;
%!  if (calls > 3)
%!    calls = 0;
%!    error ("test:failing", "failed on purpose");
%!  endif
%!  f = sum (x .^ 2);
%!endfunction

%!test
%! ## Each exit flag on a problem built for it.
%! [~, ~, flag, out] = zorvex_minimize (common ("MaxGenerations", 6, ...
%!                                              "MaxStallGenerations", Inf){:});
%! assert ([flag, out.generations], [0, 6]);
%! assert (out.message, "Optimization terminated: maximum number of generations exceeded.");
%! ## A constant function never improves: the stall rule ends the search
%! ## MaxStallGenerations generations in.
%! [~, fval, flag, out] = zorvex_minimize (@(x) 7, [-1 -1], [1 1], "Seed", 1, ...
%!                                         "PopulationSize", 6, ...
%!                                         "MaxStallGenerations", 4, ...
%!                                         "LocalFinish", "none", ...
%!                                         "Display", "off");
%! assert ([flag, out.generations, fval], [1, 4, 7]);
%! assert (out.funccount, 1 + 6 * 5);
%! ## The first generation whose best reaches FitnessLimit is the last.
%! [~, fval, flag, out] = zorvex_minimize (common ("FitnessLimit", 2, ...
%!                                                 "MaxGenerations", 200){:});
%! assert (flag, 5);
%! assert (fval <= 2);
%! assert (all (out.history.best(1:end-1) > 2));
%! ## A time limit already spent stops the search at its first generation.
%! [~, ~, flag, out] = zorvex_minimize (common ("MaxTime", 1e-9){:});
%! assert ([flag, out.generations], [-5, 0]);
%! assert (out.message, "Optimization terminated: time limit exceeded.");

%!test
%! ## An output function stops the search at generation 3; the best of those
%! ## generations comes back, written back and scored. Output functions see
%! ## 'init', then 'iter' per generation, then 'done'; plot functions come
%! ## after them at every call.
%! global FRONT_END_GA
%! FRONT_END_GA = struct ("calls", {cell(0, 5)}, "plots", []);
%! unwind_protect
%!   [x, fval, flag, out] = zorvex_minimize (common ("OutputFcn", @stop_at_three, ...
%!                                                   "PlotFcn", {@note_plot}){:});
%!   assert (flag, -1);
%!   assert (out.generations, 3);
%!   assert (out.history.generation', 0:3);
%!   assert (fval, min (out.history.best));
%!   assert (fval, shifted_bowl (x), 1e-12);
%!   assert (out.funccount, 1 + 10 * 4);
%!   calls = FRONT_END_GA.calls;
%!   assert (calls(:, 1)', {"init", "iter", "iter", "iter", "done"});
%!   assert (cell2mat (calls(1:4, 2))', 0:3);
%!   assert (cell2mat (calls(1:4, 3))', 10 * (1:4));
%!   assert (cell2mat (calls(1:4, 4))', 1:4);
%!   assert (FRONT_END_GA.plots, [0 1 2 3 3]);
%! unwind_protect_cleanup
%!   clear -global FRONT_END_GA;
%! end_unwind_protect

%!test
%! ## 'iter' prints a table that parses: a header, one line per generation
%! ## (generation, evaluations, best, mean, stall generations), then the
%! ## exit message; 'final' prints the message alone and 'off' nothing.
%! out = evalc ("[~, fval, ~, o] = zorvex_minimize (common ('MaxGenerations', 5, 'Display', 'iter', 'MaxStallGenerations', Inf){:});");
%! lines = strsplit (strtrim (out), "\n");
%! assert (regexp (lines{1}, '^\s*Best\s+Mean\s+Stall$'), 1);
%! assert (regexp (lines{2}, '^Generation\s+Func-count\s+f\(x\)\s+f\(x\)\s+Generations$'), 1);
%! rows = cellfun (@(l) sscanf (l, "%f")', lines(3:end-1), "UniformOutput", false);
%! table = vertcat (rows{:});
%! assert (size (table), [6 5]);
%! assert (table(:, 1)', 0:5);
%! assert (table(:, 2)', 10 * (1:6));
%! assert (table(:, 3), o.history.best, 1e-5 * max (abs (o.history.best)));
%! assert (table(:, 4), o.history.mean, 1e-5 * max (abs (o.history.mean)));
%! assert (lines{end}, o.message);
%! out = evalc ("zorvex_minimize (common ('MaxGenerations', 2, 'Display', 'final'){:});");
%! assert (out, "Optimization terminated: maximum number of generations exceeded.\n");
%! assert (evalc ("zorvex_minimize (common ('MaxGenerations', 2){:});"), "");
%! ## 'diagnose' shows the options in force, then the module's own trace.
%! out = evalc ("zorvex_minimize (common ('MaxGenerations', 2, 'Display', 'diagnose'){:});");
%! options = strfind (out, "options in force");
%! trace = strfind (out, "MLGAMain");
%! assert (! isempty (options) && ! isempty (trace) && options(1) < trace(1));

%!test
%! ## 'diagnose' shows text that regexp takes: the module's Latin-1 bytes
%! ## (the pound signs of its banner) arrive in UTF-8, while the trace file
%! ## keeps the module's own bytes. Its Seed line, given back, repeats the
%! ## run.
%! dir = zorvex_test_scratch ();
%! unwind_protect
%!   args = {@shifted_bowl, [-3 -3 -3], [3 3 3], "IntCon", 3, ...
%!           "PopulationSize", 10, "MaxGenerations", 4, ...
%!           "LocalFinish", "none", "LogDir", dir};
%!   out = evalc ("[x1, ~, ~, o1] = zorvex_minimize (args{:}, 'Display', 'diagnose');");
%!   assert (! isempty (regexp (out, 'MLGAMain', "once")));
%!   assert (! isempty (strfind (out, char ([194 163 194 163 194 163]))));
%!   fid = fopen (fullfile (dir, "zorvex_trace.txt"), "r");
%!   bytes = fread (fid, Inf, "uint8")';
%!   fclose (fid);
%!   assert (! isempty (strfind (char (bytes), char ([163 163 163]))));
%!   assert (! any (bytes == 194));
%!   seed = regexp (out, '\n\s*Seed\s+(\S+)\n', "tokens", "once");
%!   assert (seed{1}, sprintf ("%d", o1.seed));
%!   [x2, ~, ~, o2] = zorvex_minimize (args{:}, "Display", "off", ...
%!                                     "Seed", str2double (seed{1}));
%!   assert (x2, x1);
%!   assert (o2.history, o1.history);
%! unwind_protect_cleanup
%!   zorvex_test_remove (dir);
%! end_unwind_protect

%!test
%! ## Without LogDir a call leaves no file behind, in the current folder or
%! ## the temporary one, also when the objective fails; with LogDir every
%! ## file stays there.
%! here = pwd ();
%! dir = zorvex_test_scratch ();
%! unwind_protect
%!   ## A temporary folder of this test's own: other tests run beside it.
%!   saved_tmpdir = getenv ("TMPDIR");
%!   mkdir (fullfile (dir, "tmp"));
%!   mkdir (fullfile (dir, "work"));
%!   setenv ("TMPDIR", fullfile (dir, "tmp"));
%!   cd (fullfile (dir, "work"));
%!   zorvex_minimize (common ("MaxGenerations", 3){:});
%!   zorvex_minimize (common ("MaxGenerations", 3, "Restarts", 2){:});
%!   try
%!     zorvex_minimize (@(x) ifelse_fail (x), [-1 -1], [1 1], "Display", "off");
%!   catch
%!   end_try_catch
%!   assert (folder_names (fullfile (dir, "work"), "*"), {});
%!   assert (folder_names (fullfile (dir, "tmp"), "*"), {});
%!   [~, ~, ~, out] = zorvex_minimize (common ("MaxGenerations", 3, ...
%!                                             "LogDir", "kept"){:});
%!   assert (out.logDir, fullfile (dir, "work", "kept"));
%!   kept = folder_names (fullfile (dir, "work", "kept"), "*");
%!   for name = {"BestIndOfGen.log", "population.txt", "popinit.dat", ...
%!               "final_population.txt", "zorvex_trace.txt"}
%!     assert (any (strcmp (kept, name{1})), name{1});
%!   endfor
%!   assert (folder_names (fullfile (dir, "work"), "*"), {"kept"});
%! unwind_protect_cleanup
%!   if (isempty (saved_tmpdir))
%!     unsetenv ("TMPDIR");
%!   else
%!     setenv ("TMPDIR", saved_tmpdir);
%!   endif
%!   cd (here);
%!   zorvex_test_remove (dir);
%! end_unwind_protect

%!test
%! ## A problem with nothing to search is answered by its one evaluation.
%! [x, fval, flag, out, population, scores] = ...
%!   zorvex_minimize (@(x) sum (x), [1 2], [1 2], "Display", "off");
%! assert ({x, fval, flag, out.funccount, out.generations}, {[1 2], 3, 0, 1, 0});
%! assert ({population, scores}, {[1 2], 3});

%!test
%! ## A function that answers NaN for every design of the initial
%! ## population is worth a warning.
%! out = evalc ("[~, fval] = zorvex_minimize (@(x) NaN, [-1 -1], [1 1], 'Display', 'off', 'MaxGenerations', 2);");
%! assert (! isempty (strfind (out, "FUN answered NaN or Inf for every design of the initial population")), out);
%! assert (fval, Inf);
%! saved = warning ("error", "zorvex_minimize:noFiniteScore");
%! id = "";
%! try
%!   zorvex_minimize (@(x) Inf, [-1 -1], [1 1], "Display", "off", "MaxGenerations", 2);
%! catch err
%!   id = err.identifier;
%! end_try_catch
%! warning (saved);
%! assert (id, "zorvex_minimize:noFiniteScore");

%!test
%! ## A structure made with optimset: its names of the same meaning count,
%! ## and the fields it leaves empty are defaults.
%! opts = optimset ("MaxIter", 4, "TolFun", 1e-3, "Display", "off");
%! [~, ~, ~, out] = zorvex_minimize (common (){1:3}, opts);
%! assert (out.options.MaxGenerations, 4);
%! assert (out.options.FunctionTolerance, 1e-3);
%! assert (out.generations <= 4);
%! opts = struct ("MaxGenerations", 3, "TolX", [], "Display", "off");
%! [~, ~, ~, out] = zorvex_minimize (@shifted_bowl, [-1 -1 -1], [1 1 1], opts);
%! assert (out.options.MaxGenerations, 3);

%!test
%! ## Empty fields are defaults, in every structure of options a ga user may
%! ## have: optimset (), a gaoptimset-style structure and optimoptions-style
%! ## names. The options of ga and optimset this front end does not offer
%! ## are ignored in a structure, all named in one warning; as pairs they are
%! ## errors, and a field that is nobody's option is one too.
%! f = @(x) sum (x .^ 2);
%! [~, ~, ~, plain] = zorvex_minimize (f, [-1 -1], [1 1], "Seed", 4, ...
%!                                     "Display", "off");
%! ga_names = {"PopulationSize", "Generations", "StallGenLimit", "TolFun", ...
%!             "TimeLimit", "FitnessLimit", "OutputFcns", "PlotFcns", ...
%!             "Display", "UseParallel", "EliteCount", "CrossoverFraction", ...
%!             "CreationFcn", "MutationFcn", "SelectionFcn", "Vectorized"};
%! options_names = {"MaxGenerations", "MaxStallGenerations", ...
%!                  "FunctionTolerance", "MaxTime", "OutputFcn", "PlotFcn", ...
%!                  "MaxIter", "ConstraintTolerance", "UseVectorized"};
%! empty = @(names) cell2struct (cell (numel (names), 1), names, 1);
%! for opts = {optimset(), empty(ga_names), empty(options_names)}
%!   [~, ~, ~, out] = zorvex_minimize (f, [-1 -1], [1 1], opts{1}, "Seed", 4, ...
%!                                     "Display", "off");
%!   assert (out.options, plain.options);
%!   assert (out.history, plain.history);
%! endfor
%! ga = empty (ga_names);
%! ga.PopulationSize = 12;
%! ga.Display = "off";
%! ga.EliteCount = 2;
%! ga.CrossoverFraction = 0.8;
%! ga.CreationFcn = @sin;
%! ga.MutationFcn = {@cos, 1, 1};
%! ga.TolX = 1e-6;
%! lastwarn ("");
%! text = evalc ("[~, ~, ~, out] = zorvex_minimize (f, [-1 -1], [1 1], ga, 'MaxGenerations', 3);");
%! [msg, id] = lastwarn ();
%! assert (id, "zorvex_minimize:ignoredOptions");
%! assert (numel (strfind (text, "warning:")), 1, text);
%! for name = {"EliteCount", "CrossoverFraction", "CreationFcn", "MutationFcn", "TolX"}
%!   assert (! isempty (strfind (msg, name{1})), name{1});
%! endfor
%! assert ([out.options.PopulationSize, out.generations], [12, 3]);
%! cases = {
%!   {"EliteCount", 2},                  "unknown option 'EliteCount'"
%!   {"TolX", 1e-6},                     "unknown option 'TolX'"
%!   {"MutationRates", 0.1},             "did you mean 'MutationRate'?"
%!   {struct("PopulatonSize", 5)},       "did you mean 'PopulationSize'?"
%!   {struct("EliteCount", 2, "Sead", 1)}, "did you mean 'Seed'?"
%! };
%! for k = 1:rows (cases)
%!   msg = "";
%!   try
%!     zorvex_minimize (f, [-1 -1], [1 1], cases{k, 1}{:}, "Display", "off");
%!   catch err
%!     assert (err.identifier, "zorvex_minimize:unknownOption");
%!     msg = err.message;
%!   end_try_catch
%!   assert (! isempty (strfind (msg, cases{k, 2})), "case %d: %s", k, msg);
%! endfor

%!test
%! ## UseParallel spreads a single search's designs over workers when FUN
%! ## answers one score; with side results the search runs here, with a
%! ## warning that says so, and finds what it finds without the option.
%! sides = @(x) [0 0 0 shifted_bowl(x) 0];
%! args = common ("MaxGenerations", 5, "SideResults", true);
%! args{1} = sides;
%! [x1, ~, ~, o1] = zorvex_minimize (args{:});
%! lastwarn ("");
%! [x2, ~, ~, o2] = zorvex_minimize (args{:}, "UseParallel", true);
%! [msg, id] = lastwarn ();
%! assert (id, "zorvex_minimize:parallelNeedsScores");
%! assert (! isempty (strfind (msg, "SideResults")), msg);
%! assert ({x2, o2.history}, {x1, o1.history});
%! lastwarn ("");
%! zorvex_minimize (common ("MaxGenerations", 2, "Restarts", 2){:});
%! assert (lastwarn (), "");

%!test
%! ## 'Bin' crosses 0/1 variables: integer variables bounded 0 and 1 work.
%! [x, fval] = zorvex_minimize (@(x) sum ((x - [1 0 1]) .^ 2), [0 0 0], [1 1 1], ...
%!                              "IntCon", 1:3, "BlendCrossover", "Bin", ...
%!                              "Seed", 3, "Display", "off");
%! assert (all (x == 0 | x == 1));
