## Whole runs of the real module: the "ROFm" and "RAve" protocols, the
## outputs, the logs, the plot period, the trace levels, the settings file
## and the calls that end in an error. The callbacks are the recording ones
## in fixtures/ (ROFm.m, RAve.m, zorvex_test_reset.m).

%!function [u, p, c] = inputs (n_pop, n_gen, ptrace, pnplot)
%!  ## x(1) fixed real, x(2) searched real, x(3) searched integer, x(4) fixed
%!  ## integer.
%!  u = struct ('inXsize', 4, 'inXopt', [0.1 0.9 1.0 0.0], ...
%!              'inXval', [2.5 0 0 7], 'inXmin', [0 -3 -2 0], ...
%!              'inXmax', [0 3 5 0], 'inXwei', [1 1 1 1], ...
%!              'inDsize', 4, 'inDwei', [1 1 1 1], 'note', 'run test');
%!  p = struct ('BCOname', 'Int', 'BCOBmut', 0.09, 'BCOIdep', 0.99, ...
%!              'BCORdep', 0.49, 'inN_POP', n_pop, 'inN_GEN', n_gen, ...
%!              'inP_MUT', 0.1, 'inP_CRO', 0.9);
%!  c = struct ('PTrace', ptrace, 'PnPlot', pnplot);
%!endfunction

%!function [g, r, f, out] = run (u, p, c)
%!  out = evalc ('[g, r, f] = zorvex (u, p, c);');
%!endfunction

%!function n = count (text, pattern)
%!  n = numel (strfind (text, pattern));
%!endfunction

%!test
%! ## With the default settings (no population size, no generation count):
%! ## 50 + 250 x 50 objective calls, each with the label, the whole design
%! ## and its length; fixed values in place, searched ones within their
%! ## limits, integers whole.
%! global ZORVEX_TEST
%! if (exist ('settings.txt', 'file'))
%!   delete ('settings.txt');
%! endif
%! zorvex_test_reset (4, [2.5 1.25 3 7]);
%! [u, p, c] = inputs (-1, -1, 0, 0);
%! p = rmfield (p, {'inN_POP', 'inN_GEN'});
%! [g, r, f] = run (u, p, c);
%! assert (ZORVEX_TEST.rofm_calls, 50 + 250 * 50);
%! assert (ZORVEX_TEST.label, 'Genome from simul_OF_ !');
%! assert (ZORVEX_TEST.n, 4);
%! assert (size (ZORVEX_TEST.x), [1 4]);
%! assert (ZORVEX_TEST.lowest([1 4]), [2.5 7]);
%! assert (ZORVEX_TEST.highest([1 4]), [2.5 7]);
%! assert (all (ZORVEX_TEST.lowest(2:3) >= [-3 -2]));
%! assert (all (ZORVEX_TEST.highest(2:3) <= [3 5]));
%! assert (ZORVEX_TEST.whole([3 4]), [true true]);
%! ## The search found the bowl's bottom.
%! assert (g.inXval([1 3 4]), [2.5 3 7]);
%! assert (g.inXval(2), 1.25, 0.05);

