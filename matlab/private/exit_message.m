function message = exit_message(exitflag)
%EXIT_MESSAGE  The message that tells why a search ended, by its EXITFLAG.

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
  otherwise
    message = ['Optimization terminated: maximum number of generations ', ...
               'exceeded.'];
end
end
