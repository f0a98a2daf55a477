## -*- texinfo -*-
## @deftypefn {} {[@var{sides}, @var{dvals}, @var{dsize}] =} ROFm (@var{label}, @var{x}, @var{n})
## Objective of the zorvex demo: scores one design of the demo problem.
##
## zorvex calls this function once for every design it evaluates, with
## @var{label} the text "Genome from simul_OF_ !", @var{x} the 1 x @var{n}
## row of all design values (fixed and searched) and @var{n} their number.
##
## The design is @var{x} = [a, u, v, k, m]: a fixed load factor @var{a}, two
## real variables @var{u} and @var{v}, and two integer variables @var{k} and
## @var{m}.  The score is a tilted quadratic bowl in (@var{u}, @var{v}) plus an
## integer term:
##
## @example
## (u - 3a/4)^2 + 2 (v + a/4)^2 + (u - 3a/4) (v + a/4) + (k - 7)^2 / 4 + |m - a|
## @end example
##
## Its minimum is 0, at u = 3a/4, v = -a/4, k = 7 and m = a (for an integer
## @var{a}).
##
## Outputs, as zorvex expects them:
## @table @var
## @item sides
## 1 x 6 row of side results: [bowl term, integer term, @var{n}, score, 0,
## distance from the optimum].  zorvex minimises the 4th value and replaces
## the 5th, in the Result it returns, by the final population's average.
## @item dvals
## the design-dependent values that zorvex compares to tell how alike two
## designs are: here the four searched variables, [u, v, k, m].
## @item dsize
## the number of values in @var{dvals}; it must equal UserData.inDsize.
## @end table
## @seealso{RAve, demo}
## @end deftypefn

function [sides, dvals, dsize] = ROFm (label, x, n)
  if (nargin != 3)
    print_usage ();
  endif
  if (! isnumeric (x) || numel (x) != 5)
    error ("ROFm:badDesign", "ROFm: X must hold the 5 design values, got %d",
           numel (x));
  endif
  a = x(1);
  du = x(2) - 0.75 * a;
  dv = x(3) + 0.25 * a;
  dk = x(4) - 7;
  dm = x(5) - a;
  bowl = du^2 + 2 * dv^2 + du * dv;
  steps = dk^2 / 4 + abs (dm);
  score = bowl + steps;
  sides = [bowl, steps, n, score, 0, sqrt(du^2 + dv^2 + dk^2 + dm^2)];
  dvals = x(2:5);
  dsize = numel (dvals);
endfunction
