function varargout = zorvex(varargin)
%ZORVEX  Genetic-algorithm search of mixed real and integer design variables.
%   [Genome, Result, FOpt] = ZORVEX(UserData, Parameters, ControlData) runs
%   one steady-state genetic-algorithm search and minimises a score that
%   your own function computes. The three inputs are structures (only their
%   first element is read); every field below is optional in the sense that
%   a missing one is reported and replaced by a failure value, but a useful
%   run needs them all except the optional ControlData fields.
%   For most problems the front end ZORVEX_MINIMIZE is simpler: it builds
%   these structures for you.
%
%   UserData: the design variables (N of them) and the distance between
%   designs.
%     inXsize   N, the number of design variables, at most 1000000.
%     inXopt    1 x N option codes: 0.0 fixed integer, 0.1 fixed real,
%               0.9 searched real, 1.0 searched integer. A code counts by
%               its tenths, truncated toward zero (0.95 is a searched real,
%               -0.05 a fixed integer); any other code stops the run before
%               any evaluation.
%     inXval    1 x N values; fixed variables keep theirs. In Genome the
%               searched entries hold the best design found.
%     inXmin    1 x N lower bounds of the searched variables (inclusive).
%     inXmax    1 x N upper bounds of the searched variables (inclusive).
%     inXwei    1 x N weights of the variables' allele sets (1 will do).
%     inDsize   D, the number of design-dependent values the objective
%               returns, at most 1000000; the search compares them to tell
%               how alike two designs are.
%     inDwei    1 x D weights of those values in that comparison.
%   Every UserData field must be a double array or text.
%
%   Parameters: the genetic algorithm.
%     BCOname   blend crossover of the integer variables: 'Bin' (0/1
%               variables), 'Int' (integers), 'List' or 'Real'.
%     BCOBmut   rate of the 'Bin' crossover (usual value 0.09).
%     BCOIdep   rate of the 'Int' crossover (usual value 0.99).
%     BCORdep   rate of the 'Real' crossover (usual value 0.49).
%     inN_POP   population size, at most 1000000 (negative: keep the
%               engine's value).
%     inN_GEN   number of generations, at most 2147483647 (negative: keep
%               the engine's value).
%     inP_MUT   mutation probability p, at most 1000 (negative: keep the
%               engine's value). Each child's real and integer parts (n
%               genes each) get about n x p mutations: while n x p is
%               below 1, each gene mutates with probability p; otherwise
%               n x p rounds each give a random gene a new value, so 2
%               makes twice the mutations of 1.
%     inP_CRO   crossover probability (negative: keep the engine's value);
%               reported only: every pair mated is crossed.
%   A file settings.txt in the current folder, if present, is applied
%   before these four values. Its population_size, number_of_best and
%   generations_to_convergence may not exceed 1000000, its
%   mutation_probability not 1000.
%   A value beyond one of these limits ends the call with an error that
%   names it.
%
%   Ctrl-C stops a run: the call ends without outputs, its logs stay as far
%   as they were written, and the next call starts afresh.
%
%   ControlData: the run's trace, reports and callbacks.
%     PTrace    trace level in the command window, 0 (least) to 3; a
%               negative value keeps the level of the previous call (2
%               after loading).
%     PnPlot    period of the population and statistics reports in the
%               logs: P > 0 every P generations, 0 every generation, P < 0
%               every inN_GEN/-P generations.
%     Objective (optional) function handle or name used in place of ROFm.
%     Progress  (optional) function handle or name used in place of RAve.
%     Seed      (optional) whole number >= 1 that restarts the random
%               stream: the same inputs and Seed give the same results.
%               Without it the stream is seeded from the clock on the first
%               run after loading and continues from run to run.
%     ScoreOnly (optional) true to call the objective as score = f(x):
%               see Callbacks. false, or no field, keeps the three-output
%               form.
%     LogDir    (optional) the name of an existing folder: settings.txt is
%               read there and every log is written there instead of the
%               current folder, which the module never changes. A folder
%               that does not exist ends the call (zorvex:badLogDir), one
%               where a log cannot be written too (zorvex:logFile).
%     TraceFile (optional) a file name, in LogDir when given: everything
%               the module prints (and the engine's reports) goes there
%               instead of the command window.
%     FinalPopulation (optional) a file name, in LogDir when given, that
%               receives the final population, one member a line, best
%               first: every design value as the objective received it,
%               then the score, all at full precision (readable with
%               load -ascii).
%     BatchDistances (optional) false to measure every genome distance
%               one pair at a time, as trace levels above 0 always do. The
%               results are the same either way; true, or no field, lets
%               the search measure a new design against the whole
%               population in one pass, which is faster.
%     Constraints (optional) a structure of constraints on the designs,
%               every field optional (see Constraints below). [], struct()
%               or one holding nothing to meet leaves the run as it is
%               without the field.
%     Batch     (optional) true to score the designs in batches,
%               scores = f(X), one design a row: see Batches below. Needs
%               ScoreOnly true. false, or no field, scores one design per
%               call.
%     Progress  false: no progress function is called at all, not even
%               RAve (see Record below).
%     Logs      (optional) false to write no log file: no BestIndOfGen.log,
%               population.txt, popinit.dat or crossover log (the outputs,
%               the Record and a FinalPopulation file hold the results).
%               true, or no field, writes them all.
%     Stop      (optional) a structure of stopping rules, each field
%               optional, checked after every generation; the run ends
%               after the first generation where one holds:
%                 FitnessLimit         a feasible best score at or below it;
%                 MaxStallGenerations  with FunctionTolerance (default 0):
%                                      the best score changed by at most
%                                      FunctionTolerance x max(1, |best|)
%                                      per generation on average over that
%                                      many generations (while the best
%                                      design is infeasible, its violation);
%                 MaxTime              seconds since the call began (a
%                                      time already spent, 0 or less,
%                                      ends the run at its first
%                                      generation).
%
%   [Genome, Result, FOpt, Record] = ZORVEX(...) also returns the record of
%   the generations that a progress function sees: columns generation,
%   best, mean (the population's average) and violation, one row per
%   generation; exitflag, the rule of Stop that ended the run (5
%   FitnessLimit, 1 stall, -5 MaxTime) or 0; and the final population, best
%   first, as the FinalPopulation file holds it: population (a member a
%   row, every design value as the objective received it), scores and
%   violations (columns).
%
%   Callbacks. Every design is scored by
%     [sides, dvals, dsize] = ROFm(label, x, n)
%   (or by ControlData.Objective): label is a text, x the 1 x n row of all
%   design values, fixed ones included. sides is a row of K >= 4 side
%   results whose 4th value is the score to minimise; dvals is the 1 x D
%   row of design-dependent values and dsize its length D. Once per
%   generation, and once more at the end, the module calls
%     code = RAve(best, average, side, generation)
%   (or ControlData.Progress) with the best score, the population's average
%   score, the best design's 6th side result and the generation number. It
%   must answer 988 or 989 during the run and 989 at the final call, whose
%   generation number equals the generation count; any other answer ends
%   the call in an error. A ControlData.Progress callback may also answer
%   990: the run then ends after that generation as after its last one
%   (final report in the logs, a final progress call, whose generation
%   number is that generation and which may answer 989 or 990, and the best
%   design written back).
%
%   With ControlData.ScoreOnly true the objective is called as
%     score = f(x)
%   with x shaped like UserData.inXval (integer variables whole), and must
%   answer one real number; anything else ends the call with the error
%   zorvex:badObjectiveAnswer, which names the objective and its answer.
%   The module then builds the rest itself: the side results
%   [0 0 0 score 0 0] and, as design-dependent values, every searched
%   variable scaled to its limits, (x - inXmin) / (inXmax - inXmin) (0 when
%   the limits are equal), in the order of x. inDsize must be the number of
%   searched variables. A NaN or infinite score counts as Inf: worse than
%   every finite score, and equal to any other such score (so that a child
%   still replaces such a member on a tie).
%
%   Constraints. ControlData.Constraints may hold, for the 1 x N row x of
%   all design values as the objective receives it:
%     A, b      linear inequalities A*x' <= b: A is M x N, b has M values.
%     Aeq, beq  linear equalities Aeq*x' = beq, in the same way.
%     Nonlcon   function handle [c, ceq] = Nonlcon(x): c <= 0 and ceq = 0
%               asked of every value of c and ceq (arrays of any shape and
%               numeric class, either may be empty).
%     Tolerance real >= 0, 1e-3 without the field.
%   The module measures every design, right after its objective call, by
%   its violation: the sum over the residuals r (A*x' - b, |Aeq*x' - beq|,
%   c and |ceq|) of max(0, r - Tolerance). A design is feasible when its
%   violation is 0; a NaN residual makes the violation NaN. Designs rank
%   feasibility first everywhere in the search: a design with a NaN score
%   or violation ranks last; a feasible design beats an infeasible one;
%   feasible designs rank by score, infeasible ones by violation (the
%   smaller first) and then by score. Genome, Result and the logs' best
%   design are the best by this ranking: the best feasible design found,
%   else the least infeasible one. A ControlData.Progress callback then
%   receives a fifth input, the violation of the generation's best design
%   (RAve keeps its four), and each line of the FinalPopulation file ends
%   with the design's violation after its score, the lines in the order of
%   the ranking. A wrong size, a matrix that is not real, a NaN or Inf in A
%   or Aeq, a NaN in b or beq, a b without A, a negative Tolerance, a
%   Nonlcon that is not a function handle or a field of another name ends
%   the call before the run writes anything (zorvex:badControlData). An
%   error inside Nonlcon ends the call as one inside the objective does; an
%   answer that is not two arrays of real numbers ends it with
%   zorvex:badConstraintAnswer.
%
%   Batches. With ControlData.Batch true (and ScoreOnly true) the objective
%   is called as
%     scores = f(X)
%   X is an m x n matrix, one design a row, each row the n values that the
%   score-only objective receives as x; f answers m real scores, a column
%   (a row of m is taken too). Any other answer ends the call with
%   zorvex:badBatchAnswer, which names the sizes. The initial population is
%   one batch, and so is every generation: its N children (N the population
%   size) are all made first, by the same draws in the same order as one
%   by one, but from the parents of the population as it stands at the
%   start of the generation; one call scores them, then each child in turn
%   takes the place of its nearest member when at least as good, against
%   the population as the children before it left it. The objective is thus
%   called once per generation and once for the initial population, with
%   the same number of designs as one design per call would score; the
%   search differs from one design per call only in that the children of a
%   generation do not mate with one another. With Constraints, Nonlcon is
%   called once per batch too, [C, CEQ] = Nonlcon(X): row i of C and of CEQ
%   (m x p and m x q, either may be empty) are design i's residuals; an
%   answer of another number of rows ends the call with
%   zorvex:badConstraintAnswer. Progress calls, logs and statistics are as
%   without batches, once per generation.
%
%   Outputs.
%     Genome    UserData with inXval holding the best design.
%     Result    the best design's side results, its 5th value replaced by
%               the final population's average score.
%     FOpt      the length of Result.
%
%   Logs written to the current folder (or ControlData.LogDir):
%   BestIndOfGen.log (variables, best design of every generation,
%   statistics), population.txt, popinit.dat, one log per blend crossover
%   and, when settings.txt asks for it, the scores file.
%
%   Example: minimise (u - 1)^2 + (k - 3)^2 over a real u in [-5, 5] and an
%   integer k in [0, 10], with a third variable fixed at 2.
%     obj = @(label, x, n) deal([0 0 0 (x(2)-1)^2 + (x(3)-3)^2 0 0], ...
%                               x(2:3), 2);
%     UserData = struct('inXsize', 3, 'inXopt', [0.1 0.9 1.0], ...
%                       'inXval', [2 0 0], 'inXmin', [2 -5 0], ...
%                       'inXmax', [2 5 10], 'inXwei', [1 1 1], ...
%                       'inDsize', 2, 'inDwei', [1 1]);
%     Parameters = struct('BCOname', 'Int', 'BCOBmut', 0.09, ...
%                         'BCOIdep', 0.99, 'BCORdep', 0.49, ...
%                         'inN_POP', 30, 'inN_GEN', 50, ...
%                         'inP_MUT', 0.1, 'inP_CRO', 0.9);
%     ControlData = struct('PTrace', 0, 'PnPlot', 10, 'Objective', obj, ...
%                          'Progress', @(b, a, s, g) 988 + (g >= 50), ...
%                          'Seed', 1);
%     [Genome, Result, FOpt] = zorvex(UserData, Parameters, ControlData);
%     Genome.inXval     % close to [2 1 3]
%     Result(4)         % its score
%
%   Errors. Every error the module raises has an identifier, so that a
%   caller can catch it by kind (err.identifier in a catch block):
%     zorvex:inputCount, zorvex:outputCount  not three inputs and outputs
%     zorvex:notStructure     an input is not a structure
%     zorvex:badUserData      inXsize or inDsize out of range
%     zorvex:badParameters    inN_POP, inN_GEN or a probability out of range
%     zorvex:badSettings      settings.txt asks for an absurd count
%     zorvex:badSeed          ControlData.Seed is not a valid seed
%     zorvex:badCallback      ControlData.Objective or Progress is not a
%                             function handle or a function name
%     zorvex:badProgressAnswer  RAve (or Progress) answered another code
%     zorvex:badObjectiveAnswer a score-only objective answered something
%                             else than one real number
%     zorvex:badBatchAnswer   a batch objective answered something else
%                             than one real score per design
%     zorvex:badConstraintAnswer  Nonlcon answered something else than
%                             two arrays of real numbers (in a batch: one
%                             row per design)
%     zorvex:badControlData   ControlData.ScoreOnly, Batch or Logs is not
%                             true or false, Batch without ScoreOnly, or a
%                             field of Constraints or Stop is wrong
%     zorvex:badLogDir        ControlData.LogDir is not an existing folder
%     zorvex:logFile          a log cannot be opened for writing
%     zorvex:outOfMemory      the run could not get the memory it needs
%     zorvex:negativeIndex    the engine was asked for a negative gene index
%   An error raised inside the objective, the progress callback or Nonlcon
%   ends the call with that error, its own identifier included.
%
%   The module keeps its settings, trace level and random stream while it
%   stays loaded; CLEAR ZORVEX resets them.
%
%   This file only documents the compiled module: keep it in the same folder
%   as zorvex.mex (the build copies it there), where the MEX file runs and
%   this file supplies its help text.
%
%   See also zorvex_minimize.

error('zorvex:notBuilt', ['zorvex: the compiled module was not found ahead ' ...
      'of this help file; build it (cmake --build build) and put the build ' ...
      'folder on the path before %s'], fileparts(mfilename('fullpath')));
end
