## -*- texinfo -*-
## @deftypefn  {} {@var{code} =} RAve (@var{best}, @var{average}, @var{side}, @var{generation})
## @deftypefnx {} {} RAve ("reset")
## @deftypefnx {} {} RAve ("reset", @var{ngen})
## @deftypefnx {} {@var{history} =} RAve ("history")
## Progress callback of the zorvex demo: keeps the convergence history.
##
## zorvex calls @code{RAve (@var{best}, @var{average}, @var{side},
## @var{generation})} once per generation and once more at the end of a run,
## with the best genome's score, the population's average score, the best
## genome's 6th side result and the generation number.  Each call is added to
## the history, and the answer tells zorvex to go on: 988 inside the run and
## 989 at its final call.  The final call comes after generation
## @var{ngen} - 1 and carries the generation number @var{ngen}; when
## @var{ngen} is not known every call is answered 989, which zorvex accepts
## at any call.
##
## @code{RAve ("reset", @var{ngen})} empties the history before a run of
## @var{ngen} generations (without @var{ngen}, the count is forgotten).
##
## @code{RAve ("history")} returns the history as a structure of column
## vectors @code{generation}, @code{best}, @code{average} and @code{side}, one
## row per call, in call order.
## @seealso{ROFm, demo}
## @end deftypefn

function out = RAve (varargin)
  persistent history = empty_history ();
  persistent ngen = [];

  if (nargin >= 1 && ischar (varargin{1}))
    switch (varargin{1})
      case "reset"
        if (nargin > 2)
          print_usage ();
        endif
        ngen = [];
        if (nargin == 2)
          ngen = varargin{2};
          if (! (isnumeric (ngen) && isreal (ngen) && isscalar (ngen)
                 && ngen >= 0 && ngen == fix (ngen)))
            error ("RAve:badCount",
                   "RAve: NGEN must be a whole number of generations");
          endif
        endif
        history = empty_history ();
      case "history"
        if (nargin != 1)
          print_usage ();
        endif
        out = history;
      otherwise
        error ("RAve:badCommand", "RAve: unknown command '%s'", varargin{1});
    endswitch
    return;
  endif

  if (nargin != 4)
    print_usage ();
  endif
  for k = 1:4
    v = varargin{k};
    if (! (isnumeric (v) && isreal (v) && isscalar (v)))
      error ("RAve:badInput", "RAve: argument %d must be a real scalar", k);
    endif
  endfor
  [best, average, side, generation] = varargin{:};

  history.generation(end+1, 1) = double (generation);
  history.best(end+1, 1) = double (best);
  history.average(end+1, 1) = double (average);
  history.side(end+1, 1) = double (side);

  if (! isempty (ngen) && generation < ngen)
    out = 988;
  else
    out = 989;
  endif
endfunction

function h = empty_history ()
  h = struct ("generation", zeros (0, 1), "best", zeros (0, 1),
              "average", zeros (0, 1), "side", zeros (0, 1));
endfunction
