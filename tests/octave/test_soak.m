## A thousand calls of the real module in one process, normal runs mixed
## with calls that end in errors: the process must not grow, and the last
## call must still give the right outputs and logs.

%!function [sides, dvals, dsize] = bowl (label, x, n)
%!  score = sum ((x - [0.25 1]) .^ 2);
%!  sides = [n, x(1), x(end), score, 0, 7];
%!  dvals = x;
%!  dsize = numel (x);
%!endfunction

%!function kb = resident_kb ()
%!  text = fileread ('/proc/self/status');
%!  kb = str2double (regexp (text, 'VmRSS:\s*(\d+)', 'tokens', 'once'){1});
%!endfunction

%!function [u, p, c] = inputs ()
%!  u = struct ('inXsize', 2, 'inXopt', [0.9 1.0], 'inXval', [0 0], ...
%!              'inXmin', [-1 -2], 'inXmax', [1 2], 'inXwei', [1 1], ...
%!              'inDsize', 2, 'inDwei', [1 1], 'note', 'soak');
%!  p = struct ('BCOname', 'Int', 'BCOBmut', 0.09, 'BCOIdep', 0.99, ...
%!              'BCORdep', 0.49, 'inN_POP', 4, 'inN_GEN', 2, ...
%!              'inP_MUT', 0.1, 'inP_CRO', 0.9);
%!  c = struct ('PTrace', 0, 'PnPlot', 1, 'Objective', @bowl, 'Seed', 11);
%!endfunction

%!function n = clones_left ()
%!  ## At trace level 2 a run reports how many evaluation-data objects are
%!  ## alive once its prototype has its own.
%!  [u, p, c] = inputs ();
%!  c.PTrace = 2;
%!  n = zorvex_test_objects (evalc ('[g, r, f] = zorvex (u, p, c);'));
%!endfunction

%!function failed = one_call (k)
%!  ## Every fifth call goes wrong in its own way; the others run.
%!  [u, p, c] = inputs ();
%!  c.Seed = 1 + mod (k, 1000);
%!  p.BCOname = {'Int', 'Real', 'Bin', 'List'}{1 + mod (k, 4)};
%!  switch (mod (k, 25))
%!    case 5
%!      u = 5;
%!    case 10
%!      u.inDsize = -1;
%!    case 15
%!      u.inXsize = 1e9;
%!    case 20
%!      c.Objective = @(l, x, n) error ('soak:objective', 'objective broke');
%!    case 0
%!      c.Progress = @(a, b, s, g) 'go';
%!    case 3
%!      u.inXopt = [0.9 0.5];
%!    case 8
%!      c.Objective = @(l, x, n) deal (zeros (2, 6), x, 2);
%!  endswitch
%!  failed = false;
%!  try
%!    evalc ('[g, r, f] = zorvex (u, p, c);');
%!  catch
%!    failed = true;
%!  end_try_catch
%!endfunction

%!test
%! here = pwd ();
%! dir = zorvex_test_scratch ();
%! unwind_protect
%!   cd (dir);
%!   failures = 0;
%!   for k = 1:100
%!     failures += one_call (k);
%!   endfor
%!   before = resident_kb ();
%!   objects = clones_left ();
%!   for k = 101:999
%!     failures += one_call (k);
%!   endfor
%!   after = resident_kb ();
%!   ## Runs and errors alike leave no evaluation data behind.
%!   assert (clones_left (), objects);
%!   ## Five of every 25 calls end in an error.
%!   assert (failures, 5 * 999 / 25, 1);
%!   printf ('soak: VmRSS %d kB after 100 calls, %d kB after 999 (%+d kB)\n', ...
%!           before, after, after - before);
%!   assert (after - before < 20 * 1024);
%!   [u, p, c] = inputs ();
%!   evalc ('[g, r, f] = zorvex (u, p, c);');
%!   assert (f, 6);
%!   assert (size (r), [1 6]);
%!   assert (r(1), 2);
%!   assert (r(4), sum ((g.inXval - [0.25 1]) .^ 2), 1e-5);
%!   assert (g.note, 'soak');
%!   assert (g.inXval(2), fix (g.inXval(2)));
%!   assert (all (abs (g.inXval) <= [1 2]));
%!   best = fileread ('BestIndOfGen.log');
%!   assert (strncmp (best, 'optimizing the x real    value', 30));
%!   assert (numel (strfind (best, ' Generation no ')), 3);
%!   assert (! isempty (strfind (best, ' Statistics of the current population :')));
%!   assert (exist ('population.txt', 'file'), 2);
%!   assert (exist ('popinit.dat', 'file'), 2);
%! unwind_protect_cleanup
%!   cd (here);
%!   clear -global ZORVEX_TEST;
%!   zorvex_test_remove (dir);
%! end_unwind_protect
