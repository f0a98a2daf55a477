## F = quality_count (X)
## quality_count ("reset", PROBLEM)
## quality_count ("reset", PROBLEM, FIELD)
## N = quality_count ("count")
##
## The objective that every optimiser of the quality benchmark calls, so that
## their evaluations are counted alike.  After a reset with PROBLEM (a
## structure of quality_problems), quality_count (X) returns PROBLEM.fun
## (or PROBLEM.(FIELD), e.g. "penalised" for an optimiser that takes no
## constraints) at the design X and counts the call; X may also hold one
## design per row, F then being a column and each row counting as a call.  "count" returns the
## number of calls since the reset.  X is used as given: an optimiser that
## needs its integer variables rounded or its designs kept in the bounds
## passes quality_design (PROBLEM, X).

## This runs once per evaluation, where each check or function call costs
## about as much as a small objective: it does no more than it must.
function out = quality_count (x, problem, field)
  persistent fun calls;
  if (ischar (x))
    switch (x)
      case "reset"
        if (nargin < 3)
          field = "fun";
        endif
        fun = problem.(field);
        calls = 0;
      case "count"
        out = calls;
      otherwise
        error ("quality_count:badAction",
               "quality_count: unknown action '%s'", x);
    endswitch
    return;
  endif
  n = rows (x);
  if (n == 1)
    out = fun (x);
  else
    out = zeros (n, 1);
    for i = 1:n
      out(i) = fun (x(i,:));
    endfor
  endif
  calls += n;
endfunction
