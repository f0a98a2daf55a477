## -*- texinfo -*-
## @deftypefn  {} {[@var{sides}, @var{dvals}, @var{dsize}] =} ROFm (@var{label}, @var{x}, @var{n})
## @deftypefnx {} {@var{calls} =} ROFm ()
## @deftypefnx {} {} ROFm ("reset")
## Trivial objective for the Octave-side benchmark: as cheap as an objective
## can be, so that what is timed is the calling and the search around it.
##
## Called by zorvex (or callback_baseline) with the label text, the 1 x
## @var{n} design row @var{x} and @var{n}: the score is the sum of squares of
## @var{x}, returned as the 4th of six side results, and the design values
## themselves are the design-dependent values (so UserData.inDsize must be
## @var{n}).
##
## @code{ROFm ()} returns the number of such calls since the last
## @code{ROFm ("reset")}, which sets it to 0.
## @seealso{bench_run, callback_baseline}
## @end deftypefn

function [sides, dvals, dsize] = ROFm (label, x, n)
  persistent calls = 0;
  if (nargin == 3)
    calls += 1;
    sides = [0, 0, n, sumsq(x), 0, 0];
    dvals = x;
    dsize = n;
  elseif (nargin == 0)
    sides = calls;
  elseif (nargin == 1 && ischar (label) && strcmp (label, "reset"))
    calls = 0;
  else
    print_usage ();
  endif
endfunction
