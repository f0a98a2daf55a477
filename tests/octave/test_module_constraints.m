## ControlData.Constraints through the real module: designs ranked
## feasibility first, the violation handed to the progress callback and
## written to the final population, every bad field refused before the run
## writes anything, Nonlcon's failures, and a call without constraints left
## as it was.

%!## Minimise x1 + x2 + x3/10 over two reals in [0, 2], an integer in
%!## [0, 5] and a fixed integer 2, subject to x1 - x2 <= 0.5, x3 - x4 = 1
%!## and x1^2 + x2^2 >= 1: the optimum is (0, 1, 3, 2), worth 1.3.
%!function [u, p, c] = inputs ()
%!  u = struct ('inXsize', 4, 'inXopt', [0.9 0.9 1.0 0.0], ...
%!              'inXval', [0 0 0 2], 'inXmin', [0 0 0 0], ...
%!              'inXmax', [2 2 5 0], 'inXwei', [1 1 1 1], ...
%!              'inDsize', 3, 'inDwei', [1 1 1]);
%!  p = struct ('BCOname', 'Real', 'BCOBmut', 0.09, 'BCOIdep', 0.99, ...
%!              'BCORdep', 0.49, 'inN_POP', 30, 'inN_GEN', 60, ...
%!              'inP_MUT', 0.1, 'inP_CRO', 0.9);
%!  c = struct ('PTrace', 0, 'PnPlot', 10, 'Seed', 5, 'ScoreOnly', true, ...
%!              'Objective', @objective);
%!endfunction

%!function f = objective (x)
%!  f = x(1) + x(2) + x(3) / 10;
%!endfunction

%!function [c, ceq] = outside_circle (x)
%!  c = 1 - x(1)^2 - x(2)^2;
%!  ceq = [];
%!endfunction

%!function s = constraints ()
%!  s = struct ('A', [1 -1 0 0], 'b', 0.5, 'Aeq', [0 0 1 -1], 'beq', 1, ...
%!              'Nonlcon', @outside_circle);
%!endfunction

%!## The violation as the interface defines it, worked out here.
%!function v = violation_of (x, s, tolerance)
%!  [c, ceq] = s.Nonlcon (x);
%!  r = [s.A * x(:) - s.b(:); abs(s.Aeq * x(:) - s.beq(:)); c(:); abs(ceq(:))];
%!  v = sum (max (0, r - tolerance));
%!endfunction

%!function code = record_progress (varargin)
%!  global CONSTRAINTS_TEST
%!  CONSTRAINTS_TEST.nargin(end+1) = nargin;
%!  CONSTRAINTS_TEST.calls(end+1, 1:nargin) = [varargin{:}];
%!  code = 989;
%!endfunction

%!function [g, r, f, msg, id, out] = attempt (u, p, c)
%!  g = []; r = []; f = []; msg = ''; id = ''; out = '';
%!  try
%!    out = evalc ('[g, r, f] = zorvex (u, p, c);');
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

%!## Outputs and files of one call in the current folder; popinit.dat shows
%!## stream addresses, which say nothing of the run.
%!function s = run_record (u, p, c)
%!  [s.g, s.r, s.f, msg, id, out] = attempt (u, p, c);
%!  assert (msg, '');
%!  s.best = fileread ('BestIndOfGen.log');
%!  s.pop = fileread ('population.txt');
%!  s.init = regexprep (fileread ('popinit.dat'), ...
%!                      '(MixedGenome::write\(ostream & os\) = )[^\n]*', '$1<stream>');
%!  s.final = fileread ('final.txt');
%!  ## The echo of ControlData lists its fields, whatever they hold. The
%!  ## banner's bytes are not text.
%!  out(out > 127) = '?';
%!  lines = strsplit (out, "\n");
%!  echo = ! cellfun (@isempty, regexp (lines, 'Constraints|# of fields'));
%!  s.printed = strjoin (lines(! echo), "\n");
%!endfunction


