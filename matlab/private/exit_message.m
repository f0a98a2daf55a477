function message = exit_message(exitflag, budget)
%EXIT_MESSAGE  The message that tells why a search or a call ended, by its EXITFLAG.
%   MESSAGE = EXIT_MESSAGE(EXITFLAG, BUDGET): BUDGET (default '') tells,
%   for EXITFLAG 0, what bounded the call: 'evaluations' when
%   MaxFunctionEvaluations alone did, 'both' when MaxGenerations may have
%   too; otherwise it was MaxGenerations.

if nargin < 2
  budget = '';
end
switch exitflag
  case 1
    message = ['Optimization terminated: average change in the best ', ...
               'score less than options.FunctionTolerance.'];
  case 5
    message = 'Optimization terminated: minimum fitness limit reached.';
  case -1
    message = 'Optimization terminated by an output or plot function.';
  case -5
    message = 'Optimization terminated: time limit exceeded.';
  case -2
    message = 'Optimization terminated: no feasible point found.';
  otherwise
    switch budget
      case 'evaluations'
        message = ['Optimization terminated: maximum number of function ', ...
                   'evaluations reached.'];
      case 'both'
        message = ['Optimization terminated: maximum number of generations ', ...
                   'or function evaluations reached.'];
      otherwise
        message = ['Optimization terminated: maximum number of generations ', ...
                   'exceeded.'];
    end
end
end
