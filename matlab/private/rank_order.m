function order = rank_order(scores, violations)
%RANK_ORDER  The order of designs by the ranking of RANKS_BEFORE, best first.
%   ORDER = RANK_ORDER(SCORES, VIOLATIONS) returns the indices of the
%   designs, best first; designs that rank equal keep their order, so the
%   first of equals wins as with MIN.

scores = scores(:);
violations = violations(:);
bad = isnan(scores) | isnan(violations);
infeasible = violations ~= 0 & ~bad;
% Feasible designs compare by score, infeasible ones by violation first.
primary = scores;
primary(infeasible) = violations(infeasible);
secondary = zeros(size(scores));
secondary(infeasible) = scores(infeasible);
primary(bad) = 0;
secondary(bad) = 0;
group = 2 * bad + infeasible;
% Stable sorts from the last key to the first sort by all three keys.
order = (1:numel(scores))';
for key = {secondary, primary, group}
  [~, k] = sort(key{1}(order));
  order = order(k);
end
order = order';
end
