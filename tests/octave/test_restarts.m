## Restarts run one after another, in parallel processes (parcellfun) and on
## a server of the package parallel reached over 127.0.0.1 (netcellfun): the
## same jobs give the same results in the jobs' order, a job's error comes
## back with its own message and identifier, handles that cannot travel are
## refused up front, and Ctrl-C leaves neither workers nor messages behind.

%!function runs = restarts (jobs, varargin)
%!  ## run_restarts is private to the front end: reach it from its folder.
%!  here = pwd ();
%!  cd (fullfile (fileparts (which ("zorvex_minimize")), "private"));
%!  unwind_protect
%!    runs = run_restarts (varargin{1}, jobs, varargin{2});
%!  unwind_protect_cleanup
%!    cd (here);
%!  end_unwind_protect
%!endfunction

%!function jobs = test_jobs (n, generations)
%!  centre = [0.3 1];
%!  jobs = cell (1, n);
%!  for k = 1:n
%!    jobs{k} = struct ("label", k, "seed", 10 + k, "generations", generations,
%!                      "objective", @(x) sum ((x - centre) .^ 2) + k);
%!  endfor
%!endfunction

%!function ids = workers_of (pid)
%!  [~, out] = system (sprintf ("pgrep -P %d -f [_]_rfeval_slave__", pid));
%!  ids = str2num (out);
%!endfunction

%!function without = drop_pid (runs)
%!  without = cellfun (@(r) rmfield (r, "pid"), runs, "UniformOutput", false);
%!endfunction

%!function write_file (name, text)
%!  fid = fopen (name, "w");
%!  fputs (fid, text);
%!  fclose (fid);
%!endfunction

%!shared serial
%! serial = restarts (test_jobs (3, 20), "zorvex_test_job", struct ("mode", "serial"));

%!test
%! ## Each job ran a real search of its own objective, in this process.
%! assert (size (serial), [1 3]);
%! assert (cellfun (@(r) r.label, serial), 1:3);
%! assert (cellfun (@(r) r.fval, serial), 1:3, 0.01);
%! assert (cellfun (@(r) r.pid, serial), repmat (getpid (), 1, 3));
%! assert (restarts ({}, "zorvex_test_job", struct ("mode", "parallel")), {});

%!test
%! ## In worker processes: equal results in the jobs' order and shape, and
%! ## no worker left behind.
%! jobs = test_jobs (3, 20);
%! runs = restarts (jobs, "zorvex_test_job", struct ("mode", "parallel"));
%! assert (drop_pid (runs), drop_pid (serial));
%! assert (all (cellfun (@(r) r.pid, runs) != getpid ()));
%! assert (workers_of (getpid ()), []);
%! runs = restarts (reshape (jobs([3 1 2 3]), 2, 2), "zorvex_test_job",
%!                  struct ("mode", "parallel"));
%! assert (size (runs), [2 2]);
%! assert (cellfun (@(r) r.label, runs), [3 2; 1 3]);

%!test
%! ## A failed job raises its own error (the first in the jobs' order) after
%! ## the others ran; here as in a worker.
%! jobs = test_jobs (4, 5);
%! jobs{3}.fail = {"test:third", "third job failed at %d", 3};
%! jobs{2}.fail = {"second job failed"};
%! for mode = {"serial", "parallel"}
%!   try
%!     restarts (jobs, "zorvex_test_job", struct ("mode", mode{1}));
%!     error ("test:noError", "no error in mode %s", mode{1});
%!   catch err
%!     assert ({err.identifier, err.message}, {"", "second job failed"}, mode{1});
%!   end_try_catch
%!   jobs{2} = rmfield (jobs{2}, "fail");
%!   try
%!     restarts (jobs, "zorvex_test_job", struct ("mode", mode{1}));
%!   catch err
%!     assert ({err.identifier, err.message},
%!             {"test:third", "third job failed at 3"}, mode{1});
%!   end_try_catch
%!   jobs{2}.fail = {"second job failed"};
%! endfor
%! assert (workers_of (getpid ()), []);

