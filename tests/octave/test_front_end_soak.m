## A thousand calls of the front end in one process, runs of zorvex_minimize
## and zorvex_ga (one design at a time, vectorized, with constraints and
## output functions) mixed with calls that it refuses or that end in the
## objective's error: the process must not grow, no file may be left, and
## the last call must give what the first one gave.

%!function kb = resident_kb ()
%!  text = fileread ("/proc/self/status");
%!  kb = str2double (regexp (text, 'VmRSS:\s*(\d+)', "tokens", "once"){1});
%!endfunction

%!function state = keep_state (options, state, flag)
%!  state.StopFlag = "";
%!endfunction

%!function [x, fval] = one_call (k)
%!  ## Every fifth call goes wrong in its own way; the others run.
%!  x = [];
%!  fval = [];
%!  bowl = @(x) sum ((x(:)' - [0.25 -0.5]) .^ 2);
%!  rows = @(X) sum ((X - [0.25 -0.5]) .^ 2, 2);
%!  small = {"Display", "off", "PopulationSize", 4, "MaxGenerations", 2, ...
%!           "Seed", 1 + mod(k, 7), "LocalFinish", "none"};
%!  lb = [-1 -1];
%!  ub = [1 1];
%!  switch (mod (k, 20))
%!    case 0
%!      args = {"zorvex_minimize", bowl, lb, ub, small{:}, "PopulationSize", -1};
%!    case 5
%!      args = {"zorvex_minimize", @(x) error ("soak:objective", "objective broke"), lb, ub, small{:}};
%!    case 10
%!      args = {"zorvex_ga", bowl, 2, [], [], [], [], lb, ub, [], {1}, struct(small{:})};
%!    case 15
%!      args = {"zorvex_minimize", bowl, lb, ub, small{:}, "Nonlcon", @(x) x(1)};
%!    case {1, 6}
%!      args = {"zorvex_minimize", rows, lb, ub, small{:}, "UseVectorized", true};
%!    case {2, 7}
%!      args = {"zorvex_ga", bowl, 2, [1 1], 0.5, [], [], lb, ub, [], 2, struct(small{:})};
%!    case {3, 8}
%!      args = {"zorvex_minimize", bowl, lb, ub, small{:}, "OutputFcn", @keep_state, ...
%!              "Nonlcon", @(x) deal (x(1) - 0.5, [])};
%!    case 4
%!      args = {"zorvex_minimize", bowl, lb, ub, small{:}, "LocalFinish", "pattern", ...
%!              "MaxFunctionEvaluations", 40};
%!    otherwise
%!      args = {"zorvex_minimize", bowl, lb, ub, small{:}, "IntCon", 1 + mod(k, 2)};
%!  endswitch
%!  try
%!    [x, fval] = feval (args{:});
%!  catch err
%!    assert (strncmp (err.identifier, "zorvex_", 7) || strcmp (err.identifier, "soak:objective"), ...
%!            err.message);
%!  end_try_catch
%!endfunction

%!test
%! here = pwd ();
%! scratch = zorvex_test_scratch ();
%! temp = zorvex_test_scratch ();
%! old_tmp = getenv ("TMPDIR");
%! unwind_protect
%!   cd (scratch);
%!   setenv ("TMPDIR", temp);
%!   [x1, f1] = one_call (1);
%!   failures = 0;
%!   for k = 1:100
%!     failures += isempty (one_call (k));
%!   endfor
%!   before = resident_kb ();
%!   for k = 101:999
%!     failures += isempty (one_call (k));
%!   endfor
%!   after = resident_kb ();
%!   ## Four of every 20 calls end in an error.
%!   assert (failures, 4 * 50 - 1);
%!   printf ("front-end soak: VmRSS %d kB after 100 calls, %d kB after 999 (%+d kB)\n", ...
%!           before, after, after - before);
%!   assert (after - before < 20 * 1024);
%!   ## Call 981 is call 1 again.
%!   [x, f] = one_call (981);
%!   assert ({x, f}, {x1, f1});
%!   assert (numel (dir (scratch)), 2);
%!   assert (numel (dir (temp)), 2);
%! unwind_protect_cleanup
%!   setenv ("TMPDIR", old_tmp);
%!   cd (here);
%!   zorvex_test_remove (scratch);
%!   zorvex_test_remove (temp);
%! end_unwind_protect
