function show_generation(first, generation, evaluations, best, average, stall)
%SHOW_GENERATION  One line of the 'iter' table, after its header when FIRST.

if first
  fprintf('\n%38s%16s%14s\n', 'Best', 'Mean', 'Stall');
  fprintf('%10s%13s%15s%16s%14s\n', 'Generation', 'Func-count', 'f(x)', ...
          'f(x)', 'Generations');
end
fprintf('%10d%13d%15.6g%16.6g%14d\n', generation, evaluations, best, ...
        average, stall);
end