%!test
%! ## A worker that dies ends the call with an error of ours; the others are
%! ## stopped and the next call starts afresh.
%! jobs = test_jobs (3, 5);
%! jobs{2}.crash = true;
%! try
%!   restarts (jobs, "zorvex_test_job", struct ("mode", "parallel"));
%!   error ("test:noError", "no error");
%! catch err
%!   assert (err.identifier, "zorvex_minimize:restartsStopped");
%! end_try_catch
%! assert (workers_of (getpid ()), []);
%! jobs{2} = rmfield (jobs{2}, "crash");
%! runs = restarts (jobs, "zorvex_test_job", struct ("mode", "parallel"));
%! assert (cellfun (@(r) r.label, runs), 1:3);

%!test
%! ## Bad requests name themselves.
%! jobs = test_jobs (1, 5);
%! cases = {
%!   {jobs, 42, struct("mode", "serial")},              "zorvex_minimize:badEntry"
%!   {jobs, "no entry", struct("mode", "serial")},      "zorvex_minimize:badEntry"
%!   {jobs{1}, "zorvex_test_job", struct("mode", "serial")}, "zorvex_minimize:badJobs"
%!   {jobs, "zorvex_test_job", struct("mode", "fast")},  "zorvex_minimize:badRestartMode"
%!   {jobs, "zorvex_test_job", "parallel"},              "zorvex_minimize:badRestartMode"
%!   {jobs, "zorvex_test_job", struct("mode", "cluster")}, "zorvex_minimize:badConnection"
%!   {jobs, "zorvex_test_job", struct("mode", "cluster", "connection", 1)}, "zorvex_minimize:badConnection"
%! };
%! for k = 1:rows (cases)
%!   args = cases{k, 1};
%!   try
%!     restarts (args{:});
%!     error ("test:noError", "case %d raised no error", k);
%!   catch err
%!     assert (err.identifier, cases{k, 2}, sprintf ("case %d", k));
%!   end_try_catch
%! endfor

%!function y = typed_here (x)
%!  y = sum (x .^ 2);
%!endfunction

%!test
%! ## A function typed at the command line (as %!function is) exists in this
%! ## process only: refused before any worker starts, even when hidden in
%! ## an anonymous function's variables. A subfunction's handle carries its
%! ## file and loads in a local worker.
%! jobs = test_jobs (2, 5);
%! here = @typed_here;
%! jobs{2}.objective = @(x) here (x);
%! try
%!   restarts (jobs, "zorvex_test_job", struct ("mode", "parallel"));
%!   error ("test:noError", "no error");
%! catch err
%!   assert (err.identifier, "zorvex_minimize:handleCannotTravel");
%!   assert (! isempty (strfind (err.message, "typed_here")), err.message);
%! end_try_catch
%! dir = zorvex_test_scratch ();
%! unwind_protect
%!   write_file (fullfile (dir, "test_sub_objective.m"), [
%!     "function f = test_sub_objective ()\n", ...
%!     "  f = @sub;\n", ...
%!     "endfunction\n", ...
%!     "function y = sub (x)\n", ...
%!     "  y = sum ((x - [0.3 1]) .^ 2) + 7;\n", ...
%!     "endfunction\n"]);
%!   addpath (dir);
%!   jobs{2}.objective = test_sub_objective ();
%!   runs = restarts (jobs, "zorvex_test_job", struct ("mode", "parallel"));
%!   assert (runs{2}.fval, 7, 0.01);
%! unwind_protect_cleanup
%!   rmpath (dir);
%!   zorvex_test_remove (dir);
%! end_unwind_protect

