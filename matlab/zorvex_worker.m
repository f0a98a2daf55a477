function out = zorvex_worker(entry, job, in_worker)
%ZORVEX_WORKER  Run one restart of zorvex_minimize in a worker process.
%   OUT = ZORVEX_WORKER(ENTRY, JOB, IN_WORKER) calls FEVAL(ENTRY, JOB) and
%   returns {true, RESULT}, or {false, MESSAGE, IDENTIFIER} when the call
%   raised an error, so that the error reaches the process that sent the
%   job with its own message and identifier.
%
%   zorvex_minimize sends its restarts to other Octave processes
%   (parcellfun, netcellfun of the Octave package parallel) through this
%   function; it is public only because those processes must find it on
%   their path. It is not meant to be called directly, and runs in Octave
%   only, as that package does.
%
%   With IN_WORKER true, an interrupt (Ctrl-C reaches every process of
%   the terminal) ends the worker process at once and quietly: the process
%   that sent the job then stops all its workers and reports the stop
%   itself. Never pass true in an interactive session: it would end it.

if nargin ~= 3 || ~ischar(entry) || ~(islogical(in_worker) && isscalar(in_worker))
  error('zorvex_worker:badInput', ...
        'zorvex_worker: expected a function name, a job and a logical flag');
end
finished = false;
unwind_protect
  try
    out = {true, feval(entry, job)};
  catch err
    out = {false, err.message, err.identifier};
  end
  finished = true;
unwind_protect_cleanup
  % Only an interrupt gets here unfinished; leaving through Octave's own
  % exit would print the interrupt's internals from every worker.
  if ~finished && in_worker
    __internal_exit__(1);
  end
end_unwind_protect
end
