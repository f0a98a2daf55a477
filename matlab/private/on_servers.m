function outcomes = on_servers(servers, entry, jobs, stopped_id, what)
%ON_SERVERS  The results of jobs run by zorvex_worker on pserver connections.
%   OUTCOMES = ON_SERVERS(SERVERS, ENTRY, JOBS, STOPPED_ID, WHAT) runs
%   zorvex_worker(ENTRY, JOBS{K}, true) for every job over the connections
%   SERVERS (netcellfun) and returns their outcomes, shaped as JOBS. A
%   transfer that breaks off ends the call with the error STOPPED_ID,
%   whose message says that WHAT (for example 'the restarts on the
%   servers') stopped before the end.

entries = repmat({entry}, size(jobs));
flags = repmat({true}, size(jobs));
stopped = [];
try
  evalc(['outcomes = netcellfun(servers, @zorvex_worker, entries, jobs, ', ...
         'flags, ''UniformOutput'', false);']);
catch stopped
end
if ~isempty(stopped)
  error(stopped_id, ...
        'zorvex_minimize: %s stopped before the end (%s); connect again with pconnect', ...
        what, stopped.message);
end
end