%!test
%! ## Ctrl-C in a session that reads its commands from a pipe, sent to the
%! ## Octave process alone (as the GUI does) and, as a terminal does, to its
%! ## whole process group, while the workers are deep in long searches: the
%! ## call ends as an interrupt (neither its end nor a catch block runs), no
%! ## worker is left, and the next call runs; nothing else is printed.
%! matlab = fileparts (which ("zorvex_minimize"));
%! paths = {matlab, fullfile(matlab, "private"), fileparts(which ("zorvex")), ...
%!          fileparts(which ("zorvex_test_job"))};
%! dir = zorvex_test_scratch ();
%! here = pwd ();
%! unwind_protect
%!   cd (dir);
%!   for target = {"process", "group"}
%!     if (strcmp (target{1}, "group"))
%!       whom = "[~, pg] = system (sprintf ('ps -o pgid= -p %d', getpid ())); whom = -str2double (pg);\n";
%!     else
%!       whom = "whom = getpid ();\n";
%!     endif
%!     write_file ("session.txt", [
%!       sprintf("addpath ('%s');\n", paths{:}), ...
%!       "pkg load parallel\n", ...
%!       "c = [0.3 1];\n", ...
%!       "job = struct ('label', 1, 'seed', 3, 'generations', 5e5, 'objective', @(x) sum ((x - c) .^ 2));\n", ...
%!       whom, ...
%!       "system (sprintf ('(sleep 3; /bin/kill -INT -- %d) > /dev/null 2>&1 &', whom));\n", ...
%!       "try\n", ...
%!       "  run_restarts ('zorvex_test_job', {job, job}, struct ('mode', 'parallel'));\n", ...
%!       "  disp ('the interrupted call ended normally');\n", ...
%!       "catch err\n", ...
%!       "  printf ('the interrupted call raised %s\\n', err.message);\n", ...
%!       "end_try_catch\n", ...
%!       "[~, left] = system (sprintf ('pgrep -P %d -f [_]_rfeval_slave__', getpid ()));\n", ...
%!       "printf ('workers left: [%s]\\n', strtrim (left));\n", ...
%!       "job.generations = 5;\n", ...
%!       "runs = run_restarts ('zorvex_test_job', {job, job}, struct ('mode', 'parallel'));\n", ...
%!       "printf ('next call: %d runs\\n', numel (runs));\n"]);
%!     octave = fullfile (OCTAVE_HOME (), "bin", "octave-cli");
%!     [status, out] = system (sprintf ("timeout -s KILL 150 setsid \"%s\" --norc --quiet --no-history --no-window-system < session.txt 2>&1", octave));
%!     expected = sprintf (["workers left: []\n", ...
%!                          "next call: 2 runs\n"]);
%!     assert (out, expected, target{1});
%!   endfor
%! unwind_protect_cleanup
%!   cd (here);
%!   zorvex_test_remove (dir);
%! end_unwind_protect

%!function binary = server_binary ()
%!  pkg load parallel
%!  binary = fullfile (fileparts (which ("pserver")), "bin", "octave-pserver");
%!  if (! exist (binary, "file"))
%!    binary = "/usr/libexec/octave-pserver";
%!  endif
%!  if (! exist (binary, "file"))
%!    binary = "";
%!  endif
%!endfunction

%!function paths = server_copy (root)
%!  ## The server's user (nobody, when the test runs as root) may not be able
%!  ## to read the checkout, e.g. in a home folder of mode 0700: it gets a
%!  ## readable copy of the front end, the built module and the fixtures.
%!  ## Whole folders are copied, so that files can come and go in them.
%!  [ok, msg] = mkdir (root);
%!  assert (ok, "cannot make %s: %s", root, msg);
%!  build = fileparts (which ("zorvex"));
%!  from = {fileparts(which ("zorvex_minimize")), fileparts(which ("zorvex_test_job")), ...
%!          fullfile(build, "zorvex.mex"), fullfile(build, "zorvex.m")};
%!  to = {"matlab", "fixtures", "build", "build"};
%!  mkdir (fullfile (root, "build"));
%!  for k = 1:numel (from)
%!    [ok, msg] = copyfile (from{k}, fullfile (root, to{k}));
%!    assert (ok, "cannot copy %s: %s", from{k}, msg);
%!  endfor
%!  [status, out] = system (sprintf ("chmod -R u+rwX,go+rX '%s'", root));
%!  assert (status, 0, out);
%!  paths = fullfile (root, {"matlab", "build", "fixtures"});
%!endfunction