%!test
%! ## A seeded run finds a feasible design near the optimum, and reports it
%! ## in Genome, Result, FOpt, the progress calls and the final population,
%! ## which lists feasible designs first by score, then the others by
%! ## violation.
%! here = pwd ();
%! dir = zorvex_test_scratch ();
%! unwind_protect
%!   cd (dir);
%!   global CONSTRAINTS_TEST
%!   CONSTRAINTS_TEST = struct ('nargin', [], 'calls', []);
%!   [u, p, c] = inputs ();
%!   c.Constraints = constraints ();
%!   c.Progress = @record_progress;
%!   c.FinalPopulation = 'final.txt';
%!   [g, r, f, msg] = attempt (u, p, c);
%!   assert (msg, '');
%!   x = g.inXval;
%!   assert (violation_of (x, c.Constraints, 1e-3), 0);
%!   assert (x(3:4), [3 2]);
%!   assert (r(4), objective (x), 1e-6);
%!   assert (abs (r(4) - 1.3) < 0.02, sprintf ('found %g', r(4)));
%!   assert (f, 6);
%!   ## Every call has the fifth input: the best design's violation.
%!   assert (all (CONSTRAINTS_TEST.nargin == 5));
%!   assert (CONSTRAINTS_TEST.calls(end, 1), r(4), 1e-6);
%!   assert (CONSTRAINTS_TEST.calls(end, 5), 0);
%!   ## The best never gets less feasible.
%!   assert (all (diff (CONSTRAINTS_TEST.calls(:, 5)) <= 0));
%!   final = load ('-ascii', 'final.txt');
%!   assert (columns (final), 6);
%!   assert (final(1, 1:4), x);
%!   for k = 1:rows (final)
%!     assert (final(k, 5), objective (final(k, 1:4)), 1e-6);
%!     assert (final(k, 6), violation_of (final(k, 1:4), c.Constraints, 1e-3), 1e-12);
%!   endfor
%!   ## The record of a fourth output holds the same population.
%!   [~, ~, ~, record] = zorvex (u, p, c);
%!   assert ([record.population, record.scores, record.violations], final);
%!   assert (record.violation(end), final(1, 6));
%!   feasible = final(:, 6) == 0;
%!   assert (issorted (! feasible));
%!   assert (issorted (final(feasible, 5)));
%!   assert (issorted (final(! feasible, 6)));
%! unwind_protect_cleanup
%!   cd (here);
%!   clear -global CONSTRAINTS_TEST;
%!   zorvex_test_remove (dir);
%! end_unwind_protect

%!test
%! ## Without a feasible design the least infeasible one comes back, and the
%! ## tolerance counts: x3 = x4 + 4 asks for 6, which the limit 5 forbids.
%! here = pwd ();
%! dir = zorvex_test_scratch ();
%! unwind_protect
%!   cd (dir);
%!   global CONSTRAINTS_TEST
%!   CONSTRAINTS_TEST = struct ('nargin', [], 'calls', []);
%!   [u, p, c] = inputs ();
%!   c.Constraints = struct ('Aeq', [0 0 1 -1], 'beq', 4, 'Tolerance', 0.25);
%!   c.Progress = @record_progress;
%!   [g, r, f, msg] = attempt (u, p, c);
%!   assert (msg, '');
%!   assert (g.inXval(3), 5);
%!   assert (CONSTRAINTS_TEST.calls(end, 5), 0.75);
%!   assert (r(4), objective (g.inXval), 1e-6);
%! unwind_protect_cleanup
%!   cd (here);
%!   clear -global CONSTRAINTS_TEST;
%!   zorvex_test_remove (dir);
%! end_unwind_protect

