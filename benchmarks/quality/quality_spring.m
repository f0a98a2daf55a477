## [COST, NONLCON] = quality_spring ()
##
## The tension/compression spring design problem, X = [d, D, N]: the wire
## diameter, the mean coil diameter (in inches) and the number of active
## coils.  COST (X) is the spring's weight (N + 2) D d^2; [C, CEQ] =
## NONLCON (X) gives the four constraints C <= 0 (minimum deflection, shear
## stress, surge frequency, outside diameter), each relative in its usual
## form, CEQ empty.
##
## The best value quoted in the literature is 0.012665233 at
## [0.051689 0.356718 11.288966] (the design rounded to six digits violates
## the shear constraint by about 4e-6).

function [cost, nonlcon] = quality_spring ()
  cost = @spring_weight;
  nonlcon = @spring_constraints;
endfunction

function f = spring_weight (x)
  f = (x(3) + 2) * x(2) * x(1) ^ 2;
endfunction

function [c, ceq] = spring_constraints (x)
  d = x(1);  D = x(2);  N = x(3);
  c = [1 - D ^ 3 * N / (71785 * d ^ 4), ...
       (4 * D ^ 2 - d * D) / (12566 * (D * d ^ 3 - d ^ 4)) ...
       + 1 / (5108 * d ^ 2) - 1, ...
       1 - 140.45 * d / (D ^ 2 * N), ...
       (D + d) / 1.5 - 1];
  ceq = [];
endfunction
