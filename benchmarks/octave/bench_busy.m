## F = bench_busy (X, SECONDS)
##
## The sum of squares of X after keeping a core busy for SECONDS: an
## objective as costly as a short simulation, for the benchmark of parallel
## batches (bench_batches). A file of its own, so that worker processes
## find it on their path.

function f = bench_busy (x, seconds)
  t = tic ();
  while (toc (t) < seconds)
  endwhile
  f = sum (x(:) .^ 2);
endfunction
