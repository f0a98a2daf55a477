## The optional fields of ControlData through the real module: Objective and
## Progress (a function handle or a function name used in place of "ROFm"
## and "RAve"), and Seed (a seed that restarts the random stream). The fixed
## names are the recording ones in fixtures/; the replacements here keep
## their own record in the global CB_TEST.

%!function [u, p, c] = inputs ()
%!  u = struct ('inXsize', 4, 'inXopt', [0.1 0.9 1.0 0.0], ...
%!              'inXval', [2.5 0 0 7], 'inXmin', [0 -3 -2 0], ...
%!              'inXmax', [0 3 5 0], 'inXwei', [1 1 1 1], ...
%!              'inDsize', 4, 'inDwei', [1 1 1 1]);
%!  p = struct ('BCOname', 'Real', 'BCOBmut', 0.09, 'BCOIdep', 0.99, ...
%!              'BCORdep', 0.49, 'inN_POP', 6, 'inN_GEN', 4, ...
%!              'inP_MUT', 0.1, 'inP_CRO', 0.9);
%!  c = struct ('PTrace', 0, 'PnPlot', 1);
%!endfunction

%!function cb_reset ()
%!  global CB_TEST
%!  CB_TEST = struct ('objective_calls', 0, 'labels', {{}}, 'progress', zeros (0, 4));
%!endfunction

%!## The fixtures' bowl around [2.5 1 3 7], recorded apart.
%!function [sides, dvals, dsize] = cb_objective (label, x, n)
%!  global CB_TEST
%!  CB_TEST.objective_calls += 1;
%!  CB_TEST.labels{end+1} = label;
%!  score = sum ((x - [2.5 1 3 7]) .^ 2);
%!  sides = [n, x(1), x(end), score, 0, 7];
%!  dvals = x;
%!  dsize = numel (x);
%!endfunction

%!function code = cb_progress (best, average, side, generation)
%!  global CB_TEST
%!  CB_TEST.progress(end+1, :) = [best, average, side, generation];
%!  code = 989;
%!endfunction

%!function [g, r, out] = run (u, p, c)
%!  out = evalc ('[g, r, f] = zorvex (u, p, c);');
%!endfunction

%!## What a run leaves: outputs and logs. popinit.dat shows the address of
%!## the stream each genome was written to, which says nothing of the run.
%!function s = run_record (u, p, c)
%!  [s.g, s.r] = run (u, p, c);
%!  s.best = fileread ('BestIndOfGen.log');
%!  s.pop = fileread ('population.txt');
%!  s.init = regexprep (fileread ('popinit.dat'), ...
%!                      '(MixedGenome::write\(ostream & os\) = )[^\n]*', '$1<stream>');
%!endfunction

%!test
%! ## Without the fields the fixed names are called, and nothing about the
%! ## fields is printed.
%! global ZORVEX_TEST CB_TEST
%! zorvex_test_reset (4, [2.5 1 3 7]);
%! cb_reset ();
%! [u, p, c] = inputs ();
%! [g, r, out] = run (u, p, c);
%! assert (ZORVEX_TEST.rofm_calls, 6 + 4 * 6);
%! assert (rows (ZORVEX_TEST.rave), 5);
%! assert (CB_TEST.objective_calls, 0);
%! for word = {'Objective', 'Progress', 'Seed', 'does not exist'}
%!   assert (isempty (strfind (out, word{1})), word{1});
%! endfor

