## REPORT = quality_check_optima ()
## REPORT = quality_check_optima (NAMES, N, SEED, POLISHED)
##
## Checks the stated optimum of the constrained problems of quality_problems
## (NAMES, a cell array; default every problem with constraints): the cost
## at xstar and its violation, then N feasible designs (default 10000),
## half drawn uniformly in the bounds and half around xstar (or the
## nearest feasible design, where xstar breaks a constraint) at scales from
## 1e-1 to 1e-5 of the bounds (integer variables rounded, and moved by one
## now and then), and a local search (sqp on the real variables, the
## integer ones held) from the POLISHED cheapest of them (default 10).  A
## design counts as feasible when every residual (quality_violation) is at
## most 1e-9; where there are equalities, each drawn design is first moved
## onto them by Newton steps in the real variables.  Draws that stay
## infeasible are drawn again, up to 500 N draws in all.  The optimum holds
## when no feasible design costs less than fstar - 1e-7 |fstar|, rounding
## of the published value included.  Rand and randn are seeded with SEED
## (default 1).
##
## Without an output argument it prints one line per problem; it returns
## a structure array with the
## fields name, fstar, at_xstar (the cost there), violation_at_xstar,
## feasible (designs found), cheapest (the lowest cost among them),
## polished (the lowest after the local searches) and holds.

function report = quality_check_optima (names, n, seed, polished)
  if (nargin < 1 || isempty (names))
    all_problems = quality_problems ();
    names = {all_problems(quality_has_constraints (all_problems)).name};
  endif
  if (nargin < 2)
    n = 10000;
  endif
  if (nargin < 3)
    seed = 1;
  endif
  if (nargin < 4)
    polished = 10;
  endif
  rand ("state", seed);
  randn ("state", seed);
  report = struct ("name", {}, "fstar", {}, "at_xstar", {}, ...
                   "violation_at_xstar", {}, "feasible", {}, ...
                   "cheapest", {}, "polished", {}, "holds", {});
  if (nargout == 0)
    printf ("%-16s %16s %10s %9s %8s %12s %12s\n", "problem", "f*", ...
            "f(x*)-f*", "viol(x*)", "feasible", "cheapest-f*", ...
            "polished-f*");
  endif
  for p = quality_problems (names)
    r = check_problem (p, n, polished);
    report(end+1) = r;
    if (nargout > 0)
      continue;
    endif
    printf ("%-16s %16.10g %10.2e %9.2e %8d %12.3e %12.3e%s\n", r.name, ...
            r.fstar, r.at_xstar - r.fstar, r.violation_at_xstar, ...
            r.feasible, r.cheapest - r.fstar, r.polished - r.fstar, ...
            merge (r.holds, "", "  BEATEN"));
  endfor
endfunction

function r = check_problem (p, n, polished)
  ## A published design rounded to a few digits may break an active
  ## constraint by a hair: the draws near it then start from the nearest
  ## feasible design a local search finds.
  centre = p.xstar;
  if (! is_feasible (p, centre))
    nearest = polish (p, centre);
    if (is_feasible (p, nearest))
      centre = nearest;
    endif
  endif
  designs = zeros (0, numel (p.lb));
  for draw = 1:500 * n
    if (rows (designs) >= n)
      break;
    endif
    x = draw_design (p, centre, mod (draw, 2) == 0);
    if (has_equalities (p))
      x = onto_equalities (p, x);
    endif
    if (is_feasible (p, x))
      designs(end+1,:) = x;
    endif
  endfor
  costs = arrayfun (@(i) p.fun (designs(i,:)), (1:rows (designs))');
  [costs, order] = sort (costs);
  designs = designs(order,:);
  cheapest = min ([Inf; costs]);
  lowest = cheapest;
  for i = 1:min (polished, rows (designs))
    x = polish (p, designs(i,:));
    if (is_feasible (p, x))
      lowest = min (lowest, p.fun (x));
    endif
  endfor
  margin = 1e-7 * abs (p.fstar);
  r = struct ("name", p.name, "fstar", p.fstar, "at_xstar", p.fun (p.xstar), ...
              "violation_at_xstar", quality_violation (p, p.xstar), ...
              "feasible", rows (designs), "cheapest", cheapest, ...
              "polished", lowest, "holds", lowest >= p.fstar - margin);
endfunction

function x = draw_design (p, centre, near_optimum)
  span = p.ub - p.lb;
  if (near_optimum)
    scale = 10 ^ (-1 - 4 * rand ());
    x = centre + scale * span .* randn (size (span));
    moved = rand (size (span)) < 0.3;
    x(p.intcon) += moved(p.intcon) .* sign (randn (1, numel (p.intcon)));
  else
    x = p.lb + rand (size (span)) .* span;
  endif
  x = quality_design (p, x);
endfunction

function yes = has_equalities (p)
  yes = ! isempty (p.Aeq);
  if (! yes && ! isempty (p.nonlcon))
    [~, ceq] = p.nonlcon (p.xstar);
    yes = ! isempty (ceq);
  endif
endfunction

function e = equalities (p, x)
  e = [];
  if (! isempty (p.Aeq))
    e = p.Aeq * x(:) - p.beq(:);
  endif
  if (! isempty (p.nonlcon))
    [~, ceq] = p.nonlcon (x);
    e = [e; ceq(:)];
  endif
endfunction

## Gauss-Newton steps of least length in the real variables.
function x = onto_equalities (p, x)
  free = setdiff (1:numel (x), p.intcon);
  for step = 1:30
    e = equalities (p, x);
    if (norm (e) <= 1e-12 * (1 + norm (x)))
      return;
    endif
    J = zeros (numel (e), numel (free));
    for j = 1:numel (free)
      h = 1e-7 * max (1, abs (x(free(j))));
      y = x;
      y(free(j)) += h;
      J(:,j) = (equalities (p, y) - e) / h;
    endfor
    x(free) -= (pinv (J) * e)';
  endfor
endfunction

function yes = is_feasible (p, x)
  yes = all (x >= p.lb & x <= p.ub) && quality_violation (p, x) <= 1e-9;
endfunction

## sqp over the real variables, the integer ones held where they are.
function x = polish (p, x)
  free = setdiff (1:numel (x), p.intcon);
  whole = @(z) place (x, free, z);
  equal = [];
  if (has_equalities (p))
    equal = @(z) equalities (p, whole (z));
  endif
  below = [];
  if (! isempty (inequality_residuals (p, x)))
    below = @(z) -inequality_residuals (p, whole (z));
  endif
  try
    z = sqp (x(free)', @(z) p.fun (whole (z)), equal, below, ...
             p.lb(free)', p.ub(free)', 200);
    x = whole (z);
  catch
  end_try_catch
endfunction

function x = place (x, free, z)
  x(free) = z;
endfunction

function r = inequality_residuals (p, x)
  r = [];
  if (! isempty (p.Aineq))
    r = p.Aineq * x(:) - p.bineq(:);
  endif
  if (! isempty (p.nonlcon))
    c = p.nonlcon (x);
    r = [r; c(:)];
  endif
endfunction
