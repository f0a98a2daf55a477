function [outcomes, stopped] = collect_marked(n, arguments_of, mark, nap)
%COLLECT_MARKED  The results of N jobs sent to the local workers of the package parallel.
%   [OUTCOMES, STOPPED] = COLLECT_MARKED(N, ARGUMENTS_OF, MARK, NAP) sends
%   the jobs 1 to N, ARGUMENTS_OF(K) the cell of job K's arguments, to the
%   workers that the caller made ready, and returns their results in a 1 x
%   N cell. It is parcellfun's own loop, except that it waits for a result
%   where Ctrl-C reaches it: parcellfun waits inside the package, which
%   notices an interrupt only when a worker answers, possibly at the end of
%   a long job. Each worker marks job K as started and done in the files
%   MARK(K) with '.run' and '.done' appended (see zorvex_worker), and the
%   loop sleeps NAP seconds while no job is done and no worker has died.
%   STOPPED is true when a worker ended before its result came back.

outcomes = cell(1, n);
stopped = false;
sent = 0;
received = 0;
waiting = false(1, n);
while received < n
  while sent < n && feval('__parcellfun_send_next_args__', sent + 1, ...
                          arguments_of(sent + 1))
    sent = sent + 1;
    waiting(sent) = true;
  end
  if ~any_done(mark, find(waiting))
    pause(nap);
    continue;
  end
  try
    % evalc keeps the package's messages about a lost worker off the screen.
    evalc('[k, result] = feval(''__parcellfun_get_next_result__'');');
  catch %#ok<CTCH>
    stopped = true;
    return;
  end
  outcomes(k) = result;
  waiting(k) = false;
  delete([mark(k) '.done']);
  delete([mark(k) '.run']);
  received = received + 1;
end
end

% Whether a result is there to collect, or a worker died: both end the
% wait. Workers are this process's children, so a dead one stays a zombie
% until waited for: a signal to it would still succeed.
function yes = any_done(mark, ks)
yes = false;
for k = ks
  run_file = [mark(k) '.run'];
  if exist([mark(k) '.done'], 'file') == 2
    yes = true;
  elseif exist(run_file, 'file') == 2
    pid = str2double(fileread(run_file));
    yes = ~isnan(pid) && waitpid(pid, WNOHANG()) ~= 0;
  end
  if yes
    return;
  end
end
end