%!test
%! ## A handle to a named function, a handle to an anonymous function and a
%! ## function name all replace the fixed names, with the same inputs; with
%! ## one seed every form gives the run of the fixed names.
%! global ZORVEX_TEST CB_TEST
%! [u, p, c] = inputs ();
%! c.Seed = 3;
%! zorvex_test_reset (4, [2.5 1 3 7]);
%! ref = run_record (u, p, c);
%! offset = 0.5;
%! forms = {@cb_objective, @cb_progress;
%!          @(label, x, n) cb_objective(label, x, n), ...
%!          @(b, a, s, gen) cb_progress(b, a, s, gen) + 0 * offset;
%!          'cb_objective', 'cb_progress'};
%! for k = 1:rows (forms)
%!   zorvex_test_reset (4, [2.5 1 3 7]);
%!   cb_reset ();
%!   c.Objective = forms{k, 1};
%!   c.Progress = forms{k, 2};
%!   s = run_record (u, p, c);
%!   assert (ZORVEX_TEST.rofm_calls, 0);
%!   assert (isempty (ZORVEX_TEST.rave));
%!   assert (CB_TEST.objective_calls, 6 + 4 * 6);
%!   assert (all (strcmp (CB_TEST.labels, 'Genome from simul_OF_ !')));
%!   assert (CB_TEST.progress(:, 4)', 0:4);
%!   assert (CB_TEST.progress(end, 1:2), ref.r(4:5));
%!   assert (s, ref);
%! endfor
%! ## Each field on its own; the listing of ControlData shows a handle as
%! ## such.
%! c = rmfield (c, 'Objective');
%! c.Progress = @cb_progress;
%! zorvex_test_reset (4, [2.5 1 3 7]);
%! cb_reset ();
%! assert (run_record (u, p, c), ref);
%! assert ([ZORVEX_TEST.rofm_calls, CB_TEST.objective_calls], [30 0]);
%! assert ([rows(ZORVEX_TEST.rave), rows(CB_TEST.progress)], [0 5]);
%! [~, ~, out] = run (u, p, c);
%! assert (! isempty (strfind (out, "\nProgress = <function handle>\n")));
%! assert (isempty (strfind (out, 'unreadable')));

%!test
%! ## The same Seed gives the same Genome, Result and logs whatever ran
%! ## before; other seeds give other runs.
%! zorvex_test_reset (4, [2.5 1 3 7]);
%! [u, p, c] = inputs ();
%! c.Seed = 7;
%! first = run_record (u, p, c);
%! again = run_record (u, p, c);
%! c.Seed = 8;
%! other = run_record (u, p, c);
%! unseeded = run_record (u, p, rmfield (c, 'Seed'));
%! c.Seed = int32 (7);
%! last = run_record (u, p, c);
%! assert (again, first);
%! assert (last, first);
%! assert (! isequal (other.init, first.init));
%! assert (! isequal (other.best, first.best));
%! assert (! isequal (unseeded.init, other.init));

%!test
%! ## Bad fields end the call with a message naming them, before any log is
%! ## written; the next call works.
%! global ZORVEX_TEST
%! [u, p, c] = inputs ();
%! bad = {'Objective', 3; 'Objective', ''; 'Objective', ['ab'; 'cd'];
%!        'Objective', {@cb_objective}; 'Progress', true;
%!        'Progress', struct('f', 1); 'Seed', 0; 'Seed', -2; 'Seed', 2.5;
%!        'Seed', NaN; 'Seed', Inf; 'Seed', [1 2]; 'Seed', []; 'Seed', '7';
%!        'Seed', 2^31 - 1; 'Seed', 1 + 2i; 'Seed', @cb_objective};
%! for k = 1:rows (bad)
%!   zorvex_test_reset (4);
%!   if (exist ('BestIndOfGen.log', 'file'))
%!     delete ('BestIndOfGen.log');
%!   endif
%!   cc = c;
%!   cc.(bad{k, 1}) = bad{k, 2};
%!   msg = zorvex_test_error (u, p, cc);
%!   assert (! isempty (strfind (msg, ['zorvex: ControlData.' bad{k, 1} ' must be'])), msg);
%!   assert (ZORVEX_TEST.rofm_calls, 0);
%!   assert (! exist ('BestIndOfGen.log', 'file'));
%! endfor
%! [g, r] = run (u, p, c);
%! assert (ZORVEX_TEST.rofm_calls, 6 + 4 * 6);
%! assert (numel (r), 6);

%!test
%! clear -global ZORVEX_TEST CB_TEST
