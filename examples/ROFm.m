function [sides, dvals, dsize] = ROFm(label, x, n)
%ROFM  Objective of the zorvex demo: scores one design of the demo problem.
%   [SIDES, DVALS, DSIZE] = ROFM(LABEL, X, N) is the call zorvex makes once
%   for every design it evaluates, with LABEL the text
%   'Genome from simul_OF_ !', X the 1 x N row of all design values (fixed
%   and searched) and N their number.
%
%   The design is X = [a, u, v, k, m]: a fixed load factor a, two real
%   variables u and v, and two integer variables k and m. The score is a
%   tilted quadratic bowl in (u, v) plus an integer term:
%
%     (u - 3a/4)^2 + 2 (v + a/4)^2 + (u - 3a/4) (v + a/4) + (k - 7)^2 / 4
%       + |m - a|
%
%   Its minimum is 0, at u = 3a/4, v = -a/4, k = 7 and m = a (for an
%   integer a).
%
%   Outputs, as zorvex expects them:
%     SIDES  1 x 6 row of side results: [bowl term, integer term, N, score,
%            0, distance from the optimum]. zorvex minimises the 4th value
%            and replaces the 5th, in the Result it returns, by the final
%            population's average.
%     DVALS  the design-dependent values that zorvex compares to tell how
%            alike two designs are: here the four searched variables,
%            [u, v, k, m].
%     DSIZE  the number of values in DVALS; it must equal UserData.inDsize.
%
%   See also RAve, zorvex_demo.

if nargin ~= 3
  error('ROFm:badUsage', 'ROFm: use [SIDES, DVALS, DSIZE] = ROFm(LABEL, X, N)');
end
if ~isnumeric(x) || numel(x) ~= 5
  error('ROFm:badDesign', 'ROFm: X must hold the 5 design values, got %d', ...
        numel(x));
end
a = x(1);
du = x(2) - 0.75 * a;
dv = x(3) + 0.25 * a;
dk = x(4) - 7;
dm = x(5) - a;
bowl = du^2 + 2 * dv^2 + du * dv;
steps = dk^2 / 4 + abs(dm);
score = bowl + steps;
sides = [bowl, steps, n, score, 0, sqrt(du^2 + dv^2 + dk^2 + dm^2)];
dvals = x(2:5);
dsize = numel(dvals);
end