%!testif ; ! isempty (server_binary ())
%! ## A server of the package on this machine, reached at 127.0.0.1. The
%! ## package allows one server per machine (it keeps its process id in
%! ## /tmp/.octave-HOST.pid), and pconnect always uses the ports 12502 and
%! ## 12501, so these are the server's too; it runs its jobs in parallel
%! ## processes of its own. The server refuses to run as root: as root, the
%! ## test starts it as nobody, in and from a copy of what it needs.
%! pid_file = sprintf ("/tmp/.octave-%s.pid", gethostname ());
%! assert (! exist (pid_file, "file"), "a server of the package runs already: %s", pid_file);
%! as = "";
%! if (getuid () == 0)
%!   as = "setpriv --reuid=nobody --regid=nogroup --clear-groups ";
%! endif
%! octave = fullfile (OCTAVE_HOME (), "bin", "octave-cli");
%! root = tempname ("/tmp", "zorvex-server-");
%! pid = [];
%! conn = [];
%! unwind_protect
%!   paths = server_copy (root);
%!   [status, out] = system (sprintf ("cd '%s' && %senv HOME=/tmp TMPDIR=/tmp OCTAVE_PATH='%s' '%s' --octave-binary='%s' --no-auth 2>&1",
%!                                    root, as, strjoin (paths, pathsep ()), server_binary (), octave));
%!   assert (status, 0, out);
%!   for wait = 1:50
%!     if (exist (pid_file, "file"))
%!       pid = str2double (fileread (pid_file));
%!       break;
%!     endif
%!     pause (0.1);
%!   endfor
%!   assert (! isempty (pid) && ! isnan (pid), "the server did not start");
%!   ## Stops the server even if this process dies first.
%!   system (sprintf ("(sleep 120; [ \"$(cat /proc/%d/comm 2>/dev/null)\" = octave-pserver ] && kill %d) > /dev/null 2>&1 &",
%!                    pid, pid));
%!   conn = pconnect ({"127.0.0.1"}, struct ("use_tls", false));
%!   cluster = struct ("mode", "cluster", "connection", conn);
%!   runs = restarts (test_jobs (3, 20), "zorvex_test_job", cluster);
%!   assert (drop_pid (runs), drop_pid (serial));
%!   assert (all (cellfun (@(r) r.pid, runs) != getpid ()));
%!   jobs = test_jobs (3, 5);
%!   jobs{2}.fail = {"test:second", "second job failed"};
%!   try
%!     restarts (jobs, "zorvex_test_job", cluster);
%!     error ("test:noError", "no error");
%!   catch err
%!     assert ({err.identifier, err.message}, {"test:second", "second job failed"});
%!   end_try_catch
%!   try
%!     restarts (jobs, "zorvex_test_absent", cluster);
%!     error ("test:noError", "no error");
%!   catch err
%!     assert (err.identifier, "zorvex_minimize:notOnServer");
%!     assert (! isempty (strfind (err.message, "zorvex_test_absent")), err.message);
%!   end_try_catch
%!   ## A subfunction's handle names a file of this machine: refused.
%!   jobs{2} = rmfield (jobs{2}, "fail");
%!   dir = zorvex_test_scratch ();
%!   write_file (fullfile (dir, "test_sub_objective.m"), [
%!     "function f = test_sub_objective ()\n  f = @sub;\nendfunction\n", ...
%!     "function y = sub (x)\n  y = sum (x .^ 2);\nendfunction\n"]);
%!   addpath (dir);
%!   jobs{2}.objective = test_sub_objective ();
%!   rmpath (dir);
%!   zorvex_test_remove (dir);
%!   try
%!     restarts (jobs, "zorvex_test_job", cluster);
%!     error ("test:noError", "no error");
%!   catch err
%!     assert (err.identifier, "zorvex_minimize:handleCannotTravel");
%!     assert (! isempty (strfind (err.message, "test_sub_objective.m")), err.message);
%!   end_try_catch
%!   ## The connection still works after the errors.
%!   runs = restarts (test_jobs (2, 20), "zorvex_test_job", cluster);
%!   assert (drop_pid (runs), drop_pid (serial(1:2)));
%! unwind_protect_cleanup
%!   if (! isempty (conn))
%!     sclose (conn);
%!   endif
%!   if (! isempty (pid) && ! isnan (pid))
%!     kill (pid, 15);
%!   endif
%!   zorvex_test_remove (root);
%! end_unwind_protect