%!test
%! ## Constraints absent, [], struct () or holding nothing to meet: the same
%! ## outputs, logs and files, and the same four progress inputs.
%! here = pwd ();
%! dir = zorvex_test_scratch ();
%! unwind_protect
%!   cd (dir);
%!   global CONSTRAINTS_TEST
%!   [u, p, c] = inputs ();
%!   c.Progress = @record_progress;
%!   c.FinalPopulation = 'final.txt';
%!   ## A first call leaves the trace level that later calls start from.
%!   CONSTRAINTS_TEST = struct ('nargin', [], 'calls', []);
%!   run_record (u, p, c);
%!   CONSTRAINTS_TEST = struct ('nargin', [], 'calls', []);
%!   plain = run_record (u, p, c);
%!   plain_calls = CONSTRAINTS_TEST.calls;
%!   assert (all (CONSTRAINTS_TEST.nargin == 4));
%!   empties = {[], struct(), struct('A', [], 'b', [], 'Nonlcon', [], 'Tolerance', 0.5)};
%!   for k = 1:numel (empties)
%!     c.Constraints = empties{k};
%!     CONSTRAINTS_TEST = struct ('nargin', [], 'calls', []);
%!     other = run_record (u, p, c);
%!     for field = fieldnames (plain)'
%!       assert (isequal (other.(field{1}), plain.(field{1})), ...
%!               sprintf ('empty case %d, %s', k, field{1}));
%!     endfor
%!     assert (CONSTRAINTS_TEST.calls, plain_calls);
%!     assert (all (CONSTRAINTS_TEST.nargin == 4));
%!   endfor
%!   assert (columns (load ('-ascii', 'final.txt')), 5);
%! unwind_protect_cleanup
%!   cd (here);
%!   clear -global CONSTRAINTS_TEST;
%!   zorvex_test_remove (dir);
%! end_unwind_protect

%!test
%! ## Every bad field ends the call with zorvex:badControlData naming it,
%! ## before the run writes anything.
%! here = pwd ();
%! dir = zorvex_test_scratch ();
%! unwind_protect
%!   cd (dir);
%!   row = [1 -1 0 0];
%!   cases = {
%!     'not a structure', 'A', 'ControlData.Constraints must be a structure (read a 1x1 char)'
%!     'a structure array', struct('A', {row, row}), 'ControlData.Constraints must be one structure (read a 1x2 struct)'
%!     'an unknown field', struct('Aineq', row), 'ControlData.Constraints has no field ''Aineq'''
%!     'A of the wrong width', struct('A', [1 2 3], 'b', 1), 'ControlData.Constraints.A must have 4 columns, one per variable of UserData.inXsize (read a 1x3 double)'
%!     'A complex', struct('A', row*1i, 'b', 1), 'ControlData.Constraints.A must be a real double matrix (read a 1x4 complex double)'
%!     'A text', struct('A', 'abcd', 'b', 1), 'ControlData.Constraints.A must be a real double matrix (read a 1x4 char)'
%!     'A sparse', struct('A', sparse(row), 'b', 1), 'ControlData.Constraints.A must be a real double matrix (read a 1x4 sparse double)'
%!     'A with NaN', struct('A', [1 NaN 0 0], 'b', 1), 'ControlData.Constraints.A must hold finite numbers only'
%!     'A with Inf', struct('A', [1 Inf 0 0], 'b', 1), 'ControlData.Constraints.A must hold finite numbers only'
%!     'A without b', struct('A', [row; row]), 'ControlData.Constraints.b must be a real double vector of 2 values, one per row of A (read nothing)'
%!     'b too long', struct('A', row, 'b', [1 2]), 'ControlData.Constraints.b must be a real double vector of 1 values, one per row of A (read a 1x2 double)'
%!     'b logical', struct('A', row, 'b', true), 'ControlData.Constraints.b must be a real double vector of 1 values, one per row of A (read a 1x1 logical)'
%!     'b with NaN', struct('A', row, 'b', NaN), 'ControlData.Constraints.b must not hold NaN'
%!     'b without A', struct('b', 1), 'ControlData.Constraints.b is given without A'
%!     'Aeq of the wrong width', struct('Aeq', 1, 'beq', 1), 'ControlData.Constraints.Aeq must have 4 columns'
%!     'beq too short', struct('Aeq', [row; row], 'beq', 1), 'ControlData.Constraints.beq must be a real double vector of 2 values, one per row of Aeq (read a 1x1 double)'
%!     'beq without Aeq', struct('beq', 1), 'ControlData.Constraints.beq is given without Aeq'
%!     'Nonlcon a name', struct('Nonlcon', 'circle'), 'ControlData.Constraints.Nonlcon must be a function handle (read a 1x6 char)'
%!     'Nonlcon a number', struct('Nonlcon', 1), 'ControlData.Constraints.Nonlcon must be a function handle (read a 1x1 double)'
%!     'Tolerance negative', struct('Tolerance', -1e-3), 'ControlData.Constraints.Tolerance must be a real number, 0 or more (read a 1x1 double)'
%!     'Tolerance NaN', struct('Tolerance', NaN), 'ControlData.Constraints.Tolerance must be a real number, 0 or more'
%!     'Tolerance two values', struct('Tolerance', [1 2]), 'ControlData.Constraints.Tolerance must be a real number, 0 or more (read a 1x2 double)'
%!     'Tolerance text', struct('Tolerance', 'a'), 'ControlData.Constraints.Tolerance must be a real number, 0 or more (read a 1x1 char)'
%!   };
%!   for k = 1:rows (cases)
%!     [u, p, c] = inputs ();
%!     c.Constraints = cases{k, 2};
%!     [g, r, f, msg, id] = attempt (u, p, c);
%!     assert (id, 'zorvex:badControlData', cases{k, 1});
%!     assert (strncmp (msg, ['zorvex: ' cases{k, 3}], numel (cases{k, 3}) + 8), ...
%!             sprintf ('%s: got "%s"', cases{k, 1}, msg));
%!     assert (! exist (fullfile (dir, 'BestIndOfGen.log'), 'file'), cases{k, 1});
%!   endfor
%!   check_next_call_works ();
%! unwind_protect_cleanup
%!   cd (here);
%!   zorvex_test_remove (dir);
%! end_unwind_protect

