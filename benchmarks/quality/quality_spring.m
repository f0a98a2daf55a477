## [SCORE, COST, VIOLATION] = quality_spring (X)
##
## The tension/compression spring design problem: X = [d, D, N], the wire
## diameter, the mean coil diameter (in inches) and the number of active
## coils.  COST is the spring's weight (N + 2) D d^2, VIOLATION the sum of
## the violations of the four constraints (minimum deflection, shear stress,
## surge frequency, outside diameter), each already relative in its usual
## form g <= 0, and SCORE = COST + 1e5 VIOLATION.
##
## The best value quoted in the literature is 0.012665233 at
## [0.051689 0.356718 11.288966] (the design rounded to six digits violates
## the shear constraint by about 4e-6).

function [score, cost, violation] = quality_spring (x)
  d = x(1);  D = x(2);  N = x(3);
  cost = (N + 2) * D * d ^ 2;
  g = [1 - D ^ 3 * N / (71785 * d ^ 4), ...
       (4 * D ^ 2 - d * D) / (12566 * (D * d ^ 3 - d ^ 4)) ...
       + 1 / (5108 * d ^ 2) - 1, ...
       1 - 140.45 * d / (D ^ 2 * N), ...
       (D + d) / 1.5 - 1];
  violation = sum (max (g, 0));
  score = cost + 1e5 * violation;
endfunction
