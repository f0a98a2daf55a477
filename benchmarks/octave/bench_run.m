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
## Needs zorvex.mex and callback_baseline.mex on the path (the build folder)
## and this folder; `make benchmark-octave` runs it from build/bench-octave,
## where the run leaves its logs.

if (exist ("zorvex") != 3 || exist ("callback_baseline") != 3)
  error ("bench_run:missingMex",
         "bench_run: zorvex.mex and callback_baseline.mex must be on the path");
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
repeats = 5;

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
  printf ("  ratio b/a              %9.2f  (pairs: %s)\n",
          median (t_run ./ t_baseline), sprintf ("%.2f ", t_run ./ t_baseline));
  if (calls_run != calls)
    printf ("  note: the run made %d ROFm calls, not %d: it did not search\n",
            calls_run, calls);
  endif
endfor
