function [lb, ub] = search_box(lb, ub, nvars, intcon, range)
%SEARCH_BOX  The box that zorvex_ga searches, from ga's bounds that may be missing.
%   [LB, UB] = SEARCH_BOX(LB, UB, NVARS, INTCON, RANGE) returns the bounds
%   of the NVARS variables as rows. LB and UB are ga's: empty, or NVARS
%   values that may be infinite. A genetic algorithm searches a box, so a
%   missing or infinite side takes its end from RANGE (2 x NVARS, see
%   ga_options), or, where that end lies beyond the other bound, the
%   other bound plus or minus the range's width; one warning,
%   zorvex_ga:unboundedVariables, names those variables and their box.
%   The bounds of the integer variables INTCON are rounded inwards, to
%   whole numbers.

lb = side(lb, -Inf, 'LB', nvars);
ub = side(ub, Inf, 'UB', nvars);
open_low = ~isfinite(lb);
open_high = ~isfinite(ub);
width = range(2, :) - range(1, :);
low = range(1, :);
below = open_low & ~open_high & low > ub;
low(below) = ub(below) - width(below);
high = range(2, :);
above = open_high & ~open_low & high < lb;
high(above) = lb(above) + width(above);
lb(open_low) = low(open_low);
ub(open_high) = high(open_high);
integer = false(1, nvars);
integer(intcon(intcon >= 1 & intcon <= nvars & intcon == fix(intcon))) = true;
lb(integer) = ceil(lb(integer));
ub(integer) = floor(ub(integer));
empty = find(integer & lb > ub, 1);
if ~isempty(empty)
  error('zorvex_ga:integerBounds', ...
        'zorvex_ga: variable %d is integer (INTCON), but no whole number lies between its bounds LB(%d) and UB(%d)', ...
        empty, empty, empty);
end
opened = find(open_low | open_high);
if ~isempty(opened)
  boxes = arrayfun(@(i) sprintf('variable %d in [%g, %g]', i, lb(i), ub(i)), ...
                   opened, 'UniformOutput', false);
  warning('zorvex_ga:unboundedVariables', ...
          ['zorvex_ga: a genetic algorithm searches a box: the variables ', ...
           'without a finite bound on one side or both are searched where ', ...
           'InitialPopulationRange puts them, %s; give finite LB and UB to ', ...
           'choose the box'], strjoin(boxes, ', '));
end
end

% One side of the bounds as a row of NVARS values; empty stands for FILL.
function bound = side(bound, fill, name, nvars)
if isempty(bound)
  bound = fill * ones(1, nvars);
  return;
end
if ~(isnumeric(bound) && isreal(bound) && isvector(bound))
  error('zorvex_ga:badBounds', ...
        'zorvex_ga: %s must be empty or a real numeric vector', name);
end
if numel(bound) ~= nvars
  error('zorvex_ga:boundsSize', ...
        'zorvex_ga: %s must hold NVARS = %d values; it holds %d', name, ...
        nvars, numel(bound));
end
bound = double(bound(:)');
if any(isnan(bound) | bound == -fill)
  error('zorvex_ga:badBounds', 'zorvex_ga: %s holds NaN or %g', name, -fill);
end
end
