## Evaluations in batches: a vectorized FUN (UseVectorized, ga's Vectorized)
## gets matrices of designs only, from the check, every search and the local
## finish; Nonlcon too. UseParallel with one search spreads each batch over
## worker processes, with the results of the same batch search done here;
## FUN's errors and wrong answers end the call with the design or the sizes.

%!function f = batch_rastrigin (X)
%!  ## Rastrigin's function of every row, with the sizes of each call kept.
%!  global BATCH_TEST
%!  BATCH_TEST.sizes(end+1, :) = size (X);
%!  BATCH_TEST.batches{end+1} = X;
%!  f = 10 * columns (X) + sum (X .^ 2 - 10 * cos (2 * pi * X), 2);
%!endfunction

%!function f = one_rastrigin (x)
%!  f = 10 * numel (x) + sum (x(:) .^ 2 - 10 * cos (2 * pi * x(:)));
%!endfunction

%!function reset_sizes ()
%!  global BATCH_TEST
%!  BATCH_TEST = struct ("sizes", zeros (0, 2), "batches", {{}});
%!endfunction

%!function [c, ceq] = batch_disc (X)
%!  ## Inside the disc of radius 2 around (2, 2), a row per design.
%!  global BATCH_TEST
%!  BATCH_TEST.nonlcon(end+1, :) = size (X);
%!  c = (X(:, 1) - 2) .^ 2 + (X(:, 2) - 2) .^ 2 - 4;
%!  ceq = [];
%!endfunction

%!function has = parallel_package ()
%!  has = ! isempty (pkg ("list", "parallel"));
%!endfunction

%!function problem = finish_problem (fun, lb, ub, varargin)
%!  opts = zorvex_test_private_call ("read_options", varargin);
%!  problem = zorvex_test_private_call ("describe_problem", fun, lb, ub, opts);
%!  problem = zorvex_test_private_call ("probe_objective", problem);
%!  problem = zorvex_test_private_call ("evaluation_plan", problem, opts);
%!endfunction

%!function result = finish_from (problem, x, budget)
%!  [~, opts] = zorvex_test_private_call ("option_table");
%!  opts.MaxFunctionEvaluations = budget;
%!  opts.Display = "off";
%!  f = one_rastrigin (x);
%!  run = struct ("x", x, "fval", f, "violation", 0);
%!  output = struct ("funccount", 1, "runs", run, "sides", [0 0 0 f 0 0]);
%!  result = struct ("x", x, "fval", f, "violation", 0, "output", output);
%!  plan = struct ("finish", @(spent) budget, "deadline", Inf);
%!  result = zorvex_test_private_call ("local_finish", problem, result, opts, plan);
%!endfunction

%!shared dir, here
%! here = pwd ();
%! dir = zorvex_test_scratch ();
%! cd (dir);

%!test
%! ## A vectorized FUN gets matrices only: the check one row, the initial
%! ## population and every generation a batch of PopulationSize rows, the
%! ## finish its polls and scans; every row counts once. The answer is as
%! ## good as that of the search one design at a time.
%! global BATCH_TEST
%! n = 6;
%! args = {-5.12 * ones(1, n), 5.12 * ones(1, n), "Seed", 11, ...
%!         "PopulationSize", 20, "MaxFunctionEvaluations", 6000, "Display", "off"};
%! reset_sizes ();
%! [x, fval, flag, out] = zorvex_minimize (@batch_rastrigin, args{:}, "UseVectorized", true);
%! sizes = BATCH_TEST.sizes;
%! assert (all (sizes(:, 2) == n));
%! assert (sizes(1, 1), 1);
%! assert (out.funccount, sum (sizes(:, 1)));
%! searches = 1 + sum ([out.runs.generations] + 1);
%! assert (all (sizes(2:searches, 1) >= 20));
%! finish = sizes(searches + 1:end, 1);
%! assert (sum (finish), out.localFinish.funccount);
%! assert (max (finish) <= 2 * n + 16);
%! ## Polls and scans in batches; single rows are the quadratic programming
%! ## steps, which hand over one design at a time.
%! assert (any (finish == 2 * n) && any (finish == 16));
%! assert (fval, one_rastrigin (x), 1e-9);
%! [~, fserial] = zorvex_minimize (@one_rastrigin, args{:});
%! assert (fval < max (2 * fserial, 1));
%! assert (flag, 0);

