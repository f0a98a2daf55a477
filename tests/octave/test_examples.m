## The callbacks and the plot of the example in examples/: the answers RAve
## gives the module, the history it keeps, the objective's outputs and the
## convergence plot drawn without a display.

%!shared examples
%! examples = fullfile (fileparts (file_in_loadpath ("test_examples.m")), ...
%!                      "..", "..", "examples");
%! ## examples/demo.m shadows Octave's own demo function, as intended.
%! warning ("off", "Octave:shadowed-function", "local");
%! addpath (examples);

%!test
%! ## 988 inside a run of ngen generations, 989 at the final call (generation
%! ## ngen); every call is kept in order.
%! RAve ("reset", 2);
%! codes = [RAve(9, 20, 0.5, 0), RAve(4, 10, 0.25, 1), RAve(1, 5, 0.125, 2)];
%! assert (codes, [988 988 989]);
%! h = RAve ("history");
%! assert (h.generation, [0; 1; 2]);
%! assert (h.best, [9; 4; 1]);
%! assert (h.average, [20; 10; 5]);
%! assert (h.side, [0.5; 0.25; 0.125]);

%!test
%! ## A reset empties the history; without a generation count every call is
%! ## answered 989, which the module accepts anywhere.
%! RAve ("reset", 5);
%! RAve (1, 2, 3, 0);
%! RAve ("reset");
%! assert (isempty (RAve ("history").generation));
%! assert ([RAve(1, 2, 3, 0), RAve(1, 2, 3, 7)], [989 989]);

%!error <argument 3 must be a real scalar> RAve (1, 2, [3 4], 0)
%!error <unknown command 'clear'> RAve ("clear")
%!error <whole number of generations> RAve ("reset", 2.5)
%!test
%! try
%!   RAve (1, "two", 3, 0);
%!   error ("no error");
%! catch err
%!   assert (err.identifier, "RAve:badInput");
%! end_try_catch

%!test
%! ## The demo objective: 0 at the known optimum, its score 4th of six side
%! ## results, and as many design-dependent values as it announces.
%! a = 2;
%! [sides, dvals, dsize] = ROFm ("Genome from simul_OF_ !", [a, 0.75*a, -0.25*a, 7, a], 5);
%! assert (sides, [0 0 5 0 0 0]);
%! assert (dvals, [1.5 -0.5 7 2]);
%! assert (dsize, 4);
%! [sides, ~, dsize] = ROFm ("Genome from simul_OF_ !", [a, 1.5, 0.5, 9, 0], 5);
%! assert (sides(4), 2 + 1 + 2, eps);
%! assert (dsize, 4);

%!test
%! ## A PNG is drawn without any display.
%! dir = zorvex_test_scratch ();
%! unwind_protect
%!   file = fullfile (dir, "convergence.png");
%!   h = struct ("generation", (0:20)', "best", 10 ./ (1:21)', ...
%!               "average", 20 ./ (1:21)');
%!   setenv ("DISPLAY", "");
%!   assert (save_convergence_plot (h, file));
%!   fid = fopen (file, "r");
%!   signature = fread (fid, 8, "uint8")';
%!   fclose (fid);
%!   assert (signature, [137 80 78 71 13 10 26 10]);
%! unwind_protect_cleanup
%!   zorvex_test_remove (dir);
%! end_unwind_protect

%!error <fields of HISTORY differ in length> save_convergence_plot (struct ("generation", 1:3, "best", 1:3, "average", 1:2), "x.png")
