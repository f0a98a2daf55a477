function out = zorvex_worker(entry, job, in_worker, mark)
%ZORVEX_WORKER  Run one lane of zorvex_minimize in a worker process.
%   OUT = ZORVEX_WORKER(ENTRY, JOB, IN_WORKER) calls FEVAL(ENTRY, JOB) and
%   returns {true, RESULT}, or {false, MESSAGE, IDENTIFIER} when the call
%   raised an error, so that the error reaches the process that sent the
%   job with its own message and identifier. ENTRY may name a private
%   function of the front end: zorvex_minimize's lanes of searches run
%   through run_lane in matlab/private, which this file, beside that
%   folder, can call.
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
%
%   MARK, when given and not empty, is a file name without extension: the
%   worker writes its process id to MARK.run when it starts and makes
%   MARK.done when the job is over, so that the sending process can wait
%   for results without blocking, and notice a worker that died.

if nargin < 4
  mark = '';
end
if nargin < 3 || ~ischar(entry) || ~(islogical(in_worker) && isscalar(in_worker)) ...
    || ~ischar(mark)
  error('zorvex_worker:badInput', ...
        'zorvex_worker: expected a function name, a job, a logical flag and a file name');
end
if ~isempty(mark)
  write_mark([mark '.run'], sprintf('%d', getpid()));
end
finished = false;
unwind_protect
  try
    out = {true, feval(entry, job)};
  catch err
    out = {false, err.message, err.identifier};
  end
  finished = true;
  if ~isempty(mark)
    write_mark([mark '.done'], '');
  end
unwind_protect_cleanup
  % Only an interrupt gets here unfinished; leaving through Octave's own
  % exit would print the interrupt's internals from every worker.
  if ~finished && in_worker
    __internal_exit__(1);
  end
end_unwind_protect
end

function write_mark(name, text)
fid = fopen(name, 'w');
if fid >= 0
  fputs(fid, text);
  fclose(fid);
end
end
