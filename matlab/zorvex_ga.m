function varargout = zorvex_ga(varargin)
%ZORVEX_GA  Minimise a function with zorvex, called as GA is called.
%   X = ZORVEX_GA(FUN, NVARS) finds the row X of NVARS variables (1 to
%   1000000) that minimises FUN(X).
%   X = ZORVEX_GA(FUN, NVARS, A, b) subject to the linear inequalities
%   A*X' <= b.
%   X = ZORVEX_GA(FUN, NVARS, A, b, Aeq, beq) and to the linear equalities
%   Aeq*X' = beq.
%   X = ZORVEX_GA(FUN, NVARS, A, b, Aeq, beq, LB, UB) within the bounds LB
%   and UB.
%   X = ZORVEX_GA(FUN, NVARS, A, b, Aeq, beq, LB, UB, NONLCON) and to the
%   nonlinear constraints of [C, CEQ] = NONLCON(X): C <= 0 and CEQ = 0.
%   X = ZORVEX_GA(FUN, NVARS, A, b, Aeq, beq, LB, UB, NONLCON, INTCON) with
%   the variables of the indices INTCON whole numbers.
%   X = ZORVEX_GA(..., OPTIONS) with the options OPTIONS, in the 10th place
%   too (no INTCON), as GA takes them.
%   X = ZORVEX_GA(PROBLEM) takes the arguments from the fields fitnessfcn,
%   nvars, Aineq, bineq, Aeq, beq, lb, ub, nonlcon, intcon and options of
%   the structure PROBLEM (rngstate and solver are ignored).
%   [X, FVAL, EXITFLAG, OUTPUT, POPULATION, SCORES] = ZORVEX_GA(...) also
%   returns the score of X, why the search ended, a structure that
%   describes it, and the final population and their scores, as GA does.
%
%   A GA user switches by renaming GA to ZORVEX_GA. Trailing arguments may
%   be omitted, and any of them may be [] (none). zorvex_ga is
%   zorvex_minimize called with these arguments: the same search, local
%   finish and outputs (see help zorvex_minimize), with GA's names for the
%   arguments and options. FUN and NONLCON receive X as a row of NVARS
%   values, fixed ones (equal bounds) included, whole at INTCON.
%
%   Constraints. Designs rank feasibility first: a design is feasible when
%   every residual, A*X'-b, abs(Aeq*X'-beq), C and abs(CEQ), is at most
%   ConstraintTolerance (default 1e-3); feasible designs compare by score,
%   and infeasible ones by their violation, the sum of how far each
%   residual exceeds the tolerance, lower first. The answer is the best
%   feasible design found, or, when none was, the least infeasible one with
%   EXITFLAG -2. Equality constraints may go together with integer
%   variables, though a search finds few integer designs on an equality
%   that is not aligned with them. Example: the least x1 + 2 x2 in the
%   disc of radius 2 around (2, 2), with x1 + 2 x2 >= 3 and x2 whole:
%     fun = @(x) x(1) + 2 * x(2);
%     nonlcon = @(x) deal((x(1) - 2)^2 + (x(2) - 2)^2 - 4, []);
%     [x, fval, exitflag, output] = zorvex_ga(fun, 2, [-1 -2], -3, [], ...
%         [], [0 0], [5 5], nonlcon, 2, struct('Seed', 3));
%   returns x = [0.999 1] and fval = 2.999: the linear constraint holds
%   to within ConstraintTolerance, and output.maxconstraint is 1e-3;
%   exitflag is 1, the search having stalled.
%
%   Bounds. A genetic algorithm searches a box: a variable without a finite
%   bound on one side or both is searched within InitialPopulationRange
%   (a 2-row matrix of lower and upper ends, one column for all variables
%   or one per variable; default [-10; 10]), beyond the other bound where
%   the range lies on its wrong side, with the warning
%   zorvex_ga:unboundedVariables that names them. The bounds of integer
%   variables are rounded inwards to whole numbers.
%
%   OPTIONS is a structure (a plain one, or one of GAOPTIMSET) or an options
%   object of OPTIMOPTIONS('ga') (its properties set away from their
%   defaults count). Both spellings of GA's options count as the option of
%   zorvex_minimize of the same meaning:
%     Generations, MaxGenerations          MaxGenerations (default here
%                                          100*NVARS, as in GA)
%     PopulationSize                       PopulationSize (default 30)
%     StallGenLimit, MaxStallGenerations   MaxStallGenerations
%     TolFun, FunctionTolerance            FunctionTolerance
%     TolCon, ConstraintTolerance          ConstraintTolerance
%     TimeLimit, MaxTime                   MaxTime
%     FitnessLimit, Display, UseParallel   the same
%     Vectorized ('on'/'off'), UseVectorized  UseVectorized: FUN and
%                                          NONLCON take a matrix, one
%                                          design a row, as in GA
%     OutputFcns, OutputFcn; PlotFcns, PlotFcn   OutputFcn; PlotFcn
%   The options of zorvex_minimize come too (MaxFunctionEvaluations, Seed,
%   LogDir, LocalFinish, Restarts, MutationRate, Plot, ...). GA's options
%   that zorvex cannot honour (EliteCount, CrossoverFraction, CreationFcn,
%   MutationFcn, SelectionFcn, HybridFcn, InitialPopulation and the
%   like) are ignored with one warning, zorvex_ga:ignoredOptions, that
%   names them all. Output and plot functions are called as
%   STATE = F(OPTIONS, STATE, FLAG) with zorvex_minimize's STATE (fields
%   Generation, FunEval, Best, Mean, StallGenerations, LastImprovement,
%   StartTime, StopFlag), which GA's own plot functions do not take.
%
%   EXITFLAG is GA's:
%      1  the best score's average change over MaxStallGenerations
%         generations fell to FunctionTolerance;
%      5  the best score reached FitnessLimit;
%      0  MaxGenerations or MaxFunctionEvaluations was reached;
%     -1  an output or plot function stopped the search;
%     -2  no feasible point was found;
%     -5  MaxTime was exceeded.
%   OUTPUT has GA's fields problemtype ('unconstrained',
%   'boundconstraints', 'linearconstraints', 'nonlinearconstr' or
%   'integerconstraints'), rngstate ([]: give OUTPUT.seed back as the
%   option Seed to repeat a call), generations, funccount, message and
%   maxconstraint (the largest residual of the constraints at X, 0 when
%   every one holds exactly), then those of zorvex_minimize (seed, history,
%   runs, localFinish, options, ...). POPULATION holds the final population
%   of the best search, one design a row, best first (feasible designs
%   first), and SCORES their scores.
%
%   Invalid arguments raise an error before anything runs: one whose
%   identifier starts with 'zorvex_ga:' for the forms of the arguments,
%   NVARS, the bounds, the options and the values of A, b, Aeq, beq and
%   NONLCON, and one of zorvex_minimize for what it checks against the
%   problem (the sizes of A, b, Aeq and beq, INTCON, the order of the
%   bounds, the answers of FUN and NONLCON).
%
%   See also zorvex_minimize, zorvex, ga, gaoptimset.

