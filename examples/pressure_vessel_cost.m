function sides = pressure_vessel_cost(x)
%PRESSURE_VESSEL_COST  Cost and constraints of the pressure vessel example.
%   SIDES = PRESSURE_VESSEL_COST(X), for zorvex_minimize, with
%   X = [ks, kh, R, L]: the shell and head thicknesses as integer multiples
%   of 0.0625 in, the inner radius and the length in inches. Returns the row
%   of side results [cost, violation, 0, score, 0, 0]: the material, forming
%   and welding cost, the sum of the constraint violations (each scaled to
%   its own size), and the score that zorvex_minimize minimises, the cost
%   plus 1e5 times the violation.
%
%   See also pressure_vessel, zorvex_minimize.

if nargin ~= 1 || numel(x) ~= 4
  error('pressure_vessel_cost:badDesign', ...
        'pressure_vessel_cost: X must hold the 4 design values');
end
Ts = 0.0625 * x(1);
Th = 0.0625 * x(2);
R = x(3);
L = x(4);
cost = 0.6224 * Ts * R * L + 1.7781 * Th * R^2 + 3.1661 * Ts^2 * L ...
       + 19.84 * Ts^2 * R;
g = [(0.0193 * R - Ts) / 0.0193, (0.00954 * R - Th) / 0.00954, ...
     (1296000 - pi * R^2 * L - 4/3 * pi * R^3) / 1296000, (L - 240) / 240];
violation = sum(max(g, 0));
sides = [cost, violation, 0, cost + 1e5 * violation, 0, 0];
end
