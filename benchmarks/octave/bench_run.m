## What a zorvex search costs on top of its objective calls.
##
## For populations of 50 and 200 over 250 generations, with the trivial ROFm.m
## beside this script, it times in this one Octave process:
##   (a) callback_baseline making as many "ROFm" calls as a run makes
##       (population + generations x population), and nothing else;
##   (b) a whole zorvex run at trace level 0 with the same settings;
## and prints both times and the ratio b/a. A run also calls RAve once per
## generation and once at the end; those calls are part of (b).
##
## Then, for a score-only objective f = @(x) sum (x .^ 2) of 6 variables
## (population 50 x 250 generations and 200 x 60), it times:
##   (c) callback_baseline calling f through feval as many times, with a
##       fresh input each time: the floor of calling the user's handle;
##   (d) the three-structure call with ControlData.ScoreOnly and f;
##   (e) zorvex_minimize (f, ...) with the same settings, trace hidden;
## and prints d/c and e/c. Last, it compares one call of f through the MEX
## interface (c) with the same call from an .oct file (feval_native).
##
## Needs zorvex.mex, callback_baseline.mex and feval_native.oct on the path
## (the build folder), the front end and this folder; `make
## benchmark-octave` runs it from build/bench-octave, where the runs leave
## their logs.

if (exist ("zorvex") != 3 || exist ("callback_baseline") != 3
    || exist ("feval_native") != 3 || exist ("zorvex_minimize") != 2)
  error ("bench_run:missingMex",
         ["bench_run: zorvex.mex, callback_baseline.mex, feval_native.oct ", ...
          "and zorvex_minimize.m must be on the path"]);
endif

n_gen = 250;
populations = [50, 200];
x = [0.5, -1.5, 3, 2];

UserData = struct ( ...
  "inXsize", 4, ...
  "inXopt",  [0.9 0.9 1.0 1.0], ...
  "inXval",  x, ...
  "inXmin",  [-5 -5 0 0], ...
  "inXmax",  [5 5 10 10], ...
  "inXwei",  [1 1 1 1], ...
  "inDsize", 4, ...
  "inDwei",  [1 1 1 1]);
## Reports at generation 0 and after the last one only.
ControlData = struct ("PTrace", 0, "PnPlot", n_gen);

function P = run_parameters (n_pop, n_gen)
  P = struct ("BCOname", "Real", "BCOBmut", 0.09, "BCOIdep", 0.99, ...
              "BCORdep", 0.49, "inN_POP", n_pop, "inN_GEN", n_gen, ...
              "inP_MUT", 0.1, "inP_CRO", 0.9);
endfunction

## Loads both modules and parses ROFm.m before anything is timed.
callback_baseline (2, x);
evalc ("[g, r, f] = zorvex (UserData, run_parameters (2, 1), ControlData);");

## The machine's speed drifts: each figure is the median of several
## alternating measurements, and the ratio the median of the pairs' ratios.
## Another process can only slow a measurement down, so the ratio of the
## fastest runs of each is printed too: on a busy machine it is the steadier
## figure. ZORVEX_BENCH_REPEATS sets the number of measurements.
repeats = str2double (getenv ("ZORVEX_BENCH_REPEATS"));
if (! (repeats >= 1))
  repeats = 7;
endif
repeats = round (repeats);

function s = ratios (t, t_floor)
  s = sprintf ("%.2f, fastest %.2f  (pairs: %s)", median (t ./ t_floor),
               min (t) / min (t_floor), sprintf ("%.2f ", t ./ t_floor));
endfunction

printf ("zorvex search cost over its objective calls (%d generations, medians of %d)\n",
        n_gen, repeats);
for n_pop = populations
  calls = n_pop + n_gen * n_pop;
  Parameters = run_parameters (n_pop, n_gen);
  t_baseline = t_run = zeros (1, repeats);
  for k = 1:repeats
    ROFm ("reset");
    tic ();
    callback_baseline (calls, x);
    t_baseline(k) = toc ();
    calls_baseline = ROFm ();

    ROFm ("reset");
    tic ();
    evalc ("[g, r, f] = zorvex (UserData, Parameters, ControlData);");
    t_run(k) = toc ();
    calls_run = ROFm ();
  endfor

  printf ("\npopulation %d: %d ROFm calls\n", n_pop, calls);
  printf ("  (a) callback_baseline  %9.3f s  (%d calls, %.2f us each)\n",
          median (t_baseline), calls_baseline,
          1e6 * median (t_baseline) / calls);
  printf ("  (b) zorvex run         %9.3f s  (%d calls)\n", median (t_run),
          calls_run);
  printf ("  ratio b/a              %9s\n", ratios (t_run, t_baseline));
  if (calls_run != calls)
    printf ("  note: the run made %d ROFm calls, not %d: it did not search\n",
            calls_run, calls);
  endif
