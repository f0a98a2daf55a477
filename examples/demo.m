## A small mixed real/integer design problem solved with zorvex.
##
## Five design variables x = [a, u, v, k, m]:
##   a  fixed real, the load factor, kept at 2
##   u  searched real in [-5, 5]
##   v  searched real in [-5, 5]
##   k  searched integer in [0, 12]
##   m  searched integer in [-4, 4]
## ROFm.m scores a design with a tilted quadratic bowl in (u, v) plus an
## integer term; its minimum, 0, lies at u = 3a/4, v = -a/4, k = 7, m = a.
## RAve.m records the best and average score of every generation.
##
## Run it from a scratch folder, with the module and this folder on the path
## (`make demo` runs it in build/demo). The run leaves its logs in the current
## folder, together with the module's trace (zorvex_trace.txt) and the
## convergence plot (zorvex_convergence.png).

a = 2;
x_opt = [a, 0.75 * a, -0.25 * a, 7, a];
n_pop = 30;
n_gen = 100;

UserData = struct ( ...
  "inXsize", 5, ...
  "inXopt",  [0.1 0.9 0.9 1.0 1.0], ... # fixed real, 2 searched reals, 2 searched integers
  "inXval",  [a 0 0 0 0], ...
  "inXmin",  [a -5 -5 0 -4], ...
  "inXmax",  [a  5  5 12  4], ...
  "inXwei",  [1 1 1 1 1], ...
  "inDsize", 4, ...                     # ROFm returns the 4 searched values ...
  "inDwei",  [1 1 0.5 0.5], ...         # ... and these weigh them in the distance
  "comment", "zorvex demo: tilted bowl plus integer steps");

Parameters = struct ( ...
  "BCOname", "Int", ...                 # crosses the integer variables into whole
                                        # numbers ("Real" would not)
  "BCOBmut", 0.09, "BCOIdep", 0.99, "BCORdep", 0.49, ...
  "inN_POP", n_pop, ...
  "inN_GEN", n_gen, ...
  "inP_MUT", 0.1, ...
  "inP_CRO", 0.9);

ControlData = struct ("PTrace", 0, "PnPlot", 10);

RAve ("reset", n_gen);
trace_text = evalc ("[Genome, Result, FOpt] = zorvex (UserData, Parameters, ControlData);");
fid = fopen ("zorvex_trace.txt", "w");
fputs (fid, trace_text);
fclose (fid);
history = RAve ("history");

printf ("\nzorvex demo: %d designs, %d generations (trace in %s)\n\n", ...
        n_pop, n_gen, fullfile (pwd (), "zorvex_trace.txt"));
names = {"a", "u", "v", "k", "m"};
kinds = {"fixed real", "real", "real", "integer", "integer"};
printf ("  %-8s %-11s %12s %12s\n", "variable", "kind", "found", "optimum");
for i = 1:numel (names)
  printf ("  %-8s %-11s %12.6g %12.6g\n", names{i}, kinds{i}, ...
          Genome.inXval(i), x_opt(i));
endfor
if (FOpt >= 4)
  printf ("  %-8s %-11s %12.6g %12.6g\n", "score", "", Result(4), 0);
else
  printf ("  zorvex returned no side results (FOpt = %d)\n", FOpt);
endif

if (isempty (history.generation))
  printf ("\nRAve was never called: no convergence history, no plot.\n");
else
  printf ("\n%d progress reports; last: best %g, average %g\n", ...
          numel (history.generation), history.best(end), history.average(end));
  plot_file = fullfile (pwd (), "zorvex_convergence.png");
  if (save_convergence_plot (history, plot_file))
    printf ("Convergence plot: %s\n", plot_file);
  endif
endif