%!test
%! ## gaoptimset's Vectorized 'on' in zorvex_ga, and a column LB: the
%! ## designs come as rows whatever the bounds' shape; the answer has the
%! ## bounds' shape.
%! global BATCH_TEST
%! reset_sizes ();
%! options = struct ("Vectorized", "on", "Seed", 3, "Generations", 10, ...
%!                   "PopulationSize", 8, "Display", "off", "LocalFinish", "none");
%! [x, fval, ~, out] = zorvex_ga (@batch_rastrigin, 3, [], [], [], [], ...
%!                                [-2 -2 -2], [2 2 2], [], options);
%! assert (size (x), [1 3]);
%! assert (BATCH_TEST.sizes, [1 3; repmat([8 3], 11, 1)]);
%! assert (out.funccount, 1 + 8 * 11);
%! reset_sizes ();
%! x = zorvex_minimize (@batch_rastrigin, [-2; -2; -2], [2; 2; 2], "Seed", 3, ...
%!                      "MaxGenerations", 10, "PopulationSize", 8, ...
%!                      "Display", "off", "LocalFinish", "none", ...
%!                      "UseVectorized", true);
%! assert (size (x), [3 1]);
%! assert (unique (BATCH_TEST.sizes(:, 2)), 3);

%!test
%! ## The finish in batches: each poll scores the moves up and down along
%! ## every variable at once (fewer at a bound) and keeps the best that
%! ## improves; each scan scores one variable's values at once.
%! global BATCH_TEST
%! problem = finish_problem (@batch_rastrigin, [-5 -5 -5], [5 5 5], "UseVectorized", true);
%! assert (problem.evaluator, "vectorized");
%! reset_sizes ();
%! x = [0.9 -2.1 5];
%! result = finish_from (problem, x, 400);
%! sizes = BATCH_TEST.sizes(:, 1)';
%! ## A sweep takes quadratic programming steps, each gradient's three
%! ## differences in one batch and the other designs one at a time, then
%! ## scans the three variables, 16 values each (the held one is not among
%! ## them), then polls six moves at a time, each poll that improves
%! ## followed by its two combined moves where two or more variables
%! ## improved; later sweeps again.
%! assert (sizes(1:2), [1 3]);
%! first_scan = find (sizes == 16, 1);
%! assert (sizes(first_scan:first_scan + 2), [16 16 16]);
%! assert (all (ismember (sizes(1:first_scan - 1), [1 3])));
%! sizes = sizes(first_scan:end);
%! sizes = sizes(sizes > 1);
%! assert (max (sizes) <= 16);
%! assert (any (sizes == 6));
%! assert (sum (BATCH_TEST.sizes(:, 1)), 400);
%! scan = BATCH_TEST.batches{first_scan};
%! assert (all (scan(:, 2:3) == scan(1, 2:3)));
%! assert (numel (unique (scan(:, 1))), 16);
%! assert (result.output.localFinish.funccount, 400);
%! assert (result.fval < one_rastrigin (x));
%! assert (result.fval, one_rastrigin (result.x), 1e-12);
%! ## The pattern search alone, without a budget: from [5 1 1] the first
%! ## poll has five moves of 1 (none beyond the bound); three of them
%! ## improve, each along its own variable, so the next batch tries them
%! ## combined, once and twice over; the next poll starts from the best of
%! ## all, the move twice over, [3 -1 -1], and so on.
%! ## (Whole variables: no quadratic programming steps come first.)
%! problem = finish_problem (@batch_rastrigin, [-5 -5 -5], [5 5 5], ...
%!                           "UseVectorized", true, "IntCon", 1:3);
%! reset_sizes ();
%! result = finish_from (problem, [5 1 1], Inf);
%! assert (BATCH_TEST.batches{1}, [4 1 1; 5 2 1; 5 0 1; 5 1 2; 5 1 0]);
%! assert (BATCH_TEST.batches{2}, [4 0 0; 3 -1 -1]);
%! assert (BATCH_TEST.batches{3}, [4 -1 -1; 2 -1 -1; 3 0 -1; 3 -2 -1; 3 -1 0; 3 -1 -2]);
%! assert (BATCH_TEST.batches{4}, [2 0 0; 1 1 1]);
%! assert (result.fval, 0, 1e-9);