endfor

## The score-only objective, its handle's floor, the module and the front end.
f = @(x) sum (x .^ 2);
n_var = 6;
lb = -5 * ones (1, n_var);
ub = 5 * ones (1, n_var);
U6 = struct ("inXsize", n_var, "inXopt", 0.9 * ones (1, n_var), ...
             "inXval", zeros (1, n_var), "inXmin", lb, "inXmax", ub, ...
             "inXwei", ones (1, n_var), "inDsize", n_var, ...
             "inDwei", ones (1, n_var));
logs = fullfile (pwd (), "front-end-logs");
if (! isfolder (logs))
  mkdir (logs);
endif

callback_baseline (2, zeros (1, n_var), f);
zorvex_minimize (f, lb, ub, "PopulationSize", 4, "MaxGenerations", 1, ...
                 "Display", "off", "Seed", 1, "LogDir", logs);

printf ("\nscore-only objective f = @(x) sum (x .^ 2), %d variables (medians of %d)\n",
        n_var, repeats);
for setting = [50 250; 200 60]'
  n_pop = setting(1);
  n_gen = setting(2);
  calls = n_pop + n_gen * n_pop;
  P6 = run_parameters (n_pop, n_gen);
  C6 = struct ("PTrace", 0, "PnPlot", n_gen, "Objective", f, ...
               "ScoreOnly", true, "Seed", 1);
  t_floor = t_module = t_front = zeros (1, repeats);
  for k = 1:repeats
    tic ();
    callback_baseline (calls, zeros (1, n_var), f);
    t_floor(k) = toc ();
    tic ();
    evalc ("[g, r, fo] = zorvex (U6, P6, C6);");
    t_module(k) = toc ();
    tic ();
    ## The same evaluations as the module's run: no local finish and no
    ## stop before the last generation.
    [~, ~, ~, info] = zorvex_minimize (f, lb, ub, "PopulationSize", n_pop, ...
                                       "MaxGenerations", n_gen, ...
                                       "MaxStallGenerations", Inf, ...
                                       "LocalFinish", "none", ...
                                       "Display", "off", "Seed", k, ...
                                       "LogDir", logs);
    t_front(k) = toc ();
  endfor
  printf ("\npopulation %d x %d generations: %d evaluations\n", n_pop, n_gen,
          calls);
  printf ("  (c) handle floor       %9.3f s  (%.2f us a call)\n",
          median (t_floor), 1e6 * median (t_floor) / calls);
  printf ("  (d) zorvex, ScoreOnly  %9.3f s  ratio d/c %s\n", median (t_module),
          ratios (t_module, t_floor));
  printf ("  (e) zorvex_minimize    %9.3f s  ratio e/c %s\n", median (t_front),
          ratios (t_front, t_floor));
  printf ("      %.2f us an evaluation through the front end (%d counted)\n",
          1e6 * median (t_front) / calls, info.funccount);
endfor

## One call of a handle from a MEX file against one from an .oct file.
calls = 100000;
feval_native (2, zeros (1, n_var), f);
t_mex = t_oct = zeros (1, repeats);
for k = 1:repeats
  tic ();
  callback_baseline (calls, zeros (1, n_var), f);
  t_mex(k) = toc ();
  tic ();
  feval_native (calls, zeros (1, n_var), f);
  t_oct(k) = toc ();
endfor
printf ("\none call of f with a fresh input, %d calls (medians of %d)\n",
        calls, repeats);
printf ("  MEX (mexCallMATLAB feval)  %.2f us\n", 1e6 * median (t_mex) / calls);
printf ("  .oct (octave::feval)       %.2f us  (%.0f %% cheaper)\n",
        1e6 * median (t_oct) / calls, 100 * (1 - median (t_oct ./ t_mex)));

## Large designs: many variables.
bench_large

## Evaluations in batches: vectorized and parallel.
bench_batches