if nargout > 6
  error('zorvex_ga:tooManyOutputs', ...
        'zorvex_ga: gives at most 6 outputs, X, FVAL, EXITFLAG, OUTPUT, POPULATION and SCORES; %d were asked for', ...
        nargout);
end
started = now();
args = ga_arguments(varargin);
[options, range] = ga_options(args.options, args.nvars);
[lb, ub] = search_box(args.lb, args.ub, args.nvars, args.intcon, range);
[fun, lb, ub] = check_inputs(args.fitnessfcn, lb, ub);
constraints = {'Aineq', args.Aineq, 'bineq', args.bineq, 'Aeq', args.Aeq, ...
               'beq', args.beq, 'Nonlcon', args.nonlcon, 'IntCon', args.intcon};
[opts, given] = read_options([{options}, constraints], 'zorvex_ga');
if ~any(strcmp(given, 'MaxGenerations'))
  opts.MaxGenerations = 100 * args.nvars;
end
result = run_call(fun, lb, ub, opts, given, started);
output = struct('problemtype', problem_type(args), 'rngstate', [], ...
                'generations', result.output.generations, ...
                'funccount', result.output.funccount, ...
                'message', result.output.message, ...
                'maxconstraint', result.output.maxconstraint);
ours = fieldnames(result.output);
for k = 1:numel(ours)
  if ~isfield(output, ours{k})
    output.(ours{k}) = result.output.(ours{k});
  end
end
varargout = {result.x, result.fval, result.exitflag, output, ...
             result.population, result.scores};
varargout = varargout(1:max(nargout, 1));
end

% GA's name of the kind of problem, by its hardest constraint.
function type = problem_type(args)
bounded = any(isfinite([args.lb(:); args.ub(:)]));
if ~isempty(args.intcon)
  type = 'integerconstraints';
elseif ~isempty(args.nonlcon)
  type = 'nonlinearconstr';
elseif ~isempty(args.Aineq) || ~isempty(args.Aeq)
  type = 'linearconstraints';
elseif bounded
  type = 'boundconstraints';
else
  type = 'unconstrained';
end
end
