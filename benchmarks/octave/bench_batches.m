## What evaluations in batches save.
##
## (a) A vectorized 10-variable Rastrigin function, 20,000 evaluations:
##     zorvex_minimize with UseVectorized against NLopt's ESCH
##     (nlopt_optimize, NLOPT_GN_ESCH) on the same function one design at a
##     time, in this process; it prints the time per evaluation of each and
##     their ratio (goal: zorvex at most a fifth of ESCH's), for the whole
##     call and for its search alone (LocalFinish 'none'): the local
##     finish's polls and quadratic programming steps run in Octave, a few
##     designs per batch.
## (b) An objective of 20 ms of computing, one search of population 20 over
##     10 generations without a local finish: UseParallel (one worker per
##     core) against the search one design at a time; it prints both times
##     and the speed-up (goal on 2 cores: 1.6 or more).
##
## Needs zorvex.mex, the front end, this folder and, for (a), octave-nlopt,
## for (b), the package parallel. Run by `make benchmark-octave` after
## bench_run.

n = 10;
lb = -5.12 * ones (1, n);
ub = 5.12 * ones (1, n);
rastrigin_rows = @(X) 10 * columns (X) + sum (X .^ 2 - 10 * cos (2 * pi * X), 2);
rastrigin = @(x) 10 * numel (x) + sum (x .^ 2 - 10 * cos (2 * pi * x));
budget = 20000;
repeats = 3;

printf ("\n(a) Rastrigin, %d variables, %d evaluations (medians of %d)\n", ...
        n, budget, repeats);
t_zorvex = t_esch = t_search = zeros (1, repeats);
f_zorvex = f_esch = f_search = zeros (1, repeats);
evals_zorvex = evals_search = zeros (1, repeats);
for k = 1:repeats
  tic ();
  [~, f_zorvex(k), ~, out] = zorvex_minimize (rastrigin_rows, lb, ub, ...
                                              "UseVectorized", true, ...
                                              "MaxFunctionEvaluations", budget, ...
                                              "Display", "off", "Seed", k);
  t_zorvex(k) = toc ();
  evals_zorvex(k) = out.funccount;
  tic ();
  [~, f_search(k), ~, out] = zorvex_minimize (rastrigin_rows, lb, ub, ...
                                              "UseVectorized", true, ...
                                              "MaxFunctionEvaluations", budget, ...
                                              "LocalFinish", "none", ...
                                              "Display", "off", "Seed", k);
  t_search(k) = toc ();
  evals_search(k) = out.funccount;
  if (exist ("nlopt_optimize") == 3)
    rand ("state", k);
    opt = struct ("algorithm", NLOPT_GN_ESCH, "lower_bounds", lb, ...
                  "upper_bounds", ub, "maxeval", budget, ...
                  "min_objective", rastrigin);
    tic ();
    [~, f_esch(k)] = nlopt_optimize (opt, lb + rand (1, n) .* (ub - lb));
    t_esch(k) = toc ();
  endif
endfor
per_zorvex = median (t_zorvex ./ evals_zorvex);
per_search = median (t_search ./ evals_search);
printf ("  zorvex_minimize, UseVectorized  %8.2f us an evaluation (median f %.3g)\n", ...
        1e6 * per_zorvex, median (f_zorvex));
printf ("    its search alone              %8.2f us an evaluation (median f %.3g)\n", ...
        1e6 * per_search, median (f_search));
if (exist ("nlopt_optimize") == 3)
  per_esch = median (t_esch / budget);
  printf ("  NLopt ESCH, one at a time       %8.2f us an evaluation (median f %.3g)\n", ...
          1e6 * per_esch, median (f_esch));
  printf ("  ratio zorvex / ESCH             %8.3f (goal: 0.2 or less)\n", ...
          per_zorvex / per_esch);
  printf ("    its search alone / ESCH       %8.3f\n", per_search / per_esch);
else
  printf ("  NLopt ESCH: nlopt_optimize not found (octave-nlopt)\n");
endif

if (isempty (pkg ("list", "parallel")))
  printf ("\n(b) skipped: the package parallel is not installed\n");
  return;
endif
seconds = 0.02;
costly = @(x) bench_busy (x, seconds);
args = {costly, -ones(1, 4), ones(1, 4), "PopulationSize", 20, ...
        "MaxGenerations", 10, "MaxStallGenerations", Inf, ...
        "LocalFinish", "none", "Display", "off", "Seed", 1};
evaluations = 1 + 20 * 11;
## The workers start once and stay between calls: the first call, which
## starts them, is timed apart.
tic ();
zorvex_minimize (args{:}, "UseParallel", true, "MaxGenerations", 1);
t_start = toc ();
t_serial = t_parallel = zeros (1, repeats);
for k = 1:repeats
  tic ();
  zorvex_minimize (args{:});
  t_serial(k) = toc ();
  tic ();
  zorvex_minimize (args{:}, "UseParallel", true);
  t_parallel(k) = toc ();
endfor
parcellfun_set_nproc (0);
printf ("\n(b) a %g ms objective, %d evaluations, %d workers (medians of %d)\n", ...
        1000 * seconds, evaluations, nproc (), repeats);
printf ("  one design at a time   %7.2f s\n", median (t_serial));
printf ("  UseParallel            %7.2f s  speed-up %.2f (goal: 1.6 or more)\n", ...
        median (t_parallel), median (t_serial) / median (t_parallel));
printf ("  first call, starting the workers: %.2f s\n", t_start);
