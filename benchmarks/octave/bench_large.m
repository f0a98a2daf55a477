## What a large design costs per evaluation: zorvex_minimize on the sum of
## squares of 10, 100 and 1,000 variables at populations 30 and 200, and
## of 10,000 variables at population 30 (LocalFinish 'none', about 6,000
## evaluations each), against the floor: the same handle called from a loop
## with a fresh input of the same size. It prints the time per evaluation
## of each and their ratio (goals: 1.6 or less at 100 variables and 8 or
## less at 1,000, population 200), and the resident memory the run added
## at 10,000 variables against the population's own doubles (goal: within
## 3 times). The distance pass against a plain read of its doubles is in
## `make benchmark` (BM_DistancePassOfLargeDesigns, BM_PlainReadOfLargeDesigns).
##
## Needs zorvex.mex and the front end. Run by `make benchmark-octave`.

f = @(x) sum (x .^ 2);
cases = [10 30; 10 200; 100 30; 100 200; 1000 30; 1000 200; 10000 30];
repeats = 3;
## Memory at 10,000 variables, population 30, first, while the process's
## peak resident size is that of smaller work: how much the call raises it,
## read from /proc where there is one. A small call before it loads the
## module and parses the front end, which a first call would count too.
if (exist ("/proc/self/status", "file"))
  zorvex_minimize (f, -ones(1, 10), ones(1, 10), "PopulationSize", 30, ...
                   "MaxGenerations", 2, "LocalFinish", "none", ...
                   "Display", "off", "Seed", 1);
  n = 10000;
  population = 30;
  resident = @() sscanf (regexp (fileread ("/proc/self/status"), ...
                                 'VmHWM:\s*(\d+)', "tokens", "once"){1}, "%d");
  before = resident ();
  zorvex_minimize (f, -ones(1, n), ones(1, n), "PopulationSize", population, ...
                   "MaxGenerations", 5, "LocalFinish", "none", ...
                   "Display", "off", "Seed", 1);
  added = 1024 * (resident () - before);
  own = 8 * n * population;
  printf ("\nmemory at %d variables, population %d: peak grew by %.1f MB, ", ...
          n, population, added / 1e6);
  printf ("the population's doubles are %.1f MB (ratio %.2f, goal 3 or less)\n", ...
          own / 1e6, added / own);
endif

printf ("\nlarge designs: sum of squares, LocalFinish 'none' (medians of %d)\n", repeats);
printf ("  variables  population  us an evaluation  floor us   ratio\n");
for c = 1:rows (cases)
  n = cases(c, 1);
  population = cases(c, 2);
  generations = max (2, round (6000 / population) - 1);
  if (n >= 10000)
    generations = 20;
  endif
  args = {f, -ones(1, n), ones(1, n), "PopulationSize", population, ...
          "MaxGenerations", generations, "MaxStallGenerations", Inf, ...
          "LocalFinish", "none", "Display", "off", "Seed", 1};
  per = base = zeros (1, repeats);
  for k = 1:repeats
    tic ();
    [~, ~, ~, out] = zorvex_minimize (args{:});
    per(k) = toc () / out.funccount;
    x = rand (1, n);
    calls = out.funccount;
    tic ();
    for j = 1:calls
      x(1) = j;
      f (x);
    endfor
    base(k) = toc () / calls;
  endfor
  printf ("  %9d  %10d  %16.1f  %8.1f  %6.2f\n", n, population, ...
          1e6 * median (per), 1e6 * median (base), median (per ./ base));
endfor