%!test
%! ## An error of Nonlcon ends the call as an error of the objective does,
%! ## with its identifier and message; an answer that is not two arrays of
%! ## real numbers ends it naming what came back. The module stays usable.
%! here = pwd ();
%! dir = zorvex_test_scratch ();
%! unwind_protect
%!   cd (dir);
%!   [u, p, c] = inputs ();
%!   c.Constraints = struct ('Nonlcon', @(x) error ('my:nonlcon', 'the model broke'));
%!   [g, r, f, msg, id] = attempt (u, p, c);
%!   assert (id, 'my:nonlcon');
%!   assert (msg, 'the model broke');
%!   check_next_call_works ();
%!   answers = {@(x) deal('abc', []), 'it answered c as a 1x3 char'
%!              @(x) deal([], 1i), 'it answered ceq as a 1x1 complex double'
%!              @(x) deal({1}, []), 'it answered c as a 1x1 cell'
%!              @(x) deal(0, true), 'it answered ceq as a 1x1 logical'};
%!   for k = 1:rows (answers)
%!     c.Constraints = struct ('Nonlcon', answers{k, 1});
%!     [g, r, f, msg, id] = attempt (u, p, c);
%!     assert (id, 'zorvex:badConstraintAnswer');
%!     assert (! isempty (strfind (msg, ['the constraint function ' func2str(answers{k, 1})])), msg);
%!     assert (! isempty (strfind (msg, answers{k, 2})), msg);
%!     check_next_call_works ();
%!   endfor
%!   ## Other numeric classes are numbers, and either answer may be empty.
%!   c.Constraints = struct ('Nonlcon', @(x) deal (single (1 - x(1)), int8 ([])));
%!   [g, r, f, msg] = attempt (u, p, c);
%!   assert (msg, '');
%!   assert (g.inXval(1) >= 1 - 1e-3);
%! unwind_protect_cleanup
%!   cd (here);
%!   zorvex_test_remove (dir);
%! end_unwind_protect

%!test
%! ## help zorvex documents the field, each of its own fields and the
%! ## identifier of a bad Nonlcon answer.
%! text = evalc ("help zorvex");
%! for word = {"Constraints", "Aeq, beq", "Nonlcon", "Tolerance", ...
%!             "fifth input", "zorvex:badConstraintAnswer"}
%!   assert (! isempty (strfind (text, word{1})), word{1});
%! endfor
