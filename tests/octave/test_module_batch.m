## ControlData.Batch through the real module: a vectorized objective called
## once per generation with the whole generation's designs, Nonlcon called
## with the same matrix, the answers refused with their sizes, Batch refused
## without ScoreOnly, and Batch = false leaving a call as it was.

%!## Minimise (x1 - 1)^2 + (x2 + 2)^2 + (x3 - 3)^2 over two reals in
%!## [-5, 5], an integer in [0, 9] and a fixed real 2.5: the optimum is
%!## (1, -2, 3, 2.5), worth 0.
%!function [u, p, c] = inputs ()
%!  u = struct ('inXsize', 4, 'inXopt', [0.9 0.9 1.0 0.1], ...
%!              'inXval', [0 0 0 2.5], 'inXmin', [-5 -5 0 0], ...
%!              'inXmax', [5 5 9 0], 'inXwei', [1 1 1 1], ...
%!              'inDsize', 3, 'inDwei', [1 1 1]);
%!  p = struct ('BCOname', 'Real', 'BCOBmut', 0.09, 'BCOIdep', 0.99, ...
%!              'BCORdep', 0.49, 'inN_POP', 20, 'inN_GEN', 40, ...
%!              'inP_MUT', 0.1, 'inP_CRO', 0.9);
%!  c = struct ('PTrace', 0, 'PnPlot', 10, 'Seed', 7, 'ScoreOnly', true, ...
%!              'Batch', true, 'Objective', @batch_bowl);
%!endfunction

%!function f = batch_bowl (X)
%!  f = (X(:, 1) - 1).^2 + (X(:, 2) + 2).^2 + (X(:, 3) - 3).^2;
%!endfunction

%!function f = recorded_sphere (X)
%!  global BATCH_TEST
%!  BATCH_TEST.objective{end+1} = X;
%!  f = batch_bowl (X);
%!endfunction

%!function [c, ceq] = recorded_nonlcon (X)
%!  global BATCH_TEST
%!  BATCH_TEST.nonlcon{end+1} = X;
%!  ## Outside the circle of radius 2 around the origin, x3 even.
%!  c = 4 - X(:, 1).^2 - X(:, 2).^2;
%!  ceq = mod (X(:, 3), 2);
%!endfunction

%!function [g, r, f, msg, id] = attempt (u, p, c)
%!  g = []; r = []; f = []; msg = ''; id = '';
%!  try
%!    evalc ('[g, r, f] = zorvex (u, p, c);');
%!  catch err
%!    msg = err.message;
%!    id = err.identifier;
%!  end_try_catch
%!endfunction

%!function check_next_call_works ()
%!  [u, p, c] = inputs ();
%!  [g, r, f, msg] = attempt (u, p, c);
%!  assert (msg, '');
%!  assert (f, 6);
%!endfunction

%!## Outputs and log files of one call in the current folder; popinit.dat
%!## shows stream addresses, which say nothing of the run.
%!function s = run_record (u, p, c)
%!  [s.g, s.r, s.f, msg] = attempt (u, p, c);
%!  assert (msg, '');
%!  s.best = fileread ('BestIndOfGen.log');
%!  s.pop = fileread ('population.txt');
%!  s.init = regexprep (fileread ('popinit.dat'), ...
%!                      '(MixedGenome::write\(ostream & os\) = )[^\n]*', '$1<stream>');
%!endfunction

%!test
%! ## A seeded run finds the optimum, calling the objective once for the
%! ## initial population and once per generation, each time with N designs
%! ## of n values: the fixed value in place, the integer whole.
%! here = pwd ();
%! dir = zorvex_test_scratch ();
%! unwind_protect
%!   cd (dir);
%!   global BATCH_TEST
%!   BATCH_TEST = struct ('objective', {{}}, 'nonlcon', {{}});
%!   [u, p, c] = inputs ();
%!   c.Objective = @recorded_sphere;
%!   c.FinalPopulation = 'final.txt';
%!   [g, r, f, msg] = attempt (u, p, c);
%!   assert (msg, '');
%!   assert (numel (BATCH_TEST.objective), p.inN_GEN + 1);
%!   for k = 1:numel (BATCH_TEST.objective)
%!     X = BATCH_TEST.objective{k};
%!     assert (size (X), [p.inN_POP, u.inXsize]);
%!     assert (X(:, 4), repmat (2.5, p.inN_POP, 1));
%!     assert (X(:, 3), round (X(:, 3)));
%!     assert (all (X(:, 1:3) >= u.inXmin(1:3) & X(:, 1:3) <= u.inXmax(1:3)));
%!   endfor
%!   x = g.inXval;
%!   assert (x(3:4), [3 2.5]);
%!   assert (abs (x(1:2) - [1 -2]) < 0.05);
%!   assert (r(4), batch_bowl (x), 1e-6);
%!   assert (f, 6);
%!   ## Every member of the final population carries the score of its
%!   ## own design.
%!   final = load ('-ascii', 'final.txt');
%!   assert (final(:, 5), batch_bowl (final(:, 1:4)), 1e-6);
%!   ## The last batch is the last generation's children: every member of
%!   ## the final population is one of them or older.
%!   assert (rows (final), p.inN_POP);
%! unwind_protect_cleanup
%!   clear -global BATCH_TEST
%!   cd (here);
%!   zorvex_test_remove (dir);
%! end_unwind_protect

