function yes = ranks_before(f1, v1, f2, v2)
%RANKS_BEFORE  Whether a design ranks strictly before another, feasibility first.
%   YES = RANKS_BEFORE(F1, V1, F2, V2) compares the design of score F1 and
%   violation V1 with the design of score F2 and violation V2 as the module
%   ranks designs: a NaN score or violation ranks last of all; a feasible
%   design (violation 0) ranks before an infeasible one; feasible designs
%   rank by score, lower first, infeasible ones by violation, lower first,
%   and on equal violations by score. Without constraints every violation
%   is 0 and this is F1 < F2.

if isnan(f1) || isnan(v1)
  yes = false;
  return;
end
if isnan(f2) || isnan(v2)
  yes = true;
  return;
end
if (v1 == 0) ~= (v2 == 0)
  yes = v1 == 0;
  return;
end
if v1 == v2
  yes = f1 < f2;
  return;
end
yes = v1 < v2;
end
