function opts = complete_options(opts, problem)
%COMPLETE_OPTIONS  The defaults that depend on the problem, filled in and checked.
%   OPTS = COMPLETE_OPTIONS(OPTS, PROBLEM) chooses BlendCrossover from the
%   kinds of the searched variables, gives DesignWeights one weight per
%   compared value and draws a Seed when none was given.

searched_integer = problem.integer & ~problem.fixed;
if isempty(opts.BlendCrossover)
  if any(searched_integer)
    opts.BlendCrossover = 'Int';
  else
    opts.BlendCrossover = 'Real';
  end
end
% The binary crossover breeds 0 and 1 only.
if strcmp(opts.BlendCrossover, 'Bin')
  wrong = find(searched_integer & ~(problem.lb == 0 & problem.ub == 1), 1);
  if ~isempty(wrong)
    error('zorvex_minimize:badBinBounds', ...
          'zorvex_minimize: BlendCrossover ''Bin'' needs bounds 0 and 1 on every searched integer variable; variable %d has %g and %g', ...
          wrong, problem.lb(wrong), problem.ub(wrong));
  end
end
if isempty(opts.DesignWeights)
  opts.DesignWeights = ones(1, problem.ndvals);
elseif numel(opts.DesignWeights) ~= problem.ndvals
  error('zorvex_minimize:badOption', ...
        'zorvex_minimize: option DesignWeights must hold %d weights, one per compared value', ...
        problem.ndvals);
end
opts.DesignWeights = double(opts.DesignWeights(:)');
if isempty(opts.Seed)
  opts.Seed = randi(double(intmax('int32')));
end
end
