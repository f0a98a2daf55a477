## The front end zorvex_minimize through the real module, and the help texts
## of zorvex and zorvex_minimize.

%!function x = bowl (x)
%! x = (x(1) - 1.3)^2 + (x(2) - 4)^2 + (x(3) + 2)^2 + x(4);
%!endfunction

%!function [f, d] = row_after_check (x)
%! ## A scalar at the middle of the bounds, where the check calls it; a row
%! ## of side results anywhere else.
%! f = sum (x .^ 2);
%! if (any (x != 0.5))
%!   f = [1 2 3 f];
%! endif
%! d = x(:)';
%!endfunction

%!function f = fail_late (x)
%! persistent calls = 0;
%! calls += 1;
%! if (calls > 5)
%!   calls = 0;
%!   error ("test:lateFailure", "objective failed on purpose");
%! endif
%! f = sum (x.^2);
%!endfunction

%!test
%! ## One real variable, two integers and one fixed: the search
%! ## lands on the optimum, integers are whole, every bound holds, and the
%! ## history has one row per generation plus the final one.
%! dir = zorvex_test_scratch ();
%! unwind_protect
%!   lb = [-3; 0; -5; 0.5];
%!   ub = [3; 9; 5; 0.5];
%!   [x, fval, exitflag, output, population, scores] = ...
%!     zorvex_minimize (@bowl, lb, ub, "IntCon", [2 3],
%!                      "PopulationSize", 20, "MaxGenerations", 40,
%!                      "MaxStallGenerations", Inf, "Seed", 3,
%!                      "LocalFinish", "none", "Display", "off",
%!                      "LogDir", dir);
%!   assert (size (x), [4 1]);
%!   assert (x(2:3), [4; -2]);
%!   assert (x(4), 0.5);
%!   assert (abs (x(1) - 1.3) < 0.1);
%!   assert (all (x >= lb & x <= ub));
%!   assert (fval, bowl (x), 1e-12);
%!   h = output.history;
%!   assert (h.generation, (0:40)');
%!   assert (fval, h.best(end));
%!   assert (all (diff (h.best) <= 0));
%!   assert (exitflag, 0);
%!   assert (output.generations, 40);
%!   assert (output.funccount, 1 + 20 * 41);
%!   assert (output.seed, 3);
%!   assert (output.logDir, canonicalize_file_name (dir));
%!   assert (isfile (fullfile (dir, "BestIndOfGen.log")));
%!   assert (isfile (fullfile (dir, "zorvex_trace.txt")));
%!   ## The final population, best first, with the scores the objective gave.
%!   assert (size (population), [20 4]);
%!   assert (population(1, :), x');
%!   assert (scores(1), fval);
%!   assert (issorted (scores));
%!   for k = 1:rows (population)
%!     assert (scores(k), bowl (population(k, :)), 1e-12 * max (1, scores(k)));
%!   endfor
%!   assert (population(:, 2:3), round (population(:, 2:3)));
%! unwind_protect_cleanup
%!   zorvex_test_remove (dir);
%! end_unwind_protect

%!test
%! ## The same Seed twice gives the same design and history, whatever ran in
%! ## between; another seed gives another search. Without a Seed, the seed
%! ## drawn is returned and repeats the run.
%! dir = zorvex_test_scratch ();
%! unwind_protect
%!   args = {@bowl, [-3 0 -5 0.5], [3 9 5 0.5], "IntCon", [2 3], ...
%!           "PopulationSize", 12, "MaxGenerations", 15, "Display", "off", ...
%!           "LogDir", dir};
%!   [x1, f1, ~, i1] = zorvex_minimize (args{:}, "Seed", 11);
%!   zorvex_minimize (args{:}, "Seed", 12);
%!   [x2, f2, ~, i2] = zorvex_minimize (args{:}, "Seed", 11);
%!   assert (x2, x1);
%!   assert (f2, f1);
%!   assert (i2.history, i1.history);
%!   [~, ~, ~, i3] = zorvex_minimize (args{:}, "Seed", 12);
%!   assert (! isequal (i3.history, i1.history));
%!   [x4, ~, ~, i4] = zorvex_minimize (args{:});
%!   assert (i4.seed >= 1 && i4.seed == fix (i4.seed));
%!   [x5, ~, ~, i5] = zorvex_minimize (args{:}, "Seed", i4.seed);
%!   assert (x5, x4);
%!   assert (i5.history, i4.history);
%! unwind_protect_cleanup
%!   zorvex_test_remove (dir);
%! end_unwind_protect

%!test
%! ## Bad arguments are refused with their identifiers before any run.
%! dir = zorvex_test_scratch ();
%! here = pwd ();
%! unwind_protect
%!   f = @(x) sum (x.^2);
%!   cases = {
%!     {42, [0 0], [1 1]},                       "zorvex_minimize:badObjective"
%!     {"no_such_function_xyz", [0 0], [1 1]},   "zorvex_minimize:badObjective"
%!     {f, [0 0], [1 1 1]},                      "zorvex_minimize:boundsSize"
%!     {f, [0 2], [1 1]},                        "zorvex_minimize:boundsOrder"
%!     {f, [0 -Inf], [1 1]},                     "zorvex_minimize:badBounds"
%!     {f, "ab", [1 1]},                         "zorvex_minimize:badBounds"
%!     {f, [0 0.5], [1 3], "IntCon", 2},         "zorvex_minimize:integerBounds"
%!     {f, [0 0], [1 1], "IntCon", 3},           "zorvex_minimize:badIntCon"
%!     {f, [0 0], [1 1], "IntCon", 1.5},         "zorvex_minimize:badOption"
%!     {f, [0 0], [1 1], "Fixed", 1},            "zorvex_minimize:badFixed"
%!     {f, [0 0], [1 1], "Fixed", 4},            "zorvex_minimize:badFixed"
%!     {f, [0 0], [1 1], "Generation", 5},       "zorvex_minimize:unknownOption"
%!     {f, [0 0], [1 1], "Generations", 5},      "zorvex_minimize:unknownOption"
%!     {f, [0 0], [1 1], "Parallel", true},      "zorvex_minimize:unknownOption"
%!     {f, [0 0], [1 1], "MaxStallGenerations", 0}, "zorvex_minimize:badOption"
%!     {f, [0 0], [1 1], "FunctionTolerance", -1}, "zorvex_minimize:badOption"
%!     {f, [0 0], [1 1], "MaxTime", 0},          "zorvex_minimize:badOption"
%!     {f, [0 0], [1 1], "FitnessLimit", NaN},   "zorvex_minimize:badOption"
%!     {f, [0 0], [1 1], "OutputFcn", 5},        "zorvex_minimize:badOption"
%!     {f, [0 0], [1 1], "PlotFcn", {@sin, 2}},  "zorvex_minimize:badOption"
%!     {f, [0 0], [1 1], "UseParallel", "yes"},  "zorvex_minimize:badOption"
%!     {f, [0 0], [1 1], "PlotTitle", 3},        "zorvex_minimize:badOption"
%!     {f, [0 0], [1 1], "BlendCrossover", "List"}, "zorvex_minimize:badOption"
%!     {f, [0 -1], [1 3], "IntCon", 2, "BlendCrossover", "Bin"}, "zorvex_minimize:badBinBounds"
%!     {f, [0 0], [1 1], struct("Sead", 1)},     "zorvex_minimize:unknownOption"
%!     {f, [0 0], [1 1], "Seed"},                "zorvex_minimize:badOptions"
%!     {f, [0 0], [1 1], 5, 5},                  "zorvex_minimize:badOptions"
%!     {f, [0 0], [1 1], "PopulationSize", 1},   "zorvex_minimize:badOption"
%!     {f, [0 0], [1 1], "MaxGenerations", 2.5}, "zorvex_minimize:badOption"
%!     {f, [0 0], [1 1], "MutationRate", 1.5},   "zorvex_minimize:badOption"
%!     {f, [0 0], [1 1], "CrossoverRate", -0.1}, "zorvex_minimize:badOption"
%!     {f, [0 0], [1 1], "BlendCrossover", "x"}, "zorvex_minimize:badOption"
%!     {f, [0 0], [1 1], "Seed", 0},             "zorvex_minimize:badOption"
%!     {f, [0 0], [1 1], "Seed", 2^31},          "zorvex_minimize:badOption"
%!     {f, [0 0], [1 1], "Seed", NaN},           "zorvex_minimize:badOption"
%!     {f, [0 0], [1 1], "Display", "loud"},     "zorvex_minimize:badOption"
%!     {f, [0 0], [1 1], "Plot", "graph.jpg"},   "zorvex_minimize:badOption"
%!     {f, [0 0], [1 1], "Restarts", 0},         "zorvex_minimize:badOption"
%!     {f, [0 0], [1 1], "LogDir", 7},           "zorvex_minimize:badOption"
%!     {f, [0 0], [1 1], "DesignWeights", [1 1 1]}, "zorvex_minimize:badOption"
%!     {@(x) [1 2], [0 0], [1 1]},               "zorvex_minimize:badObjectiveAnswer"
%!     {@(x) "text", [0 0], [1 1]},              "zorvex_minimize:badObjectiveAnswer"
%!     {@(x) [1 2 3 4], [0 0], [1 1]},           "zorvex_minimize:badObjectiveAnswer"
%!     {@(x) [1 2 3], [0 0], [1 1], "SideResults", true}, "zorvex_minimize:badObjectiveAnswer"
%!     {@(x) [1; 2; 3; 4], [0 0], [1 1], "SideResults", true}, "zorvex_minimize:badObjectiveAnswer"
%!     {f, [0 0], [1 1], "SideResults", "yes"},  "zorvex_minimize:badOption"
%!   };
%!   for k = 1:rows (cases)
%!     id = "";
%!     try
%!       zorvex_minimize (cases{k, 1}{:}, "Display", "off", "LogDir", dir);
%!     catch err
%!       id = err.identifier;
%!     end_try_catch
%!     assert ({k, id}, {k, cases{k, 2}});
%!   endfor
%!   assert (pwd (), here);
%!   assert (isempty (glob (fullfile (dir, "*.log"))));
%! unwind_protect_cleanup
%!   zorvex_test_remove (dir);
%! end_unwind_protect

%!error <option MaxGenerations must be a whole number from 1 to 2147483647 \(got 0\)>
%! zorvex_minimize (@(x) x^2, 0, 1, "maxgenerations", 0);
%!error <unknown option 'Generations'; did you mean 'MaxGenerations'\?>
%! zorvex_minimize (@(x) x^2, 0, 1, "Generations", 5);
%!error <unknown option 'PopulatoinSize'; did you mean 'PopulationSize'\?>
%! zorvex_minimize (@(x) x^2, 0, 1, "PopulatoinSize", 5);
%!error <'List' crosses variables whose values are listed>
%! zorvex_minimize (@(x) x^2, 0, 1, "BlendCrossover", "List");
%!error <unknown option 'Colour'>
%! zorvex_minimize (@(x) x^2, 0, 1, "Colour", "red");
%!error <LB\(2\) = 2 is above UB\(2\) = 1>
%! zorvex_minimize (@(x) sum (x), [0 2], [1 1]);

%!test
%! ## An error inside the objective, in the middle of a run, reaches the
%! ## caller, who is still in the folder they called from.
%! dir = zorvex_test_scratch ();
%! here = pwd ();
%! unwind_protect
%!   msg = "";
%!   try
%!     zorvex_minimize (@fail_late, [-1 -1], [1 1], "PopulationSize", 6,
%!                      "MaxGenerations", 3, "Display", "off",
%!                      "LogDir", fullfile (dir, "new", "logs"));
%!   catch err
%!     msg = err.message;
%!   end_try_catch
%!   assert (msg, "objective failed on purpose");
%!   assert (pwd (), here);
%!   assert (isfolder (fullfile (dir, "new", "logs")));
%!   ## The module is usable again after the failure.
%!   [x, ~, ~, output] = zorvex_minimize (@(x) sum (x.^2), [-1 -1], [1 1],
%!                                        "PopulationSize", 6,
%!                                        "MaxGenerations", 3,
%!                                        "Display", "off", "LogDir", dir,
%!                                        "Seed", 1);
%!   assert (numel (output.history.generation), 4);
%!   assert (pwd (), here);
%! unwind_protect_cleanup
%!   zorvex_test_remove (dir);
%! end_unwind_protect

%!test
%! ## A function that answers anything but a real scalar is stopped before
%! ## the search, by an error that names it and what it returned; without
%! ## SideResults a row is such an answer. One that changes its form during
%! ## the search is stopped there.
%! dir = zorvex_test_scratch ();
%! unwind_protect
%!   cases = {
%!     @(x) (x - 0.3) .^ 2,  {},                     "returned a 1x5 double"
%!     @(x) (x - 0.3)' .^ 2, {"SideResults", true},  "returned a 5x1 double"
%!     @(x) 1i,              {},                     "returned a 1x1 complex double"
%!     @(x) {1},             {"SideResults", true},  "returned a 1x1 cell"
%!   };
%!   for k = 1:rows (cases)
%!     msg = "";
%!     try
%!       zorvex_minimize (cases{k, 1}, zeros (1, 5), ones (1, 5), cases{k, 2}{:},
%!                        "Display", "off", "LogDir", dir);
%!     catch err
%!       assert (err.identifier, "zorvex_minimize:badObjectiveAnswer");
%!       msg = err.message;
%!     end_try_catch
%!     assert (! isempty (strfind (msg, func2str (cases{k, 1}))), msg);
%!     assert (! isempty (strfind (msg, cases{k, 3})), msg);
%!   endfor
%!   assert (isempty (glob (fullfile (dir, "*"))));
%!   ## A row answer after the check, in the two ways FUN is called: by the
%!   ## module itself, and through the front end: the same refusal.
%!   forms = {{},                             "zorvex_minimize:badObjectiveAnswer"
%!            {"DesignValues", "objective"},  "zorvex_minimize:badObjectiveAnswer"};
%!   for k = 1:rows (forms)
%!     id = "";
%!     try
%!       zorvex_minimize (@row_after_check, [0 0], [1 1],
%!                        forms{k, 1}{:}, "Display", "off", "PopulationSize", 4,
%!                        "MaxGenerations", 2);
%!     catch err
%!       id = err.identifier;
%!     end_try_catch
%!     assert (id, forms{k, 2});
%!   endfor
%! unwind_protect_cleanup
%!   zorvex_test_remove (dir);
%! end_unwind_protect

%!test
%! ## A row of side results: its 4th value is the score, the returned row has
%! ## the final average in its 5th place; the objective's own design values
%! ## are compared, and Display "off" prints nothing while "iter" prints one
%! ## line per generation.
%! dir = zorvex_test_scratch ();
%! unwind_protect
%!   fun = @(x) deal ([x(1), x(2), 7, (x(1) - 2)^2 + x(2)^2, 0, 1], x(1));
%!   opts = struct ("IntCon", 2, "DesignValues", "objective", "SideResults", true,
%!                  "PopulationSize", 10, "MaxGenerations", 8, "Seed", 5,
%!                  "MaxStallGenerations", Inf, "LogDir", dir,
%!                  "Display", "off");
%!   out = evalc ("[x, fval, ~, info] = zorvex_minimize (fun, [0 -3], [4 3], opts);");
%!   assert (out, "");
%!   assert (info.sides(4), fval);
%!   assert (info.sides([1 2 3 6]), [x(1), x(2), 7, 1]);
%!   assert (info.sides(5), info.history.mean(end), 1e-5 * abs (info.sides(5)));
%!   assert (info.options.DesignWeights, 1);
%! unwind_protect_cleanup
%!   zorvex_test_remove (dir);
%! end_unwind_protect

%!test
%! ## Restarts: three searches with consecutive seeds, each in its own log
%! ## folder; the best is returned. They run in parallel processes when the
%! ## parallel package is installed.
%! dir = zorvex_test_scratch ();
%! unwind_protect
%!   ## A handle to a function of this file cannot travel to another
%!   ## process; an anonymous one over built-in functions can.
%!   shifted = @(x) (x(1) - 1.3)^2 + (x(2) - 4)^2 + (x(3) + 2)^2 + x(4);
%!   [x, fval, ~, info] = zorvex_minimize (shifted, [-3 0 -5 0.5], [3 9 5 0.5],
%!                                         "IntCon", [2 3], "Restarts", 3,
%!                                         "PopulationSize", 10,
%!                                         "MaxGenerations", 10, "Seed", 20,
%!                                         "UseParallel", true,
%!                                         "LocalFinish", "none",
%!                                         "Display", "off", "LogDir", dir);
%!   assert (numel (info.runs), 3);
%!   assert ([info.runs.seed], [20 21 22]);
%!   assert (fval, min ([info.runs.fval]));
%!   assert (x, info.runs(info.bestRun).x);
%!   assert (info.funccount, 1 + sum ([info.runs.funccount]));
%!   for k = 1:3
%!     assert (info.runs(k).logDir, fullfile (canonicalize_file_name (dir),
%!                                             sprintf ("run%d", k)));
%!     assert (isfile (fullfile (info.runs(k).logDir, "BestIndOfGen.log")));
%!   endfor
%!   ## Each restart is the search that its seed alone gives.
%!   [x2, ~, ~, single] = zorvex_minimize (shifted, [-3 0 -5 0.5], [3 9 5 0.5],
%!                                         "IntCon", [2 3],
%!                                         "PopulationSize", 10,
%!                                         "MaxGenerations", 10, "Seed", 21,
%!                                         "LocalFinish", "none",
%!                                         "Display", "off", "LogDir", dir);
%!   assert (single.history, info.runs(2).history);
%!   assert (x2, info.runs(2).x);
%! unwind_protect_cleanup
%!   zorvex_test_remove (dir);
%! end_unwind_protect

%!test
%! ## A Plot file name saves the convergence plot as a PNG without a display.
%! dir = zorvex_test_scratch ();
%! unwind_protect
%!   file = fullfile (dir, "convergence.png");
%!   setenv ("DISPLAY", "");
%!   zorvex_minimize (@(x) sum (x.^2), [-1 -1], [1 1], "PopulationSize", 6,
%!                    "MaxGenerations", 5, "Display", "off", "LogDir", dir,
%!                    "Plot", file);
%!   fid = fopen (file, "r");
%!   signature = fread (fid, 8, "uint8")';
%!   fclose (fid);
%!   assert (signature, [137 80 78 71 13 10 26 10]);
%! unwind_protect_cleanup
%!   zorvex_test_remove (dir);
%! end_unwind_protect

%!test
%! ## `help zorvex` prints the module's help (every structure field) while a
%! ## call of zorvex runs the MEX file beside it; `help zorvex_minimize`
%! ## prints every option.
%! assert (regexp (which ("zorvex"), '\.mex$', "once") > 0);
%! text = evalc ("help zorvex");
%! fields = {"inXsize", "inXopt", "inXval", "inXmin", "inXmax", "inXwei", ...
%!           "inDsize", "inDwei", "BCOname", "BCOBmut", "BCOIdep", "BCORdep", ...
%!           "inN_POP", "inN_GEN", "inP_MUT", "inP_CRO", "PTrace", "PnPlot", ...
%!           "Objective", "Progress", "Seed", "ScoreOnly", "LogDir", "BatchDistances", ...
%!           "990", "zorvex:badObjectiveAnswer", "Example"};
%! for k = 1:numel (fields)
%!   assert ({fields{k}, !isempty(strfind (text, fields{k}))}, {fields{k}, true});
%! endfor
%! text = evalc ("help zorvex_minimize");
%! options = {"IntCon", "Fixed", "PopulationSize", "MaxGenerations", ...
%!            "MaxStallGenerations", "FunctionTolerance", "MaxTime", ...
%!            "FitnessLimit", "OutputFcn", "PlotFcn", "UseParallel", ...
%!            "Cluster", "MutationRate", "CrossoverRate", "BlendCrossover", ...
%!            "DesignValues", "DesignWeights", "Seed", "Display", "LogDir", ...
%!            "Plot", "PlotTitle", "Restarts", "EXITFLAG", "funccount"};
%! for k = 1:numel (options)
%!   assert ({options{k}, !isempty(strfind (text, options{k}))}, {options{k}, true});
%! endfor
%! assert (! isempty (strfind (text, "Example")));


%!test
%! ## The example of help zorvex_minimize, run as it stands there, prints
%! ## the lines of the table the help shows, and ends where it says.
%! text = evalc ("help zorvex_minimize");
%! lines = strsplit (text, "\n");
%! first = find (! cellfun (@isempty, regexp (lines, '^\s*Example:')), 1);
%! table = find (! cellfun (@isempty, regexp (lines, 'prints a table that begins')), 1);
%! finish = find (! cellfun (@isempty, regexp (lines, 'then the local finish')), 1);
%! assert (! isempty (first) && first < table && table < finish);
%! code = strjoin (regexprep (strtrim (lines(first + 1:table - 1)), '\.\.\.$', ""), " ");
%! shown = lines(table + 1:finish - 1);
%! ## The table is indented in the help as far as its "Generation" is.
%! indent = regexp (shown{2}, '^ *', "end");
%! shown = cellfun (@(l) l(indent + 1:end), shown, "UniformOutput", false);
%! out = evalc (code);
%! printed = strsplit (out, "\n");
%! printed = printed(! cellfun (@isempty, printed));
%! assert (printed(1:numel (shown)), shown);
%! assert (! isempty (regexp (out, 'Local finish: best score [^\n]+\nOptimization terminated', "once")));
%! assert (x, [0.5 3 2], 0.01);
%! assert (fval, 2, 1e-3);
%! assert (fval <= output.history.best(end));

%!test
%! ## The README's way from the project root, in a new session: relative
%! ## folders on the path, in either order, and a LogDir. The search never
%! ## changes folder, so the module stays found, and nothing lands in the
%! ## current folder.
%! root = fileparts (fileparts (which ("zorvex_minimize")));
%! build = fileparts (which ("zorvex"));
%! if (strncmp (build, [root filesep], numel (root) + 1))
%!   build = build(numel (root) + 2:end);
%! endif
%! dir = zorvex_test_scratch ();
%! unwind_protect
%!   logs = fullfile (dir, "logs");
%!   for order = {{"matlab", build}, {build, "matlab"}}
%!     script = sprintf (["addpath ('%s'); addpath ('%s'); ", ...
%!                        "before = dir ('.'); ", ...
%!                        "[x, fval] = zorvex_minimize (@(x) sum ((x - [1 2]) .^ 2), ", ...
%!                        "[-5 -5], [5 5], 'IntCon', 2, 'Seed', 4, ", ...
%!                        "'Display', 'off', 'LogDir', '%s'); ", ...
%!                        "after = dir ('.'); ", ...
%!                        "printf ('RESULT %%d %%g %%d', x(2), fval, numel (after) - numel (before));"],
%!                       order{1}{1}, order{1}{2}, logs);
%!     command = sprintf ("cd '%s' && '%s' --no-gui --norc --quiet --eval \"%s\" 2>&1",
%!                        root, fullfile (OCTAVE_HOME (), "bin", "octave-cli"), script);
%!     [status, out] = system (command);
%!     assert (status, 0, out);
%!     assert (! isempty (strfind (out, "RESULT")), out);
%!     numbers = sscanf (out(strfind (out, "RESULT"):end), "RESULT %d %g %d");
%!     assert (numel (numbers), 3, out);
%!     assert (numbers(1), 2);
%!     assert (numbers(2) < 1e-2);
%!     assert (numbers(3), 0);
%!     assert (exist (fullfile (logs, "BestIndOfGen.log"), "file"), 2);
%!   endfor
%! unwind_protect_cleanup
%!   zorvex_test_remove (dir);
%! end_unwind_protect

%!test
%! ## Where nothing shows the generations (Display 'off' or 'final', no
%! ## output or plot function) the module applies the stopping rules and
%! ## records the generations itself; where the table shows them, the front
%! ## end does. Both give the same searches: the same answers, exit flags,
%! ## counts and histories, for each rule that ends a search.
%! ring = @(x) deal (x(1)^2 + x(2)^2 - 1.5, []);
%! cases = {
%!   {@(x) sum ((x - 0.3) .^ 2), [-1 -1 -1], [1 1 1], "MaxStallGenerations", 5}
%!   {@(x) sum (abs (x)), [-2 -2], [2 2], "FitnessLimit", 0.05, "MaxGenerations", 400}
%!   {@(x) x(1) + x(2), [-2 -2], [2 2], "Nonlcon", ring, "MaxGenerations", 60}
%!   {@(X) sum (X .^ 2, 2), [-1 -1], [1 1], "UseVectorized", true, "MaxFunctionEvaluations", 900}
%!   {@(x) round (x(1))^2 + x(2)^2, [-3 -3], [3 3], "IntCon", 1, "FunctionTolerance", 1e-2}
%! };
%! for k = 1:numel (cases)
%!   args = [cases{k}, {"Seed", 4, "PopulationSize", 12}];
%!   [x1, f1, flag1, out1] = zorvex_minimize (args{:}, "Display", "off");
%!   evalc ('[x2, f2, flag2, out2] = zorvex_minimize (args{:}, "Display", "iter");');
%!   assert ([k, flag1, out1.funccount, out1.generations], ...
%!           [k, flag2, out2.funccount, out2.generations]);
%!   assert ({x1, f1}, {x2, f2});
%!   assert ([out1.runs.exitflag], [out2.runs.exitflag]);
%!   assert (out1.history, out2.history);
%! endfor

%!test
%! ## A search longer than the room its record starts with keeps every
%! ## generation, whether the front end or the module records them.
%! args = {@(x) sum (x .^ 2), [-1 -1], [1 1], "PopulationSize", 4, ...
%!         "MaxGenerations", 1500, "MaxStallGenerations", Inf, ...
%!         "LocalFinish", "none", "Seed", 2};
%! [~, ~, ~, quiet] = zorvex_minimize (args{:}, "Display", "off");
%! evalc ('[~, ~, ~, shown] = zorvex_minimize (args{:}, "Display", "iter");');
%! assert (quiet.history.generation, (0:1500)');
%! assert (shown.history, quiet.history);

%!function f = keep_designs (x)
%! ## Keeps every design it is given, and a copy made at the time.
%! global KEPT_DESIGNS
%! KEPT_DESIGNS(end+1, :) = {x, x + 0};
%! f = sum (x(:, 1:2) .^ 2, 2);
%!endfunction

%!test
%! ## The module refills its input arrays from call to call: a design the
%! ## objective keeps must stay as it was given, one by one and in batches.
%! global KEPT_DESIGNS
%! unwind_protect
%!   for vectorized = [false true]
%!     KEPT_DESIGNS = cell (0, 2);
%!     zorvex_minimize (@keep_designs, [-1 -1 0], [1 1 0], 'PopulationSize', 6, ...
%!                      'MaxGenerations', 4, 'LocalFinish', 'none', ...
%!                      'UseVectorized', vectorized, 'Display', 'off', 'Seed', 2);
%!     assert (rows (KEPT_DESIGNS) > 4);
%!     assert (cellfun (@isequal, KEPT_DESIGNS(:, 1), KEPT_DESIGNS(:, 2)));
%!   endfor
%! unwind_protect_cleanup
%!   clear -global KEPT_DESIGNS
%! end_unwind_protect
