## YES = quality_has_constraints (PROBLEMS)
##
## Whether each problem of the structure array PROBLEMS (see
## quality_problems) has constraints besides its bounds, as a logical row.

function yes = quality_has_constraints (problems)
  yes = arrayfun (@(p) ! (isempty (p.Aineq) && isempty (p.Aeq)
                          && isempty (p.nonlcon)), problems);
endfunction
