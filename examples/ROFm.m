function [sides, dvals, dsize] = ROFm(label, x, n)
  % Objective of the demo: a shifted sphere over the three design values.
  % sides(4) is the score zorvex minimises; dvals are the design-dependent
  % values it compares to tell how alike two designs are.
  score = (x(2) - 1.5)^2 + (x(3) - 7)^2 + x(1);
  sides = [n, x(2), x(3), score, 0, sqrt(score)];
  dvals = [x(2), x(3)];
  dsize = numel(dvals);
end