%!test
%! ## A row of scores is taken as a column is, and the run is the same
%! ## without the batch distances; the objective's own error ends the call
%! ## with its identifier.
%! here = pwd ();
%! dir = zorvex_test_scratch ();
%! unwind_protect
%!   cd (dir);
%!   [u, p, c] = inputs ();
%!   column = run_record (u, p, c);
%!   c.Objective = @(X) batch_bowl (X)';
%!   row = run_record (u, p, c);
%!   assert (row, column);
%!   ## Distances measured one pair at a time are the same distances.
%!   c.BatchDistances = false;
%!   assert (run_record (u, p, c), column);
%!   c.Objective = @(X) error ('my:objective', 'broke');
%!   [g, r, f, msg, id] = attempt (u, p, c);
%!   assert (id, 'my:objective');
%!   check_next_call_works ();
%! unwind_protect_cleanup
%!   cd (here);
%!   zorvex_test_remove (dir);
%! end_unwind_protect

%!test
%! ## Nonlcon is called with the objective's matrix, once per batch, and
%! ## ranks the designs: the answer is feasible, and the final population's
%! ## violations are those of the rows of C and CEQ.
%! here = pwd ();
%! dir = zorvex_test_scratch ();
%! unwind_protect
%!   cd (dir);
%!   global BATCH_TEST
%!   BATCH_TEST = struct ('objective', {{}}, 'nonlcon', {{}});
%!   [u, p, c] = inputs ();
%!   c.Objective = @recorded_sphere;
%!   c.Constraints = struct ('Nonlcon', @recorded_nonlcon, 'A', [1 1 0 0], ...
%!                           'b', 0, 'Tolerance', 1e-6);
%!   c.FinalPopulation = 'final.txt';
%!   [g, r, f, msg] = attempt (u, p, c);
%!   assert (msg, '');
%!   assert (numel (BATCH_TEST.nonlcon), p.inN_GEN + 1);
%!   assert (BATCH_TEST.nonlcon, BATCH_TEST.objective);
%!   x = g.inXval;
%!   [cx, ceqx] = recorded_nonlcon (x);
%!   assert (cx <= 1e-6 && ceqx == 0 && x(1) + x(2) <= 1e-6);
%!   final = load ('-ascii', 'final.txt');
%!   [C, CEQ] = recorded_nonlcon (final(:, 1:4));
%!   R = [final(:, 1:4) * [1 1 0 0]' - 0, C, abs(CEQ)];
%!   assert (final(:, 6), sum (max (0, R - 1e-6), 2), 1e-12);
%! unwind_protect_cleanup
%!   clear -global BATCH_TEST
%!   cd (here);
%!   zorvex_test_remove (dir);
%! end_unwind_protect

%!test
%! ## Answers of another count or type end the call with the sizes; so do
%! ## rows of C or CEQ that are not one per design.
%! here = pwd ();
%! dir = zorvex_test_scratch ();
%! unwind_protect
%!   cd (dir);
%!   cases = {
%!     'too few', @(X) batch_bowl (X(2:end, :)), 'returned 19 scores for a batch of 20 designs'
%!     'too many', @(X) [batch_bowl(X); 0], 'returned 21 scores for a batch of 20 designs'
%!     'none', @(X) [], 'returned a 0x0 double for a batch of 20 designs'
%!     'a string', @(X) 'abc', 'returned a 1x3 char for a batch of 20 designs'
%!     'complex', @(X) batch_bowl (X) + 1i, 'returned a 20x1 complex double for a batch of 20 designs'
%!     'a matrix', @(X) reshape (batch_bowl (X), 10, 2), 'returned a 10x2 double for a batch of 20 designs'
%!     'a cell', @(X) num2cell (batch_bowl (X)), 'returned a 20x1 cell for a batch of 20 designs'
%!   };
%!   for k = 1:rows (cases)
%!     [u, p, c] = inputs ();
%!     c.Objective = cases{k, 2};
%!     [g, r, f, msg, id] = attempt (u, p, c);
%!     assert (id, 'zorvex:badBatchAnswer', cases{k, 1});
%!     assert (! isempty (strfind (msg, cases{k, 3})), ...
%!             sprintf ('%s: got "%s"', cases{k, 1}, msg));
%!     assert (! isempty (strfind (msg, func2str (cases{k, 2}))), msg);
%!   endfor
%!   check_next_call_works ();
%!   ## Scores of other numeric classes are numbers.
%!   [u, p, c] = inputs ();
%!   c.Objective = @(X) single (batch_bowl (X));
%!   [g, r, f, msg] = attempt (u, p, c);
%!   assert (msg, '');
%!   nonlcons = {
%!     'C a row', @(X) deal (zeros (1, rows (X)), []), 'answered c as a 1x20 double for a batch of 20 designs'
%!     'CEQ short', @(X) deal ([], zeros (rows (X) - 1, 2)), 'answered ceq as a 19x2 double for a batch of 20 designs'
%!   };
%!   for k = 1:rows (nonlcons)
%!     [u, p, c] = inputs ();
%!     c.Constraints = struct ('Nonlcon', nonlcons{k, 2});
%!     [g, r, f, msg, id] = attempt (u, p, c);
%!     assert (id, 'zorvex:badConstraintAnswer', nonlcons{k, 1});
%!     assert (! isempty (strfind (msg, nonlcons{k, 3})), ...
%!             sprintf ('%s: got "%s"', nonlcons{k, 1}, msg));
%!   endfor
%!   check_next_call_works ();
%! unwind_protect_cleanup
%!   cd (here);
%!   zorvex_test_remove (dir);
%! end_unwind_protect

%!test
%! ## Batch needs ScoreOnly, and is true or false; refused before anything
%! ## is written.
%! here = pwd ();
%! dir = zorvex_test_scratch ();
%! unwind_protect
%!   cd (dir);
%!   cases = {
%!     'without ScoreOnly', {'ScoreOnly', false}, 'ControlData.Batch needs ControlData.ScoreOnly = true'
%!     'text', {'Batch', 'yes'}, 'ControlData.Batch must be true or false (read a 1x3 char)'
%!     'two', {'Batch', 2}, 'ControlData.Batch must be true or false (read a 1x1 double)'
%!   };
%!   for k = 1:rows (cases)
%!     [u, p, c] = inputs ();
%!     c.(cases{k, 2}{1}) = cases{k, 2}{2};
%!     [g, r, f, msg, id] = attempt (u, p, c);
%!     assert (id, 'zorvex:badControlData', cases{k, 1});
%!     assert (! isempty (strfind (msg, cases{k, 3})), ...
%!             sprintf ('%s: got "%s"', cases{k, 1}, msg));
%!     assert (! exist (fullfile (dir, 'BestIndOfGen.log'), 'file'), cases{k, 1});
%!   endfor
%!   check_next_call_works ();
%! unwind_protect_cleanup
%!   cd (here);
%!   zorvex_test_remove (dir);
%! end_unwind_protect

%!test
%! ## Batch = false (or 0) is the call without the field, byte for byte.
%! here = pwd ();
%! dir = zorvex_test_scratch ();
%! unwind_protect
%!   cd (dir);
%!   [u, p, c] = inputs ();
%!   c.Objective = @(x) batch_bowl (x(:)');
%!   c = rmfield (c, 'Batch');
%!   absent = run_record (u, p, c);
%!   c.Batch = false;
%!   assert (run_record (u, p, c), absent);
%!   c.Batch = 0;
%!   assert (run_record (u, p, c), absent);
%!   ## The batch search is another search, on the same draws.
%!   c.Batch = true;
%!   c.Objective = @batch_bowl;
%!   batch = run_record (u, p, c);
%!   assert (batch.init, absent.init);
%!   assert (! isequal (batch.best, absent.best));
%! unwind_protect_cleanup
%!   cd (here);
%!   zorvex_test_remove (dir);
%! end_unwind_protect

%!test
%! ## help zorvex documents the field, the call and its error.
%! text = evalc ("help zorvex");
%! for word = {"Batch ", "scores = f(X)", "[C, CEQ] = Nonlcon(X)", ...
%!             "zorvex:badBatchAnswer"}
%!   assert ({word{1}, ! isempty(strfind (text, word{1}))}, {word{1}, true});
%! endfor