%!test
%! ## Nonlcon vectorized: a row of C per design, with the search's batches;
%! ## the answer is feasible and the finish's design is checked as a batch
%! ## of one.
%! global BATCH_TEST
%! reset_sizes ();
%! BATCH_TEST.nonlcon = zeros (0, 2);
%! fun = @(X) X(:, 1) + 2 * X(:, 2);
%! [x, fval, flag, out] = zorvex_minimize (fun, [0 0], [5 5], "IntCon", 2, ...
%!                                         "Aineq", [-1 -2], "bineq", -3, ...
%!                                         "Nonlcon", @batch_disc, "Seed", 3, ...
%!                                         "UseVectorized", true, "Display", "off");
%! assert (flag >= 0);
%! assert (x(2), 1);
%! assert (fval, 3, 2e-3);
%! assert (out.maxconstraint <= 1e-3 + 1e-12);
%! rows = BATCH_TEST.nonlcon(:, 1);
%! assert (unique (BATCH_TEST.nonlcon(:, 2)), 2);
%! assert (any (rows == 30));
%! [c, ~] = batch_disc (x);
%! assert (c <= 1e-3);

%!function f = rosenbrock_rows (X)
%!  f = sum (100 * (X(:, 2:end) - X(:, 1:end-1) .^ 2) .^ 2 + (1 - X(:, 1:end-1)) .^ 2, 2);
%!endfunction

%!function [f, v, answers] = polish_rows (problem, X)
%!  global BATCH_TEST
%!  BATCH_TEST.sizes(end + 1, :) = size (X);
%!  f = answers = rosenbrock_rows (X);
%!  v = zorvex_test_private_call ("batch_violations", problem.constraints, X);
%!endfunction

%!function [tried, answer] = polish_one (problem, x)
%!  [f, v, answer] = polish_rows (problem, x);
%!  tried = struct ("x", x, "f", f, "v", v);
%!endfunction

%!test
%! ## The quadratic programming steps take each gradient's differences in
%! ## one batch, yet score the same designs in the same order as the
%! ## solver's own differences one design at a time: the same answer and
%! ## count, with and without constraints, and where the budget ends in
%! ## a line search (7) or within a gradient (11): from this start the
%! ## solver scores 1 design, 4 differences, 4 steps of a line search,
%! ## then 4 differences again.
%! global BATCH_TEST
%! plain = finish_problem (@(x) 0, -2 * ones (1, 4), 2 * ones (1, 4));
%! cut = finish_problem (@(x) 0, -2 * ones (1, 4), 2 * ones (1, 4), ...
%!                       "Aineq", [1 1 0 0], "bineq", 1.5, "ConstraintTolerance", 0);
%! x0 = [-1.2 1 0.3 -0.5];
%! for problem = {plain, cut}
%!   problem = problem{1};
%!   for budget = [300, 7, 11]
%!     start = struct ("x", x0, "f", rosenbrock_rows (x0), ...
%!                     "v", zorvex_test_private_call ("batch_violations", problem.constraints, x0));
%!     one = @(x) polish_one (problem, x);
%!     reset_sizes ();
%!     [b1, used1, a1] = zorvex_test_private_call ("smooth_polish", problem, start, budget, Inf, one);
%!     assert (all (BATCH_TEST.sizes(:, 1) == 1));
%!     reset_sizes ();
%!     [b2, used2, a2] = zorvex_test_private_call ("smooth_polish", problem, start, budget, Inf, ...
%!                                                 one, @(X) polish_rows (problem, X));
%!     assert ({b2, used2, a2}, {b1, used1, a1});
%!     assert (sum (BATCH_TEST.sizes(:, 1)), used1);
%!     if (budget > 100)
%!       assert (any (BATCH_TEST.sizes(:, 1) == 4));
%!       assert (b1.f < start.f);
%!     endif
%!   endfor
%! endfor

