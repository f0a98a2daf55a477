## [COST, NONLCON] = quality_speed_reducer ()
##
## The speed reducer design problem, X = [b, m, z, l1, l2, d1, d2]: the face
## width, the module of the teeth, the number of teeth of the pinion (an
## integer), the lengths of the two shafts between bearings and the two
## shaft diameters.  COST (X) is the gearbox weight; [C, CEQ] = NONLCON (X)
## gives the eleven constraints C <= 0 (bending and contact stress of the
## teeth, deflections and stresses of the shafts, dimensional limits), each
## in its usual relative form, CEQ empty.
##
## The best value quoted in the literature is 2994.471066 at [3.5 0.7 17
## 7.3 7.715320 3.350215 5.286654], where both shaft stress constraints are
## active.

function [cost, nonlcon] = quality_speed_reducer ()
  cost = @reducer_weight;
  nonlcon = @reducer_constraints;
endfunction

function f = reducer_weight (x)
  b = x(1);  m = x(2);  z = x(3);  l1 = x(4);  l2 = x(5);
  d1 = x(6);  d2 = x(7);
  f = 0.7854 * b * m ^ 2 * (3.3333 * z ^ 2 + 14.9334 * z - 43.0934) ...
      - 1.508 * b * (d1 ^ 2 + d2 ^ 2) + 7.4777 * (d1 ^ 3 + d2 ^ 3) ...
      + 0.7854 * (l1 * d1 ^ 2 + l2 * d2 ^ 2);
endfunction

function [c, ceq] = reducer_constraints (x)
  b = x(1);  m = x(2);  z = x(3);  l1 = x(4);  l2 = x(5);
  d1 = x(6);  d2 = x(7);
  c = [27 / (b * m ^ 2 * z) - 1, ...
       397.5 / (b * m ^ 2 * z ^ 2) - 1, ...
       1.93 * l1 ^ 3 / (m * z * d1 ^ 4) - 1, ...
       1.93 * l2 ^ 3 / (m * z * d2 ^ 4) - 1, ...
       sqrt((745 * l1 / (m * z)) ^ 2 + 16.9e6) / (110 * d1 ^ 3) - 1, ...
       sqrt((745 * l2 / (m * z)) ^ 2 + 157.5e6) / (85 * d2 ^ 3) - 1, ...
       m * z / 40 - 1, ...
       5 * m / b - 1, ...
       b / (12 * m) - 1, ...
       (1.5 * d1 + 1.9) / l1 - 1, ...
       (1.1 * d2 + 1.9) / l2 - 1];
  ceq = [];
endfunction
