function [options, range] = ga_options(options, nvars)
%GA_OPTIONS  The options of a zorvex_ga call as a plain structure, and ga's initial range.
%   [OPTIONS, RANGE] = GA_OPTIONS(OPTIONS, NVARS) turns OPTIONS, [] or a
%   structure (a plain one, or one of GAOPTIMSET) or an options object of
%   OPTIMOPTIONS('ga'), into a structure for read_options, and takes out
%   of it ga's InitialPopulationRange (or PopInitRange), which zorvex_ga
%   alone uses: RANGE, a 2 x NVARS matrix of the lower and upper ends
%   (default -10 and 10 for every variable).
%
%   Of an object only the properties that differ from the defaults of
%   OPTIMOPTIONS('ga') count, so that ga's defaults do not pass for the
%   user's settings. GAOPTIMSET(@ga) writes some defaults as words (say,
%   '100*numberOfVariables'); these count as not set.

if isempty(options)
  options = struct();
elseif isobject(options)
  options = object_fields(options);
end
range = [-10; 10];
names = fieldnames(options);
for k = 1:numel(names)
  value = options.(names{k});
  if ischar(value) && ~isempty(strfind(value, 'numberOfVariables'))
    options = rmfield(options, names{k});
  elseif any(strcmpi(names{k}, {'InitialPopulationRange', 'PopInitRange'}))
    options = rmfield(options, names{k});
    if ~isempty(value)
      range = checked_range(value, names{k}, nvars);
    end
  end
end
range = repmat(range, 1, nvars / size(range, 2));
end

function fields = object_fields(object)
defaults = [];
if isa(object, 'optim.options.GaOptions')
  defaults = optimoptions('ga');
end
fields = struct();
names = properties(object);
for k = 1:numel(names)
  value = object.(names{k});
  if ~isempty(defaults) && isprop(defaults, names{k}) ...
     && isequal(value, defaults.(names{k}))
    continue;
  end
  fields.(names{k}) = value;
end
end

function range = checked_range(range, name, nvars)
ok = isnumeric(range) && isreal(range) && size(range, 1) == 2 ...
     && ndims(range) == 2 && any(size(range, 2) == [1, nvars]) ...
     && all(isfinite(range(:))) && all(range(1, :) <= range(2, :));
if ~ok
  error('zorvex_ga:badOption', ...
        ['zorvex_ga: option %s must be a matrix of 2 rows, the lower and ', ...
         'upper ends, and 1 or %d columns of finite numbers (got %s)'], ...
        name, nvars, shown_value(range));
end
range = double(range);
end