%!test
%! ## A vectorized FUN that scores the wrong number of designs ends the call,
%! ## naming the sizes: at the check (2 scores for 1 design), in a search
%! ## (the first row's score only) and in the finish alike.
%! cases = {
%!   @(X) [sum(X, 2); 0],      "returned 2 scores (a 2x1 double) for a batch of 1 designs"
%!   @(X) sum (X(1, :) .^ 2),  "returned 1 scores for a batch of 10 designs"
%! };
%! for k = 1:rows (cases)
%!   try
%!     zorvex_minimize (cases{k, 1}, [-1 -1], [1 1], "UseVectorized", true, ...
%!                      "PopulationSize", 10, "Seed", 1, "Display", "off");
%!     error ("test:noError", "case %d raised no error", k);
%!   catch err
%!     assert (err.identifier, "zorvex_minimize:badObjectiveAnswer", err.message);
%!     assert (! isempty (strfind (err.message, cases{k, 2})), err.message);
%!   end_try_catch
%! endfor
%! problem = finish_problem (@(X) sum (X, 2), [-1 -1], [1 1], "UseVectorized", true);
%! problem.fun = @(X) 1;
%! try
%!   finish_from (problem, [0.5 0.5], 50);
%!   error ("test:noError", "no error");
%! catch err
%!   assert (err.identifier, "zorvex_minimize:badObjectiveAnswer");
%!   assert (! isempty (strfind (err.message, "for a batch of 2 designs")), err.message);
%! end_try_catch
%! try
%!   zorvex_minimize (@(X) sum (X, 2), [-1 -1], [1 1], "UseVectorized", true, ...
%!                    "SideResults", true);
%!   error ("test:noError", "no error");
%! catch err
%!   assert (err.identifier, "zorvex_minimize:badOption");
%! end_try_catch

%!testif ; parallel_package ()
%! ## UseParallel with one search: the batches spread over 2 workers give
%! ## the same searches as the vectorized FUN here, and with it on the
%! ## workers too; the answer is feasible and good.
%! global BATCH_TEST
%! args = {[-1 -1 -1], [2 2 2], "Seed", 5, "PopulationSize", 12, ...
%!         "MaxFunctionEvaluations", 1500, "Display", "off", ...
%!         "Aineq", [1 1 1], "bineq", 2};
%! ## Workers know no test functions: an anonymous one travels whole.
%! shifted = @(x) 10 * numel (x) + sum ((x - 0.5) .^ 2 - 10 * cos (2 * pi * (x - 0.5)));
%! reset_sizes ();
%! [xv, fv, flagv, outv] = zorvex_minimize (@(X) batch_rastrigin (X - 0.5), args{:}, ...
%!                                          "UseVectorized", true);
%! [xp, fp, flagp, outp] = zorvex_minimize (shifted, args{:}, "UseParallel", true);
%! assert ({xp, fp, flagp, outp.funccount}, {xv, fv, flagv, outv.funccount});
%! assert (outp.history, outv.history);
%! rows = @(X) 10 * columns (X) + sum ((X - 0.5) .^ 2 - 10 * cos (2 * pi * (X - 0.5)), 2);
%! [xb, fb] = zorvex_minimize (rows, args{:}, "UseVectorized", true, "UseParallel", true);
%! assert ({xb, fb}, {xv, fv});
%! assert (sum (xp) <= 2 + 1e-3);
%! assert (fp < 1.5);

