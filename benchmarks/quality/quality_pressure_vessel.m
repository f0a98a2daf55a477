## [COST, NONLCON, AINEQ, BINEQ] = quality_pressure_vessel ()
##
## The pressure vessel design problem, X = [ks, kh, R, L]: the shell and
## head thicknesses as whole multiples of 0.0625 in, the inner radius and
## the length in inches (the form of examples/pressure_vessel_cost.m).
## COST (X) is the material, forming and welding cost; the four
## constraints, each scaled to its own size as in the example, are linear
## but for the volume: AINEQ * X' <= BINEQ holds the minimum shell and head
## thicknesses for the radius and L <= 240, and [C, CEQ] = NONLCON (X) the
## volume of at least 1296000 in^3 (CEQ empty).
##
## The best value quoted in the literature is 6059.714 at ks = 13, kh = 7,
## R = 42.0984, L = 176.6366, where the shell thickness and the volume
## constraints are active.

function [cost, nonlcon, Aineq, bineq] = quality_pressure_vessel ()
  cost = @vessel_cost;
  nonlcon = @vessel_volume;
  Aineq = [-0.0625 / 0.0193, 0, 1, 0; 0, -0.0625 / 0.00954, 1, 0; ...
           0, 0, 0, 1 / 240];
  bineq = [0; 0; 1];
endfunction

function f = vessel_cost (x)
  Ts = 0.0625 * x(1);  Th = 0.0625 * x(2);  R = x(3);  L = x(4);
  f = 0.6224 * Ts * R * L + 1.7781 * Th * R ^ 2 + 3.1661 * Ts ^ 2 * L ...
      + 19.84 * Ts ^ 2 * R;
endfunction

function [c, ceq] = vessel_volume (x)
  R = x(3);  L = x(4);
  c = (1296000 - pi * R ^ 2 * L - 4 / 3 * pi * R ^ 3) / 1296000;
  ceq = [];
endfunction