%!test
%! ## "RAve" once per generation with the generation numbers, then once at
%! ## the end; its inputs are the best score, the average score, the 6th
%! ## side result and the generation.
%! global ZORVEX_TEST
%! zorvex_test_reset (4);
%! ZORVEX_TEST.rave_answer = @(gen) 988 + (gen == 6);
%! [u, p, c] = inputs (8, 6, 0, 1);
%! [g, r, f] = run (u, p, c);
%! rave = ZORVEX_TEST.rave;
%! assert (rave(:, 4)', [0:5, 6]);
%! assert (ZORVEX_TEST.rofm_calls, 8 + 6 * 8);
%! assert (rave(:, 3), 7 * ones (7, 1));
%! assert (all (rave(:, 2) >= rave(:, 1)));
%! assert (all (diff (rave(:, 1)) <= 0));
%! ## Result is the best genome's side results with the average in 5th place.
%! assert (r, [4, g.inXval(1), g.inXval(4), rave(end, 1), rave(end, 2), 7]);
%! assert (f, 6);

%!test
%! ## A final answer other than 989, or any answer other than 988 and 989
%! ## inside the loop, ends the call with the error.
%! global ZORVEX_TEST
%! [u, p, c] = inputs (4, 3, 0, 1);
%! for answer = {@(gen) 988, @(gen) 989 - 2 * (gen == 1), @(gen) 0}
%!   zorvex_test_reset (4);
%!   ZORVEX_TEST.rave_answer = answer{1};
%!   msg = zorvex_test_error (u, p, c);
%!   assert (! isempty (strfind (msg, ' ERROR in callto MATLAB RAve.m ! Check ! ')), msg);
%! endfor

%!test
%! ## Genome: UserData with the best design in the searched places of
%! ## inXval; the input is left as it was.
%! global ZORVEX_TEST
%! zorvex_test_reset (4, [2.5 -1.5 4 7]);
%! [u, p, c] = inputs (20, 40, 0, 5);
%! u0 = u;
%! [g, r, f] = run (u, p, c);
%! assert (isequal (u, u0));
%! assert (g.inXval([1 4]), [2.5 7]);
%! assert (g.inXval(3), 4);
%! assert (g.inXval(2), -1.5, 0.1);
%! assert (rmfield (g, 'inXval'), rmfield (u, 'inXval'));
%! assert (r(2:3), g.inXval([1 4]));
%! assert (r(4), sum ((g.inXval - [2.5 -1.5 4 7]) .^ 2), 1e-4);

%!test
%! ## Designs whose objective answers a malformed output score 999997 and
%! ## never win: the best design keeps x(2) at or below 0.
%! global ZORVEX_TEST
%! zorvex_test_reset (4, [2.5 2 1 7]);
%! ZORVEX_TEST.mode = 'penalty';
%! [u, p, c] = inputs (10, 5, 0, 1);
%! u.inXopt = [0.9 0.9 1.0 0.0];
%! u.inXmin(1) = -3; u.inXmax(1) = 3;
%! [g, r, f] = run (u, p, c);
%! assert (g.inXval(1) <= 0);
%! assert (r(4) < 999997);
%! assert (any (ZORVEX_TEST.highest(1) > 0));

%!test
%! ## Plot period: -4 with 100 generations reports at 0, 25, 50, 75 and after
%! ## the loop; 0 warns and reports every generation; 7 with 5 generations
%! ## reports at 0 only, and after the loop.
%! zorvex_test_reset (4);
%! cases = {-4, 100, [0 25 50 75], 0, 3, [0 1 2], 7, 5, 0};
%! for k = 1:3:numel (cases)
%!   [u, p, c] = inputs (4, cases{k+1}, 0, cases{k});
%!   [g, r, f, out] = run (u, p, c);
%!   pop = fileread ('population.txt');
%!   best = fileread ('BestIndOfGen.log');
%!   gens = cases{k+2};
%!   assert (count (pop, ' Generation = '), numel (gens) + 1);
%!   for gen = gens
%!     assert (count (pop, sprintf (' Generation = %d\t', gen)), 1);
%!   endfor
%!   assert (count (pop, sprintf (' Generation = %d\t', cases{k+1})), 1);
%!   assert (count (best, "\t# current generation\n"), numel (gens) + 1);
%!   assert (count (out, 'WARNING : PNPlot=0'), double (cases{k} == 0));
%! endfor

%!test
%! ## The layouts of the two logs and of popinit.dat.
%! zorvex_test_reset (4);
%! [u, p, c] = inputs (2, 2, 0, 1);
%! run (u, p, c);
%! best = fileread ('BestIndOfGen.log');
%! head = ["fixed at initial real    value \tinXval[0] = 2.5\n" ...
%!         "optimizing the x real    value \tinXval[1] = 0\n" ...
%!         "optimizing the x integer value \tinXval[2] = 0\n" ...
%!         "fixed at initial integer value \tinXval[3] = 7\n" ...
%!         "\n\nReal AlleleSetArray  \n\naset[0]:\n" ...
%!         "Weight 1 \tBOUNDED INCL INCL\n-3 3\n\n" ...
%!         "\n============\n\nInt  AlleleSetArray  \n\naset[0]:\n" ...
%!         "Weight 1 \tDISCRETIZED INCL INCL\n-2 5 1\n\n" ...
%!         "\n============ Generation no 0, the best genome in this population is \n" ...
%!         "GENOME :x[0]=2.5\nGENOME :x[1]="];
%! assert (strncmp (best, head, numel (head)), best(1:min (end, numel (head) + 40)));
%! assert (count (best, ', the best genome in this population is '), 3);
%! assert (count (best, "\n ====>> Generation no 2, the best genome in this population is \n"), 1);
%! assert (count (best, " Statistics of the current population :\n"), 1);
%! assert (regexp (best, "\t# name of file to which scores are written\n$", 'once') > 0);
%! pop = fileread ('population.txt');
%! lines = strsplit (pop, "\n");
%! assert (lines{1}, " Generation = 0\tnext line : chrom.score, then chrom.real_genome() & chrom.int_genome()[count](j=1,2)");
%! assert (strncmp (lines{2}, " Ind=1\tOF=", 10));
%! assert (strncmp (lines{3}, "*real=  \t", 9));
%! assert (strncmp (lines{4}, "* int=  \t", 9));
%! assert (strncmp (lines{8}, " Current Objective function in current population = ", 52));
%! init = fileread ('popinit.dat');
%! assert (strncmp (init, "Initial population\nMixedGenome::write(ostream & os) = ", 54));
%! assert (init(end-2:end), "\n\n\n");

%!test
%! ## population.txt and popinit.dat show each individual as "ROFm" saw it:
%! ## integer variables whole, every population.txt line a design that
%! ## "ROFm" was called with, beside the score it returned for it, and
%! ## popinit.dat's individuals the designs of the first calls, in order.
%! ## The real blend crossover breeds integer genes between whole steps.
%! global ZORVEX_TEST
%! zorvex_test_reset (4, [2.5 0.3 1.4 7]);
%! ZORVEX_TEST.record = true;
%! [u, p, c] = inputs (6, 5, 0, 1);
%! p.BCOname = 'Real';
%! c.Seed = 11;
%! run (u, p, c);
%! calls = ZORVEX_TEST.calls;
%! near = @(a, b) abs (a - b) <= 1e-5 * max (1, abs (b));
%! init = regexp (fileread ('popinit.dat'), ...
%!                '\*_greal = (\S+) \S+\n\*_gint = (\S+) \S+\n', 'tokens');
%! init = str2double (vertcat (init{:}));
%! assert (rows (init), 6);
%! assert (init(:, 2), fix (init(:, 2)));
%! assert (init(:, 2), calls(1:6, 3));
%! assert (all (near (init(:, 1), calls(1:6, 2))));
%! shown = regexp (fileread ('population.txt'), ...
%!                 'OF=(\S+)[^\n]*\n\*real=\s+(\S+)\n\* int=\s+(\S+)\n', ...
%!                 'tokens');
%! shown = str2double (vertcat (shown{:}));
%! assert (rows (shown), 6 * 6);
%! assert (shown(:, 3), fix (shown(:, 3)));
%! for k = 1:rows (shown)
%!   seen = calls(:, 3) == shown(k, 3) & near (shown(k, 2), calls(:, 2)) ...
%!          & near (shown(k, 1), calls(:, 5));
%!   assert (any (seen), sprintf ('population.txt line %d: %g %g %g', k, shown(k, :)));
%! endfor

%!test
%! ## At trace level 2 the object counts follow the documented life of the
%! ## evaluation data: the template and the prototype's clone after the
%! ## graft (and until the end: the template lives as long as the run), then
%! ## 50 individuals of the default population, the best-ever store's one
%! ## and the working child; after the parameters, the population's n.
%! [u, p, c] = inputs (5, 3, 2, 1);
%! [~, ~, ~, out] = run (u, p, c);
%! out(out > 127) = "?";
%! counts = {' *** Nb of clones left (Expected 2 !) = ', 2, 1;
%!           ' EVDNew->GetNbClone() = ', 2, 1;
%!           "\nNb of clones created  = ", 2, 1;
%!           "\nNb of clones left (Expected 2 ?) = ", 2 + 50 + 1 + 1, 1;
%!           "\nNb of clones left = ", 2 + 5 + 1 + 1, 1;
%!           "\nNb of clones before = ", 2 + 5 + 1 + 1, 3;
%!           "\nNb of clones after = ", 2 + 5 + 1 + 1, 3;
%!           "\n*hga* End1 - Nb of clones left = over ", 2 + 5 + 1 + 1, 1};
%! for k = 1:rows (counts)
%!   found = regexp (out, [regexptranslate('escape', counts{k, 1}) '(\d+)'], ...
%!                   'tokens');
%!   ## The line's text beside its numbers names it in a failure.
%!   assert ({counts{k, 1}, str2double([found{:}])}, ...
%!           {counts{k, 1}, repmat(counts{k, 2}, 1, counts{k, 3})});
%! endfor

%!test
%! ## Trace level 0 prints none of the marked lines; level 1 adds the
%! ## per-generation scores and the parameter list; level 2 the "RAve"
%! ## inputs; level 3 the distance banner.
%! zorvex_test_reset (4);
%! [u, p, c] = inputs (2, 1, 0, 1);
%! [~, ~, ~, out0] = run (u, p, c);
%! c.PTrace = 1;
%! [~, ~, ~, out1] = run (u, p, c);
%! c.PTrace = 2;
%! [~, ~, ~, out2] = run (u, p, c);
%! c.PTrace = 3;
%! [~, ~, ~, out3] = run (u, p, c);
%! marks = {'Score of the best genome    : hga->population().best().score() = ', 1;
%!          'population_size (popsize) =int 2', 1;
%!          ' PRINT ! mxGetPr(ia[3]) =  ', 2;
%!          'Nb of clones after = ', 2;
%!          " PRINTPRINT ! (MLEV->GetGenomeValue ( DvarSize )) =  6.000000\n", 2;
%!          "$$$$$$$$$$$$$  (*PP_SideFun)[5] = 7.000000\n", 2;
%!          '**************************** Calculate distance ***', 3};
%! outs = {out0, out1, out2, out3};
%! for k = 1:rows (marks)
%!   for level = 0:3
%!     assert (count (outs{level+1}, marks{k, 1}) > 0, level >= marks{k, 2}, marks{k, 1});
%!   endfor
%! endfor
%! for line = {'*hga* hga->minimize();', ' %%% We get N_GEN = 1', 'MaxCount = 4'}
%!   assert (count (out0, line{1}), 1, line{1});
%! endfor

%!test
%! ## settings.txt is applied first, the Parameters structure over it.
%! global ZORVEX_TEST
%! fid = fopen ('settings.txt', 'w');
%! fprintf (fid, "# test settings\npopsize 6\nngen 9\n");
%! fclose (fid);
%! unwind_protect
%!   zorvex_test_reset (4);
%!   [u, p, c] = inputs (-1, 2, 0, 1);
%!   run (u, p, c);
%!   assert (ZORVEX_TEST.rofm_calls, 6 + 2 * 6);
%!   assert (ZORVEX_TEST.rave(:, 4)', [0 1 2]);
%! unwind_protect_cleanup
%!   delete ('settings.txt');
%! end_unwind_protect

%!test
%! ## The parameters settings.txt sets move to the end of the GA's list, in
%! ## the file's order: so the list printed after the file (level 2) and the
%! ## one after the Parameters structure (level 1) show them last, the latter
%! ## with the structure's values over the file's.
%! fid = fopen ('settings.txt', 'w');
%! fprintf (fid, "# test settings\npmut 0.2\npopsize 6\nngen 9\n");
%! fclose (fid);
%! after_file = ["mutation_probability (pmut) =float 0.200000\n" ...
%!               "population_size (popsize) =int 6\n" ...
%!               "number_of_generations (ngen) =int 9\n\n"];
%! after_structure = ["mutation_probability (pmut) =float 0.100000\n" ...
%!                    "population_size (popsize) =int 6\n" ...
%!                    "number_of_generations (ngen) =int 2\n\n"];
%! unwind_protect
%!   for level = 0:2
%!     zorvex_test_reset (4);
%!     [u, p, c] = inputs (-1, 2, level, 1);
%!     [g, r, f, out] = run (u, p, c);
%!     assert (count (out, after_file), double (level >= 2), sprintf ('level %d', level));
%!     assert (count (out, after_structure), double (level >= 1), sprintf ('level %d', level));
%!   endfor
%! unwind_protect_cleanup
%!   delete ('settings.txt');
%! end_unwind_protect

%!test
%! ## A mutation probability of p makes p rounds per gene: from settings.txt,
%! ## 2 makes twice the mutations of 1 (one real and one integer gene, six
%! ## children per generation), as the statistics in the log count them.
%! mutations = [];
%! unwind_protect
%!   for pmut = [1 2]
%!     fid = fopen ('settings.txt', 'w');
%!     fprintf (fid, "pmut %d\npopsize 6\nngen 3\n", pmut);
%!     fclose (fid);
%!     zorvex_test_reset (4);
%!     [u, p, c] = inputs (-1, -1, 0, 1);
%!     p.inP_MUT = -1;
%!     run (u, p, c);
%!     counts = regexp (fileread ('BestIndOfGen.log'), ...
%!                      '(\d+)\t# number of mutations', 'tokens');
%!     mutations(end+1) = str2double (counts{end}{1});
%!   endfor
%! unwind_protect_cleanup
%!   delete ('settings.txt');
%! end_unwind_protect
%! assert (mutations, [1 2] * 3 * 6 * 2);

%!test
%! ## An error inside "ROFm" or "RAve", or a log that cannot be opened, ends
%! ## the call; the next call runs normally and writes its logs afresh.
%! global ZORVEX_TEST
%! [u, p, c] = inputs (4, 2, 0, 1);
%! zorvex_test_reset (4);
%! ZORVEX_TEST.mode = 'error';
%! assert (! isempty (strfind (zorvex_test_error (u, p, c), 'ROFm: asked to fail')));
%! zorvex_test_reset (4);
%! ZORVEX_TEST.rave_answer = @(gen) error ('RAve:test', 'RAve: asked to fail');
%! assert (! isempty (strfind (zorvex_test_error (u, p, c), 'RAve: asked to fail')));
%! mkdir ('blocked');
%! unwind_protect
%!   cd ('blocked');
%!   mkdir ('BestIndOfGen.log');
%!   msg = zorvex_test_error (u, p, c);
%!   assert (! isempty (strfind (msg, "Unable to open file 'BestIndOfGen.log'")), msg);
%!   rmdir ('BestIndOfGen.log');
%!   mkdir ('population.txt');
%!   msg = zorvex_test_error (u, p, c);
%!   assert (! isempty (strfind (msg, "Unable to open file 'pop.txt'")), msg);
%!   rmdir ('population.txt');
%! unwind_protect_cleanup
%!   cd ('..');
%!   confirm_recursive_rmdir (false, 'local');
%!   rmdir ('blocked', 's');
%! end_unwind_protect
%! delete ('BestIndOfGen.log');
%! zorvex_test_reset (4);
%! [g, r, f] = run (u, p, c);
%! assert (ZORVEX_TEST.rofm_calls, 4 + 2 * 4);
%! assert (f, 6);
%! best = fileread ('BestIndOfGen.log');
%! assert (strncmp (best, 'fixed at initial real    value', 30));
%! assert (count (best, ' Statistics of the current population :'), 1);

%!test
%! ## A missing or negative inDsize ends the call with a clear error.
%! zorvex_test_reset (4);
%! [u, p, c] = inputs (4, 2, 0, 1);
%! for d = {-1, NaN}
%!   u.inDsize = d{1};
%!   assert (! isempty (strfind (zorvex_test_error (u, p, c), 'UserData.inDsize must be')));
%! endfor
%! u = rmfield (u, 'inDsize');
%! assert (! isempty (strfind (zorvex_test_error (u, p, c), 'UserData.inDsize must be')));

%!test
%! ## A wrong option code stops the run before any objective call.
%! global ZORVEX_TEST
%! zorvex_test_reset (4);
%! [u, p, c] = inputs (4, 2, 0, 1);
%! u.inXopt(2) = 0.5;
%! [g, r, f, out] = run (u, p, c);
%! assert (ZORVEX_TEST.rofm_calls, 0);
%! assert (isempty (ZORVEX_TEST.rave));
%! assert (size (r), [1 0]);
%! assert (f, 0);
%! assert (g, u);
%! assert (count (out, "Wrong value for Xopt (should be 0.0, 0.1, 0.9 or 1.0)\tinXopt[1]=0.500000"), 1);
%! best = fileread ('BestIndOfGen.log');
%! assert (best, ["fixed at initial real    value \tinXval[0] = 2.5\n" ...
%!                "Wrong value for Xopt (should be 0.0, 0.1, 0.9 or 1.0)\t1\n\n\n ***STOP ! ***\n\n"]);

%!test
%! ## An option code counts by its tenths, truncated: 0.95 searches a real,
%! ## 1.05 an integer, 0.15 and -0.05 stay fixed. Every searched variable
%! ## gets its own gene back in Genome, so Genome is the design that scored
%! ## Result, and the final report in BestIndOfGen.log shows that design.
%! global ZORVEX_TEST
%! cases = {
%!   [0.95 0.9 0.9], [0 0 0], [-3 -3 -3], [3 3 3], [1 -2 0.5];
%!   [1.05 0.15 0.95 -0.05 1.0 0.9], [0 2.5 0 7 0 0], ...
%!     [-2 0 -3 0 -2 -3], [5 0 3 0 5 3], [3 2.5 1 7 -1 0.5]};
%! [~, p, c] = inputs (8, 5, 0, 1);
%! c.Seed = 5;
%! for k = 1:rows (cases)
%!   [opt, val, lo, hi, target] = cases{k, :};
%!   n = numel (opt);
%!   u = struct ('inXsize', n, 'inXopt', opt, 'inXval', val, ...
%!               'inXmin', lo, 'inXmax', hi, 'inXwei', ones (1, n), ...
%!               'inDsize', n, 'inDwei', ones (1, n));
%!   zorvex_test_reset (n, target);
%!   ZORVEX_TEST.record = true;
%!   [g, r, f, out] = run (u, p, c);
%!   assert (count (out, 'Wrong value for Xopt'), 0);
%!   calls = ZORVEX_TEST.calls;
%!   scored = calls(calls(:, end) == r(4), 1:n);
%!   assert (any (all (scored == g.inXval, 2)), ...
%!           sprintf ('case %d: Genome [%s] never scored %g', k, num2str (g.inXval), r(4)));
%!   assert (r([2 3]), g.inXval([1 n]));
%!   fixed = abs (opt) < 0.2;
%!   assert (g.inXval(fixed), val(fixed));
%!   assert (g.inXval(opt >= 1), fix (g.inXval(opt >= 1)));
%!   best = fileread ('BestIndOfGen.log');
%!   last = best(strfind (best, ' ====>> Generation no '):end);
%!   shown = regexp (last, 'GENOME :x\[\d+\]=(\S+)', 'tokens');
%!   shown = str2double ([shown{:}]);
%!   assert (shown, g.inXval, 1e-5 * max (abs (g.inXval)));
%! endfor

%!test
%! ## Codes anywhere in a band give the run of the band's standard code.
%! global ZORVEX_TEST
%! [u, p, c] = inputs (8, 5, 0, 1);
%! c.Seed = 9;
%! bands = [0.15 0.95 1.05 -0.05];
%! zorvex_test_reset (4, [2.5 1.25 3 7]);
%! [g, r] = run (u, p, c);
%! logs = {fileread('BestIndOfGen.log'), fileread('population.txt')};
%! zorvex_test_reset (4, [2.5 1.25 3 7]);
%! [gb, rb, ~, out] = run (setfield (u, 'inXopt', bands), p, c);
%! assert (count (out, 'Wrong value for Xopt'), 0);
%! assert (gb.inXval, g.inXval);
%! assert (rb, r);
%! assert ({fileread('BestIndOfGen.log'), fileread('population.txt')}, logs);

%!test
%! clear -global ZORVEX_TEST
