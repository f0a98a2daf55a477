function varargout = zorvex_minimize(fun, lb, ub, varargin)
%ZORVEX_MINIMIZE  Minimise a function of mixed real and integer variables.
%   X = ZORVEX_MINIMIZE(FUN, LB, UB) searches, with the genetic algorithm of
%   zorvex, the design X between the lower bounds LB and the upper bounds UB
%   (equally long vectors of finite numbers, at most 1000000 of them, both
%   bounds inclusive) that minimises FUN(X). A variable whose two bounds are equal is fixed there.
%   X = ZORVEX_MINIMIZE(FUN, LB, UB, OPTIONS) takes options from a structure
%   (a plain one, or one made with OPTIMSET), X = ZORVEX_MINIMIZE(FUN, LB,
%   UB, NAME, VALUE, ...) from name/value pairs, and X = ZORVEX_MINIMIZE(FUN,
%   LB, UB, OPTIONS, NAME, VALUE, ...) from both, the pairs taking
%   precedence.
%   [X, FVAL, EXITFLAG, OUTPUT, POPULATION, SCORES] = ZORVEX_MINIMIZE(...)
%   also returns the score of X, why the search ended, a structure that
%   describes it, and its final population and their scores, in the order
%   of GA's outputs.
%
%   FUN is a function handle or the name of a function. It receives every
%   variable, fixed ones included, in a vector shaped like LB, and answers
%   F = FUN(X), a real scalar: the score to minimise. With the option
%   SideResults true, F may instead be a real row of 4 values or more: side
%   results whose 4th value is the score (the 6th, if any, is the progress
%   figure the module reports); OUTPUT.sides returns the row of the best
%   design, its 5th value replaced by the average score of the final
%   population. Any other answer to the check before the search (see
%   below) ends the call with the error zorvex_minimize:badObjectiveAnswer,
%   which names FUN and what it returned (say, a 1x5 double); so does one
%   given later.
%   A score that is NaN or infinite counts as Inf, worse than any finite
%   score; when every design of the initial population scores so, the
%   warning zorvex_minimize:noFiniteScore says so. A scalar F with the
%   default DesignValues is handed straight to the module, which calls FUN
%   with no Octave code of its own in between. With the option DesignValues
%   set to 'objective' FUN is called with two outputs, [F, D] = FUN(X),
%   where D is a real row of the same length for every design: the values
%   the search compares to tell how alike two designs are. By default it
%   compares the design itself, each searched variable scaled to its
%   bounds, (X - LB) ./ (UB - LB). FUN is called once before the search, at
%   the middle of the bounds (integer variables rounded), to check its
%   answer; when every variable is fixed that call is the whole search.
%
%   Options (names are not case sensitive; an unknown name is an error that
%   suggests the nearest known one):
%     PopulationSize       designs in the population, a whole number from
%                          2 to 1000000 (default 30; see Defaults). Each
%                          generation evaluates as many new designs.
%     MaxGenerations       number of generations, a whole number from 1 to
%                          2^31-1 (default 100).
%     MaxFunctionEvaluations  the most calls of FUN the whole call may make
%                          (default Inf): the check before the search, every
%                          search and the local finish. The call spends it:
%                          each search gets the generations that what is
%                          left affords (with MaxGenerations too, the first
%                          to end wins and ends the call), and a search
%                          that stalls hands over to a new one with a seed
%                          of its own and a population twice as large
%                          (while it leaves that search some generations),
%                          until less than two generations of
%                          PopulationSize are left; these go to the local
%                          finish. The stall rule is the one below, over
%                          S generations or, unless the option S is
%                          given, over the generations that half the
%                          search's budget affords, whichever is more: a
%                          search often crosses a long plateau before it
%                          finds a better basin, and on the benchmark
%                          longer searches did better than more of them.
%     LocalFinish          'pattern' (default) or 'none': after the search,
%                          with constraints or UseVectorized, quadratic
%                          programming steps over the real variables
%                          (Octave's sqp, MATLAB's fmincon where
%                          installed; the integer ones stepped by one
%                          around them), then a pattern search from the
%                          best design found (steps up and down along each
%                          searched variable, whole steps for integer
%                          variables, halved when no step helps), within
%                          the bounds; it never returns a worse design.
%                          Under
%                          MaxFunctionEvaluations it spends its share in
%                          sweeps: each scans every searched variable in
%                          turn across its whole range (16 evenly spaced
%                          values, shifted from one sweep to the next;
%                          whole values for integer variables), keeping
%                          the best, then runs the pattern search; the scan
%                          lets a variable leave a basin that a pattern
%                          search alone cannot. When several searches
%                          ran, it starts from the best design of up to
%                          three distinct basins (designs more than 5 % of
%                          the bounds apart), best first, each with an
%                          equal share of what the ones before it left.
%     LocalFinishShare     its share of the evaluations, in [0, 1)
%                          (default 0.2): of MaxFunctionEvaluations when
%                          given (the finish also takes what an early stop
%                          leaves), otherwise that share of the searches'
%                          own evaluations, added to them.
%     MaxStallGenerations  S, a whole number >= 1 (default 50), and
%     FunctionTolerance    T, a number >= 0 (default 1e-6): the search
%                          stops at generation g >= S when the best score's
%                          average change over the last S generations,
%                          (best(g-S) - best(g)) / S, is at most
%                          T * max(1, abs(best(g))). Without
%                          MaxFunctionEvaluations and MaxTime this ends the
%                          search (EXITFLAG 1); with either, a new search
%                          takes over (see MaxFunctionEvaluations).
%     MaxTime              seconds the whole call may take (default Inf;
%                          EXITFLAG -5): checked once per generation of
%                          every search and before every evaluation of the
%                          local finish; no search starts after it. Alone
%                          (MaxFunctionEvaluations Inf), stalled searches
%                          hand over until the time is up, each new one
%                          with MaxGenerations generations.
%     FitnessLimit         the search stops once the best score is at or
%                          below it (default -Inf; EXITFLAG 5); no new
%                          search takes over.
%     Display              'off' (nothing), 'final' (default: the exit
%                          message), 'iter' (a table with one line per
%                          generation: generation, evaluations, best and
%                          mean score, with constraints the best design's
%                          violation, stall generations, then the exit
%                          message; where a new search takes over, a line
%                          'Search J (seed S, population P) after N
%                          evaluations: the previous one stalled', and the
%                          table goes on from generation 0, its evaluations
%                          counted on from those of the searches before)
%                          or 'diagnose' (the options in force,
%                          whole numbers such as Seed in full, then 'iter',
%                          each search followed by the module's own trace,
%                          shown in UTF-8). The module's trace is shown
%                          only with 'diagnose'; zorvex_trace.txt in the
%                          log folder keeps it as the module writes it.
%     OutputFcn            a function handle, or a cell array of them,
%                          called as STATE = F(OPTIONS, STATE, FLAG) with
%                          FLAG 'init' (generation 0), 'iter' (every later
%                          generation) and 'done' (after the search).
%                          STATE has the fields Generation, FunEval, Best
%                          and Mean (columns, one entry per generation so
%                          far), StallGenerations, LastImprovement,
%                          StartTime (a TIC value) and StopFlag: setting
%                          StopFlag to a non-empty text stops the search
%                          after this generation (EXITFLAG -1), and no new
%                          search takes over. OPTIONS are the options in
%                          force. Every search, a new one taking over too,
%                          calls them from 'init' to 'done'; FunEval counts
%                          on from the searches before it in its restart.
%     PlotFcn              the same, for functions that draw: called the
%                          same way, after the OutputFcn functions.
%     UseVectorized        true (or 'on'; gaoptimset's Vectorized counts
%                          too) when FUN scores many designs in one call:
%                          F = FUN(X) with X a matrix of M designs, one a
%                          row, whatever the shape of LB (with a column LB,
%                          design i is X(i,:)'), and F M real scores, a
%                          column or a row; false by default. Every
%                          evaluation of the call goes in such batches: the
%                          check before the search (one row), each
%                          generation's children, the local finish's polls
%                          (its moves up and down along every variable in
%                          one batch, the best improving one kept) and
%                          scans (every value of one variable in one
%                          batch); the quadratic programming steps hand
%                          over one row at a time. Nonlcon then receives
%                          the same matrix and answers C and CEQ with a
%                          row per design. Another count of scores ends the
%                          call with zorvex_minimize:badObjectiveAnswer,
%                          which names the sizes. Needs SideResults false
%                          and DesignValues 'scaled'. A batch search makes
%                          a generation's children from the population as
%                          it was when the generation began, then lets
%                          them in one after another: a search of its own,
%                          with the results of any other batch search of
%                          the same seed, whatever scores the batches.
%     UseParallel          true to spread the work over this machine's
%                          cores with Octave's parallel package; false by
%                          default. With Restarts 2 or more the restarts
%                          run in parallel processes as whole lanes (a lane
%                          never waits for another); otherwise (Restarts 1,
%                          or an OutputFcn or PlotFcn, which keep the
%                          restarts in this process) every search runs in
%                          batches as with UseVectorized, and each batch's
%                          designs are spread over one worker process per
%                          core (NPROC), each scoring its share one design
%                          at a time (a chunk at once with UseVectorized).
%                          That suits objectives of some milliseconds or
%                          more. The workers stay for the next call (they
%                          take about 2 s to start; PARCELLFUN_SET_NPROC(0)
%                          stops them); Ctrl-C during a batch stops them
%                          all. An error of FUN in a worker ends the call
%                          with 'zorvex_minimize: FUN failed at x = [..]:'
%                          and FUN's message, with FUN's identifier or else
%                          zorvex_minimize:objectiveFailed. Spreading a
%                          search needs one score per design (no
%                          SideResults, DesignValues 'scaled'); otherwise
%                          it runs here, with the warning
%                          zorvex_minimize:parallelNeedsScores. In MATLAB a
%                          PARFOR loop spreads the batches (in parallel
%                          with Parallel Computing Toolbox).
%     Cluster              a connection made with PCONNECT (Octave's
%                          parallel package): the same on its servers, the
%                          restarts (Restarts 2 or more) or each search's
%                          batches through NETCELLFUN.
%     Restarts             R, the number of independent lanes of searches
%                          (default 1), whose first searches have the seeds
%                          Seed, Seed+1, ...; the best design of all is
%                          returned and every search is summarised in
%                          OUTPUT.runs. With MaxFunctionEvaluations each
%                          lane gets an equal share of the budget (after
%                          the check and the local finish's share) and
%                          spends it as a call spends its budget: its
%                          stalled searches hand over to new ones, search
%                          J of lane L with the seed Seed + R*(J-1) + L-1,
%                          so that every search has a seed of its own. A
%                          lane runs whole in one process; with UseParallel
%                          or Cluster the lanes run in parallel, with the
%                          same results as one after another. A lane's
%                          FitnessLimit, output function stop or MaxTime
%                          ends that lane only.
%     IntCon               indices of the integer variables (default none).
%                          Their bounds must be whole numbers; X and every
%                          design passed to FUN hold whole numbers there.
%     Fixed                indices of fixed variables; each needs LB(i) ==
%                          UB(i), the value it keeps. Variables with equal
%                          bounds are fixed whether listed or not.
%     MutationRate         mutation probability in [0, 1] (default 0.03;
%                          see Defaults). Each mutation redraws a gene over
%                          its whole range; once the number of searched
%                          variables times the rate reaches 1, every child
%                          gets that many redrawn genes, which late in a
%                          search are almost never kept.
%     CrossoverRate        in [0, 1] (default 0.9). The search crosses
%                          every pair it mates whatever this rate; it is
%                          only passed on to the module's parameter list.
%     BlendCrossover       how integer variables are crossed: 'Int'
%                          (default when there are searched integer
%                          variables), 'Real' (default otherwise) or 'Bin'
%                          (0/1 variables: every searched integer variable
%                          needs bounds 0 and 1).
%     SideResults          true to let FUN answer a row of side results
%                          (see above); false by default.
%     DesignValues         'scaled' (default) or 'objective' (see above).
%     DesignWeights        weights of the compared values, one each
%                          (default 1): one per variable with 'scaled'.
%     Seed                 a whole number in [1, 2^31-1] that starts the
%                          random stream: the same inputs and Seed give the
%                          same results. Without it a seed is drawn with
%                          RANDI and returned in OUTPUT.seed.
%     LogDir               a folder (created when missing) that keeps every
%                          file of the search: BestIndOfGen.log,
%                          population.txt, popinit.dat, the
%                          blend-crossover logs, final_population.txt and
%                          zorvex_trace.txt, each restart in its own
%                          subfolder run1, run2, ..., and each search after
%                          the first of a restart in a subfolder search2,
%                          search3, ... of the restart's folder. A
%                          settings.txt there is applied before these
%                          options. Without LogDir nothing is left behind:
%                          the search writes into a temporary folder that
%                          is removed when it ends, also on an error or an
%                          interrupt.
%     Plot                 'none' (default), 'live' (a figure of the best
%                          and average score per generation, redrawn every
%                          generation) or a file name ending in .png, where
%                          the plot is saved without showing a figure;
%                          every search is drawn ('live': one figure per
%                          restart, redrawn by each new search).
%     PlotTitle            the title of that plot (default 'zorvex
%                          convergence').
%     Aineq, bineq         linear inequality constraints Aineq*X(:) <= bineq:
%                          a real matrix of one column per variable and a
%                          vector of one value per row, finite numbers
%                          (none by default). See Constraints below.
%     Aeq, beq             linear equality constraints Aeq*X(:) = beq, in
%                          the same form (none by default).
%     Nonlcon              a function handle or the name of a function,
%                          [C, CEQ] = NONLCON(X): the nonlinear constraints
%                          C <= 0 and CEQ = 0 (real arrays of any shape;
%                          either may be empty; none by default). X is the
%                          design FUN receives, as a row whatever the shape
%                          of LB. The module calls it right after FUN for
%                          every design, with no Octave code in between.
%     ConstraintTolerance  T, a number >= 0 (default 1e-3): a residual up
%                          to T counts as satisfied.
%
%   The names of OPTIMSET and GAOPTIMSET count as the option of the same
%   meaning: MaxIter (MaxGenerations), MaxFunEvals (MaxFunctionEvaluations),
%   StallGenLimit (MaxStallGenerations), TolFun (FunctionTolerance),
%   TimeLimit (MaxTime), OutputFcns (OutputFcn), PlotFcns (PlotFcn),
%   TolCon (ConstraintTolerance) and Vectorized (UseVectorized), which
%   takes 'on' and 'off' too; zorvex_ga takes GAOPTIMSET's Generations
%   (MaxGenerations) too. An
%   empty value ([] or '') stands for the default, as in the structures of
%   OPTIMSET(), GAOPTIMSET() and OPTIMOPTIONS('ga'). A structure may be a
%   whole set of ga's options: its fields that are options of ga or
%   OPTIMSET that zorvex_minimize does not offer (EliteCount,
%   CrossoverFraction, CreationFcn, MutationFcn, TolX and the like) are
%   ignored with one warning, zorvex_minimize:ignoredOptions, that names
%   them all; given as name/value pairs they are errors.
%
%   Defaults. PopulationSize 30, MutationRate 0.03, BlendCrossover 'Int'
%   for integer variables and the local finish (first with 10 % of the
%   evaluations, 20 % since it scans under a budget) were chosen on the
%   quality benchmark of the source tree (make benchmark-quality: public
%   problems, continuous, integer, mixed and constrained, at 12,500 and
%   50,000 evaluations). On its
%   screening runs (three seeds, 12,500 evaluations) they gave the best or
%   nearly the best median on every problem among the settings tried:
%   populations 20 to 50, rates 0.01 to 0.1, 'Real' against 'Int', the
%   finish's share 0 to 0.25 and four restarts splitting the budget. Smaller
%   populations search a fixed budget better (each child replaces its
%   nearest member, so about PopulationSize designs share the budget); the
%   local finish took the smooth problems from errors of 1e-6 to 1e1 down
%   to 1e-7 or less; four restarts were worse than one search except on
%   Rosenbrock's function, so Restarts is left at 1 (with
%   MaxFunctionEvaluations, Restarts splits the budget between the
%   lanes). Once the finish scanned each variable across its range under a
%   budget, its share was measured again on eighteen problems (five seeds,
%   12,500 and 50,000 evaluations): 0.2 gave better medians than 0.1 on
%   Michalewicz's, Rosenbrock's and Rastrigin's functions, the 20-variable
%   integer chain and the pressure vessel, the same on most others and
%   worse on the welded beam; 0.3 lost on the integer problems.
%
%   Constraints. With Aineq, Aeq or Nonlcon the designs rank feasibility
%   first, in the search, the handover between searches, the local finish
%   and the answer alike. The residuals of a design X are Aineq*X(:)-bineq,
%   abs(Aeq*X(:)-beq), C and abs(CEQ); its violation is the sum of how far
%   each exceeds ConstraintTolerance, and it is feasible when that is 0.
%   A feasible design beats an infeasible one; feasible designs compare by
%   score, infeasible ones by violation, lower first, then by score; a NaN
%   score or residual ranks last. The answer is the best feasible design
%   found, or, when none was, the least infeasible one, with EXITFLAG -2.
%   While the best design is infeasible the stall rule measures its
%   violation instead of its score, and only a feasible design reaches
%   FitnessLimit. Equality constraints may go together with integer
%   variables. Example: the cheapest x1 + 2 x2 inside the disc of radius
%   2 around (2, 2) with x1 + 2 x2 >= 3, x2 whole:
%     fun = @(x) x(1) + 2 * x(2);
%     nonlcon = @(x) deal((x(1) - 2)^2 + (x(2) - 2)^2 - 4, []);
%     [x, fval, exitflag, output] = zorvex_minimize(fun, [0 0], [5 5], ...
%         'IntCon', 2, 'Aineq', [-1 -2], 'bineq', -3, ...
%         'Nonlcon', nonlcon, 'Seed', 3, 'Display', 'off');
%   finds x = [0.999 1] and fval = 2.999: the linear constraint holds to
%   within ConstraintTolerance, and output.maxconstraint is 1e-3.
%
%   EXITFLAG says what ended the call:
%      1  the best score's average change over MaxStallGenerations
%         generations fell to FunctionTolerance (see above): only without
%         MaxFunctionEvaluations and MaxTime, when a stall ends a search;
%      5  the best score reached FitnessLimit;
%      0  MaxFunctionEvaluations was spent, or MaxGenerations generations
%         were made (or nothing was searched);
%     -1  an OutputFcn or PlotFcn stopped the search;
%     -5  MaxTime was exceeded;
%     -2  no feasible design was found (see Constraints), whatever else
%         ended the call.
%   Without MaxFunctionEvaluations and MaxTime, with restarts, it is the
%   EXITFLAG of the best search. With either, it is -1 when any lane was
%   stopped so, else -5 when any lane ran out of time, else 5 when any
%   reached FitnessLimit, else 0.
%
%   OUTPUT has the fields
%     generations  generations made by the best search;
%     funccount    calls of FUN, the check before the search and the
%                  local finish included: the sum of what every search
%                  counted, plus those two;
%     message      the exit message;
%     maxconstraint  the largest residual of the constraints at X (see
%                  Constraints; at most 0 when each holds exactly, 0
%                  without constraints);
%     seed         the seed of the first search: give it back as Seed to
%                  repeat the call;
%     history      structure of columns generation, best and mean: the best
%                  and mean score of every generation of the best search
%                  (with constraints also violation, the best design's);
%     sides        the side results of the best design (see FUN);
%     runs         one summary per search, lane by lane and in the order
%                  they ran (x, fval, violation, exitflag, message,
%                  lane: the restart it belongs to, search: its place in
%                  that lane, seed, populationSize, funccount,
%                  generations, history, logDir);
%     bestRun      index of the best search in runs;
%     localFinish  funccount, improvement (how much it lowered FVAL) and
%                  basins (how many designs it started from) of the local
%                  finish;
%     logDir       the folder that keeps the logs, or '' without LogDir;
%     options      the options in force, defaults filled in.
%   POPULATION holds the final population of the best search, one design a
%   row, best first (feasible designs first), and SCORES their scores.
%
%   Invalid arguments raise an error whose identifier starts with
%   'zorvex_minimize:' before anything runs.
%
%   Example: a real and an integer variable, and a third fixed at 2.
%     fun = @(x) (x(1) - 0.5)^2 + (x(2) - 3)^2 + x(3);
%     [x, fval, exitflag, output] = zorvex_minimize(fun, [-2 0 2], ...
%         [2 10 2], 'IntCon', 2, 'Seed', 7, 'MaxGenerations', 20, ...
%         'PopulationSize', 20, 'Display', 'iter');
%   prints a table that begins
%                                       Best            Mean         Stall
%     Generation   Func-count           f(x)            f(x)   Generations
%              0           20        3.02057         17.0639             0
%              1           40        3.02057         15.6776             1
%   then the local finish's line and the exit message; x is close to
%   [0.5 3 2] and fval to 2, at most output.history.best(end).
%
%   See also zorvex_ga, zorvex, ga, optimset.

if nargin < 3
  error('zorvex_minimize:notEnoughInputs', ...
        'zorvex_minimize: needs FUN, LB and UB (see help zorvex_minimize)');
end
if nargout > 6
  error('zorvex_minimize:tooManyOutputs', ...
        'zorvex_minimize: gives at most 6 outputs, X, FVAL, EXITFLAG, OUTPUT, POPULATION and SCORES; %d were asked for', ...
        nargout);
end
started = now();
[fun, lb, ub] = check_inputs(fun, lb, ub);
[opts, given] = read_options(varargin);
result = run_call(fun, lb, ub, opts, given, started);
varargout = {result.x, result.fval, result.exitflag, result.output, ...
             result.population, result.scores};
varargout = varargout(1:max(nargout, 1));
end