%!testif ; parallel_package ()
%! ## An error of FUN in a worker ends the call with FUN's message, its
%! ## identifier and the design; no worker is left busy, and the next call
%! ## gives what it gives before the error.
%! args = {[-1 -1], [1 1], "Seed", 4, "PopulationSize", 10, ...
%!         "MaxGenerations", 8, "Display", "off", "UseParallel", true};
%! ok = @(x) sum ((x - 0.2) .^ 2);
%! [x1, f1] = zorvex_minimize (ok, args{:});
%! failing = @(x) ok (x) + 1 / (x(1) < 0.9 || error ("test:fun", "too far: %g", x(1)));
%! try
%!   zorvex_minimize (failing, args{:});
%!   error ("test:noError", "no error");
%! catch err
%!   assert (err.identifier, "test:fun");
%!   assert (regexp (err.message, '^zorvex_minimize: FUN failed at x = \[0\.9\d* \S+\]: too far: 0\.9'),
%!           1, err.message);
%! end_try_catch
%! anonymous = @(x) ok (x) + 1 / (x(1) < 0.9 || error ("too far"));
%! try
%!   zorvex_minimize (anonymous, args{:});
%!   error ("test:noError", "no error");
%! catch err
%!   assert (err.identifier, "zorvex_minimize:objectiveFailed");
%! end_try_catch
%! [x2, f2] = zorvex_minimize (ok, args{:});
%! assert ({x2, f2}, {x1, f1});

%!function write_file (name, text)
%!  fid = fopen (name, "w");
%!  fputs (fid, text);
%!  fclose (fid);
%!endfunction

%!testif ; parallel_package ()
%! ## Ctrl-C during a parallel batch, sent as a terminal does to the whole
%! ## process group of a session that reads its commands from a pipe: the
%! ## call ends as an interrupt (neither its end nor a catch block runs), no
%! ## worker is left, and the next call runs. Workers caught idle between
%! ## two batches print the package's complaints; those are let be. The
%! ## interrupt comes a second after a worker's first evaluation, however
%! ## long the session and its workers take to start on a loaded machine.
%! paths = {fileparts(which ("zorvex_minimize")), fileparts(which ("zorvex"))};
%! write_file ("session.txt", [
%!   sprintf("addpath ('%s');\n", paths{:}), ...
%!   "[~, pg] = system (sprintf ('ps -o pgid= -p %d', getpid ())); whom = -str2double (pg);\n", ...
%!   "system (sprintf ('(while [ ! -e started ]; do sleep 0.1; done; sleep 1; /bin/kill -INT -- %d) > /dev/null 2>&1 &', whom));\n", ...
%!   "main = getpid ();\n", ...
%!   "slow = @(x) sum (x .^ 2) + 0 * numel (evalc ('pause (0.2)')) + 0 * (getpid () != main && fclose (fopen ('started', 'w')) == 0);\n", ...
%!   "try\n", ...
%!   "  zorvex_minimize (slow, [-1 -1], [1 1], 'UseParallel', true, 'Display', 'off', 'Seed', 1);\n", ...
%!   "  disp ('the interrupted call ended normally');\n", ...
%!   "catch err\n", ...
%!   "  printf ('the interrupted call raised %s\\n', err.message);\n", ...
%!   "end_try_catch\n", ...
%!   "[~, left] = system (sprintf ('pgrep -P %d -f [_]_rfeval_slave__', getpid ()));\n", ...
%!   "printf ('workers left: [%s]\\n', strtrim (left));\n", ...
%!   "x = zorvex_minimize (@(x) sum (x .^ 2), [-1 -1], [1 1], 'UseParallel', true, 'Display', 'off', 'Seed', 1, 'MaxGenerations', 3);\n", ...
%!   "printf ('next call: %d values\\n', numel (x));\n", ...
%!   "parcellfun_set_nproc (0);\n"]);
%! octave = fullfile (OCTAVE_HOME (), "bin", "octave-cli");
%! [status, out] = system (sprintf ("timeout -s KILL 120 setsid \"%s\" --norc --quiet --no-history --no-window-system < session.txt 2>&1", octave));
%! lines = strsplit (strtrim (out), "\n");
%! ours = lines(! cellfun (@isempty, regexp (lines, '^(workers left|next call|the interrupted)')));
%! assert (ours, {"workers left: []", "next call: 2 values"}, out);

%!test
%! clear -global BATCH_TEST
%! cd (here);
%! zorvex_test_remove (dir);
