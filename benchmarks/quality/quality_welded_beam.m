## [COST, NONLCON] = quality_welded_beam ()
##
## The welded beam design problem, X = [h, l, t, b]: the weld thickness and
## length, the bar height and thickness (in inches).  COST (X) is the
## fabrication cost 1.10471 h^2 l + 0.04811 t b (14 + l); [C, CEQ] =
## NONLCON (X) gives the seven constraints C <= 0 in relative form (shear
## stress at most 13600 psi, bending stress at most 30000 psi, h <= b, cost
## of material at most 5, h >= 0.125, end deflection at most 0.25 in,
## buckling load at least the 6000 lb load), CEQ empty.
##
## The polar moment of inertia is taken as J = 2 sqrt(2) h l (l^2/12 +
## ((h + t)/2)^2), the form for which the literature's best value,
## 1.724852 at [0.205730 3.470489 9.036624 0.205730], is quoted; the shear
## and bending stress and buckling constraints are active there.

function [cost, nonlcon] = quality_welded_beam ()
  cost = @beam_cost;
  nonlcon = @beam_constraints;
endfunction

function f = beam_cost (x)
  h = x(1);  l = x(2);  t = x(3);  b = x(4);
  f = 1.10471 * h ^ 2 * l + 0.04811 * t * b * (14 + l);
endfunction

function [c, ceq] = beam_constraints (x)
  h = x(1);  l = x(2);  t = x(3);  b = x(4);
  P = 6000;  L = 14;  E = 30e6;  G = 12e6;

  tau1 = P / (sqrt (2) * h * l);
  M = P * (L + l / 2);
  R = sqrt (l ^ 2 / 4 + ((h + t) / 2) ^ 2);
  J = 2 * sqrt (2) * h * l * (l ^ 2 / 12 + ((h + t) / 2) ^ 2);
  tau2 = M * R / J;
  tau = sqrt (tau1 ^ 2 + tau1 * tau2 * l / R + tau2 ^ 2);
  sigma = 6 * P * L / (b * t ^ 2);
  delta = 4 * P * L ^ 3 / (E * t ^ 3 * b);
  Pc = 4.013 * E * sqrt (t ^ 2 * b ^ 6 / 36) / L ^ 2 ...
       * (1 - t / (2 * L) * sqrt (E / (4 * G)));

  c = [tau / 13600 - 1, sigma / 30000 - 1, h / b - 1, ...
       (0.10471 * h ^ 2 + 0.04811 * t * b * (14 + l)) / 5 - 1, ...
       (0.125 - h) / 0.125, delta / 0.25 - 1, 1 - Pc / P];
  ceq = [];
endfunction
