function [user, stop] = call_user_functions(opts, user, flag)
%CALL_USER_FUNCTIONS  The OutputFcn functions, then the PlotFcn ones.
%   [USER, STOP] = CALL_USER_FUNCTIONS(OPTS, USER, FLAG) calls each as
%   STATE = F(OPTS, USER, FLAG); any of them may stop the search by
%   setting StopFlag to a non-empty text, which STOP then tells. A
%   function written without an output (a plot function often is) is
%   called without one.

stop = false;
functions = [opts.OutputFcn, opts.PlotFcn];
for k = 1:numel(functions)
  answer = [];
  if answers_nothing(functions{k})
    functions{k}(opts, user, flag);
  else
    answer = functions{k}(opts, user, flag);
  end
  if isstruct(answer) && isfield(answer, 'StopFlag')
    user.StopFlag = answer.StopFlag;
  end
  stop = stop || ~isempty(user.StopFlag);
end
end

% Asked by the function's name: asking the handle itself binds it in
% Octave, after which it no longer equals a new handle to the same function.
% An anonymous function answers what its expression gives.
function yes = answers_nothing(f)
yes = false;
name = func2str(f);
if name(1) == '@'
  return;
end
try
  yes = nargout(name) == 0;
catch %#ok<CTCH>
  % Octave cannot tell for some functions (built-in ones, subfunctions of
  % the caller's file); they answer.
end
end
