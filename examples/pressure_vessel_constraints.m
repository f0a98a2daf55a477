function [c, ceq] = pressure_vessel_constraints(x)
%PRESSURE_VESSEL_CONSTRAINTS  The nonlinear constraint of the pressure vessel example.
%   [C, CEQ] = PRESSURE_VESSEL_CONSTRAINTS(X), the option Nonlcon of
%   zorvex_minimize, with X = [ks, kh, R, L] as pressure_vessel_cost takes
%   it. C <= 0 when the vessel holds at least 750 ft^3 (1296000 in^3):
%     C = (1296000 - pi R^2 L - 4/3 pi R^3) / 1296000,
%   scaled to its size like the linear constraints of pressure_vessel, so
%   that one tolerance suits them all. CEQ is empty: there is no equality.
%
%   See also pressure_vessel, pressure_vessel_cost, zorvex_minimize.

if nargin ~= 1 || numel(x) ~= 4
  error('pressure_vessel_constraints:badDesign', ...
        'pressure_vessel_constraints: X must hold the 4 design values');
end
R = x(3);
L = x(4);
c = (1296000 - pi * R^2 * L - 4/3 * pi * R^3) / 1296000;
ceq = [];
end
