function show_generation(first, generation, evaluations, best, average, stall, violation)
%SHOW_GENERATION  One line of the 'iter' table, after its header when FIRST.
%   SHOW_GENERATION(..., VIOLATION) adds, before the stall generations, a
%   column of the best design's constraint violation; without VIOLATION,
%   or with [], the table has no such column.

constrained = nargin >= 7 && ~isempty(violation);
if first && constrained
  fprintf('\n%38s%16s%14s%14s\n', 'Best', 'Mean', 'Constraint', 'Stall');
  fprintf('%10s%13s%15s%16s%14s%14s\n', 'Generation', 'Func-count', ...
          'f(x)', 'f(x)', 'violation', 'Generations');
elseif first
  fprintf('\n%38s%16s%14s\n', 'Best', 'Mean', 'Stall');
  fprintf('%10s%13s%15s%16s%14s\n', 'Generation', 'Func-count', 'f(x)', ...
          'f(x)', 'Generations');
end
if constrained
  fprintf('%10d%13d%15.6g%16.6g%14.6g%14d\n', generation, evaluations, ...
          best, average, violation, stall);
  return;
end
fprintf('%10d%13d%15.6g%16.6g%14d\n', generation, evaluations, best, ...
        average, stall);
end
