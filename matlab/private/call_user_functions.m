function [user, stop] = call_user_functions(opts, user, flag)
%CALL_USER_FUNCTIONS  The OutputFcn functions, then the PlotFcn ones.
%   [USER, STOP] = CALL_USER_FUNCTIONS(OPTS, USER, FLAG) calls each as
%   STATE = F(OPTS, USER, FLAG); any of them may stop the search by
%   setting StopFlag to a non-empty text, which STOP then tells.

stop = false;
functions = [opts.OutputFcn, opts.PlotFcn];
for k = 1:numel(functions)
  answer = functions{k}(opts, user, flag);
  if isstruct(answer) && isfield(answer, 'StopFlag')
    user.StopFlag = answer.StopFlag;
  end
  stop = stop || ~isempty(user.StopFlag);
end
end
