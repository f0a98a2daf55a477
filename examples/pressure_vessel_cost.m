function cost = pressure_vessel_cost(x)
%PRESSURE_VESSEL_COST  Cost of the pressure vessel example.
%   COST = PRESSURE_VESSEL_COST(X), for zorvex_minimize, with
%   X = [ks, kh, R, L]: the shell and head thicknesses as integer multiples
%   of 0.0625 in, the inner radius and the length in inches. Returns the
%   material, forming and welding cost. pressure_vessel states the
%   constraints the design must meet, the volume among them in
%   pressure_vessel_constraints.
%
%   See also pressure_vessel, pressure_vessel_constraints, zorvex_minimize.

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
end
