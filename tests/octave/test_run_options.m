## The optional ControlData fields that change how a run talks to its
## callbacks and where it keeps its files, through the real module:
## ScoreOnly (the objective answers a score alone), LogDir (the folder of
## every file) and the stop code of a Progress callback.

%!function [u, p, c] = inputs ()
%!  ## Two searched variables (a real and an integer) between two fixed ones.
%!  u = struct ('inXsize', 4, 'inXopt', [0.1 0.9 1.0 0.0], ...
%!              'inXval', [2.5 0 0 7], 'inXmin', [0 -3 -2 0], ...
%!              'inXmax', [0 3 5 0], 'inXwei', [1 1 1 1], ...
%!              'inDsize', 2, 'inDwei', [1 1]);
%!  p = struct ('BCOname', 'Real', 'BCOBmut', 0.09, 'BCOIdep', 0.99, ...
%!              'BCORdep', 0.49, 'inN_POP', 6, 'inN_GEN', 5, ...
%!              'inP_MUT', 0.1, 'inP_CRO', 0.9);
%!  c = struct ('PTrace', 0, 'PnPlot', 1, 'Seed', 3);
%!endfunction

%!function f = bowl (x)
%!  f = sum ((x(:)' - [2.5 1 3 7]) .^ 2);
%!endfunction

%!## The same objective in the three-output form, answering what the
%!## score-only form builds: the score 4th of six side results, the searched
%!## variables scaled to their limits.
%!function [sides, dvals, dsize] = bowl_full (label, x, n)
%!  sides = [0 0 0 bowl(x) 0 0];
%!  dvals = [(x(2) + 3) / 6, (x(3) + 2) / 7];
%!  dsize = 2;
%!endfunction

%!function [g, r, msg, id] = attempt (u, p, c)
%!  g = []; r = []; msg = ''; id = '';
%!  try
%!    evalc ('[g, r, f] = zorvex (u, p, c);');
%!  catch err
%!    msg = err.message;
%!    id = err.identifier;
%!  end_try_catch
%!endfunction

%!## What a run leaves in folder: outputs and logs. popinit.dat shows the
%!## address of the stream each genome was written to, which says nothing of
%!## the run.
%!function s = run_record (u, p, c, folder)
%!  [s.g, s.r, msg] = attempt (u, p, c);
%!  assert (msg, '');
%!  s.best = fileread (fullfile (folder, 'BestIndOfGen.log'));
%!  s.pop = fileread (fullfile (folder, 'population.txt'));
%!  s.init = regexprep (fileread (fullfile (folder, 'popinit.dat')), ...
%!                      '(MixedGenome::write\(ostream & os\) = )[^\n]*', '$1<stream>');
%!endfunction

%!## Three design-dependent values, the last one NaN for some designs (a
%!## member that is far from every other).
%!function [sides, dvals, dsize] = bowl_three (label, x, n)
%!  sides = [0 0 0 bowl(x) 0 0];
%!  dvals = [x(2), x(3) ^ 2, x(2) * x(3)];
%!  if (x(3) > 3)
%!    dvals(3) = NaN;
%!  endif
%!  dsize = 3;
%!endfunction

%!function check_next_call_works ()
%!  [u, p, c] = inputs ();
%!  c.Objective = @bowl;
%!  c.ScoreOnly = true;
%!  [g, r, msg] = attempt (u, p, c);
%!  assert (msg, '');
%!  assert (numel (r), 6);
%!endfunction

%!function v = ifelse_score (condition, yes, no)
%!  if (condition)
%!    v = yes;
%!  else
%!    v = no;
%!  endif
%!endfunction

%!function f = bowl_noting_folder (x)
%!  global RUN_OPTIONS_TEST
%!  RUN_OPTIONS_TEST{end+1} = pwd ();
%!  f = bowl (x);
%!endfunction

%!function names = dir_names (folder)
%!  listing = dir (folder);
%!  names = setdiff ({listing.name}, {'.', '..'});
%!endfunction

%!function code = stop_at_two (best, average, side, generation)
%!  global RUN_OPTIONS_TEST
%!  RUN_OPTIONS_TEST(end+1, :) = [best, average, side, generation];
%!  code = 988;
%!  if (generation >= 2)
%!    code = 990;
%!  endif
%!endfunction


%!test
%! ## The score-only form searches draw for draw as the three-output form
%! ## that answers the same score and the same scaled design values.
%! here = pwd ();
%! dir = zorvex_test_scratch ();
%! unwind_protect
%!   cd (dir);
%!   [u, p, c] = inputs ();
%!   c.Objective = @bowl_full;
%!   full = run_record (u, p, c, dir);
%!   c.Objective = @bowl;
%!   c.ScoreOnly = true;
%!   short = run_record (u, p, c, dir);
%!   assert (short.g, full.g);
%!   assert (short.r, full.r);
%!   assert (short.best, full.best);
%!   assert (short.pop, full.pop);
%!   assert (short.init, full.init);
%!   assert (short.r(4), bowl (short.g.inXval));
%!   ## The integer variable arrives whole, the fixed ones as given.
%!   assert (short.g.inXval([1 4]), [2.5 7]);
%!   assert (short.g.inXval(3), round (short.g.inXval(3)));
%!   ## false means the three-output objective.
%!   c.Objective = @bowl_full;
%!   c.ScoreOnly = false;
%!   assert (run_record (u, p, c, dir).best, full.best);
%! unwind_protect_cleanup
%!   cd (here);
%!   zorvex_test_remove (dir);
%! end_unwind_protect

%!test
%! ## The design arrives shaped like inXval, and alone.
%! here = pwd ();
%! dir = zorvex_test_scratch ();
%! unwind_protect
%!   cd (dir);
%!   [u, p, c] = inputs ();
%!   c.ScoreOnly = 1;
%!   u.inXval = u.inXval';
%!   c.Objective = @(x) bowl (x) + 1e3 * (! (iscolumn (x) && numel (x) == 4));
%!   [g, r, msg] = attempt (u, p, c);
%!   assert (msg, '');
%!   assert (r(4) < 1e3);
%!   u.inXval = u.inXval';
%!   c.Objective = @(x) bowl (x) + 1e3 * (! (isrow (x) && numel (x) == 4));
%!   [g, r, msg] = attempt (u, p, c);
%!   assert (r(4) < 1e3);
%! unwind_protect_cleanup
%!   cd (here);
%!   zorvex_test_remove (dir);
%! end_unwind_protect

%!test
%! ## A NaN or infinite score is worse than every finite one: the search
%! ## returns a design with a finite score while it has met one, and Inf
%! ## when it never has.
%! here = pwd ();
%! dir = zorvex_test_scratch ();
%! unwind_protect
%!   cd (dir);
%!   [u, p, c] = inputs ();
%!   c.ScoreOnly = true;
%!   p.inN_GEN = 20;
%!   bad = {NaN, Inf, -Inf};
%!   for k = 1:numel (bad)
%!     c.Objective = @(x) ifelse_score (x(2) > 0, bad{k}, bowl (x));
%!     [g, r, msg] = attempt (u, p, c);
%!     assert (msg, '');
%!     assert (isfinite (r(4)));
%!     assert (g.inXval(2) <= 0);
%!     c.Objective = @(x) bad{k};
%!     [g, r, msg] = attempt (u, p, c);
%!     assert (msg, '');
%!     assert (r(4), Inf);
%!     assert (r(5), Inf);
%!   endfor
%! unwind_protect_cleanup
%!   cd (here);
%!   zorvex_test_remove (dir);
%! end_unwind_protect

%!test
%! ## An answer that is not one real number ends the call with an error
%! ## naming the objective and the answer; the module stays usable.
%! here = pwd ();
%! dir = zorvex_test_scratch ();
%! unwind_protect
%!   cd (dir);
%!   answers = {[1 2], 'a 1x2 double'
%!              [], 'a 0x0 double'
%!              'abc', 'a 1x3 char'
%!              1 + 2i, 'a 1x1 complex double'
%!              {3}, 'a 1x1 cell'
%!              true, 'a 1x1 logical'};
%!   for k = 1:rows (answers)
%!     [u, p, c] = inputs ();
%!     c.ScoreOnly = true;
%!     value = answers{k, 1};
%!     c.Objective = @(x) value;
%!     [g, r, msg, id] = attempt (u, p, c);
%!     assert (id, 'zorvex:badObjectiveAnswer');
%!     assert (! isempty (strfind (msg, '@(x) value')), msg);
%!     assert (! isempty (strfind (msg, answers{k, 2})), msg);
%!     check_next_call_works ();
%!   endfor
%!   ## Whole numbers of other classes are numbers.
%!   [u, p, c] = inputs ();
%!   c.ScoreOnly = true;
%!   c.Objective = @(x) int32 (bowl (x));
%!   [g, r, msg] = attempt (u, p, c);
%!   assert (msg, '');
%!   ## An objective that fails ends the call with its own error.
%!   c.Objective = @(x) error ('my:objective', 'broke');
%!   [g, r, msg, id] = attempt (u, p, c);
%!   assert (id, 'my:objective');
%!   check_next_call_works ();
%! unwind_protect_cleanup
%!   cd (here);
%!   zorvex_test_remove (dir);
%! end_unwind_protect

%!test
%! ## Wrong values of the new fields, each refused with the field's name and
%! ## what it held, before anything is written.
%! here = pwd ();
%! dir = zorvex_test_scratch ();
%! unwind_protect
%!   cd (dir);
%!   cases = {
%!     'ScoreOnly text', 'ScoreOnly', 'yes', 'zorvex:badControlData', 'ControlData.ScoreOnly must be true or false (read a 1x3 char)'
%!     'ScoreOnly 2', 'ScoreOnly', 2, 'zorvex:badControlData', 'ControlData.ScoreOnly must be true or false (read a 1x1 double)'
%!     'ScoreOnly vector', 'ScoreOnly', [1 1], 'zorvex:badControlData', '(read a 1x2 double)'
%!     'ScoreOnly NaN', 'ScoreOnly', NaN, 'zorvex:badControlData', 'ScoreOnly'
%!     'BatchDistances text', 'BatchDistances', 'no', 'zorvex:badControlData', 'ControlData.BatchDistances must be true or false (read a 1x2 char)'
%!     'Logs text', 'Logs', 'off', 'zorvex:badControlData', 'ControlData.Logs must be true or false (read a 1x3 char)'
%!     'LogDir a number', 'LogDir', 5, 'zorvex:badLogDir', 'ControlData.LogDir must be the name of a folder (read a 1x1 double)'
%!     'LogDir empty', 'LogDir', '', 'zorvex:badLogDir', 'ControlData.LogDir must be the name of a folder (read a 0x0 char)'
%!     'LogDir missing', 'LogDir', fullfile(dir, 'nowhere'), 'zorvex:badLogDir', ['there is no folder ''' fullfile(dir, 'nowhere') '''']
%!     'LogDir a file', 'LogDir', fullfile(dir, 'a_file'), 'zorvex:badLogDir', 'a_file'
%!   };
%!   fclose (fopen (fullfile (dir, 'a_file'), 'w'));
%!   for k = 1:rows (cases)
%!     [u, p, c] = inputs ();
%!     c.Objective = @bowl;
%!     c.ScoreOnly = true;
%!     c.(cases{k, 2}) = cases{k, 3};
%!     [g, r, msg, id] = attempt (u, p, c);
%!     assert (id, cases{k, 4}, cases{k, 1});
%!     assert (! isempty (strfind (msg, cases{k, 5})), ...
%!             sprintf ('%s: got "%s"', cases{k, 1}, msg));
%!     assert (! exist (fullfile (dir, 'BestIndOfGen.log'), 'file'), cases{k, 1});
%!   endfor
%!   ## The distance compares one value per searched variable.
%!   [u, p, c] = inputs ();
%!   c.Objective = @bowl;
%!   c.ScoreOnly = true;
%!   u.inDsize = 4;
%!   [g, r, msg, id] = attempt (u, p, c);
%!   assert (id, 'zorvex:badUserData');
%!   assert (! isempty (strfind (msg, 'UserData.inDsize must be 2, the number of searched variables')), msg);
%!   check_next_call_works ();
%! unwind_protect_cleanup
%!   cd (here);
%!   zorvex_test_remove (dir);
%! end_unwind_protect

%!test
%! ## Every file of a run goes to LogDir, settings.txt is read there, and the
%! ## current folder is neither changed nor written to.
%! here = pwd ();
%! dir = zorvex_test_scratch ();
%! unwind_protect
%!   work = fullfile (dir, 'work');
%!   logs = fullfile (dir, 'logs');
%!   mkdir (work);
%!   mkdir (logs);
%!   cd (work);
%!   fid = fopen (fullfile (logs, 'settings.txt'), 'w');
%!   fputs (fid, "score_filename\ngens.dat\nflush_frequency\n1\n");
%!   fclose (fid);
%!   ## A settings.txt of the current folder is not the run's.
%!   fid = fopen ('settings.txt', 'w');
%!   fputs (fid, "score_filename\nstray.dat\nflush_frequency\n1\n");
%!   fclose (fid);
%!   global RUN_OPTIONS_TEST
%!   RUN_OPTIONS_TEST = {};
%!   [u, p, c] = inputs ();
%!   c.ScoreOnly = true;
%!   c.Objective = @bowl_noting_folder;
%!   c.LogDir = logs;
%!   [g, r, msg] = attempt (u, p, c);
%!   assert (msg, '');
%!   assert (pwd (), work);
%!   assert (unique (RUN_OPTIONS_TEST), {work});
%!   made = dir_names (logs);
%!   for name = {'BestIndOfGen.log', 'population.txt', 'popinit.dat', ...
%!               'MG_GABlendCrossover_Real.log', 'gens.dat'}
%!     assert (any (strcmp (made, name{1})), name{1});
%!   endfor
%!   assert (dir_names (work), {'settings.txt'});
%!   ## A folder named relative to the current one works too.
%!   c.LogDir = fullfile ('..', 'logs');
%!   delete (fullfile (logs, 'popinit.dat'));
%!   [g, r, msg] = attempt (u, p, c);
%!   assert (msg, '');
%!   assert (exist (fullfile (logs, 'popinit.dat'), 'file'), 2);
%!   assert (dir_names (work), {'settings.txt'});
%!   ## A log that cannot be opened there names the folder.
%!   delete (fullfile (logs, 'BestIndOfGen.log'));
%!   mkdir (fullfile (logs, 'BestIndOfGen.log'));
%!   c.LogDir = logs;
%!   [g, r, msg, id] = attempt (u, p, c);
%!   assert (id, 'zorvex:logFile');
%!   assert (! isempty (strfind (msg, fullfile (logs, 'BestIndOfGen.log'))), msg);
%!   ## Logs false writes none of them, and leaves the next call's as ever.
%!   quiet = fullfile (dir, 'quiet');
%!   mkdir (quiet);
%!   c.LogDir = quiet;
%!   c.Logs = false;
%!   [g1, r1, msg] = attempt (u, p, c);
%!   assert (msg, '');
%!   assert (dir_names (quiet), cell (1, 0));
%!   c = rmfield (c, 'Logs');
%!   [g2, r2, msg] = attempt (u, p, c);
%!   assert (msg, '');
%!   assert ({g2, r2}, {g1, r1});
%!   assert (dir_names (quiet), sort ({'BestIndOfGen.log', 'population.txt', ...
%!                                     'popinit.dat', 'MG_GABlendCrossover_Real.log'}));
%!   check_next_call_works ();
%! unwind_protect_cleanup
%!   cd (here);
%!   clear -global RUN_OPTIONS_TEST;
%!   zorvex_test_remove (dir);
%! end_unwind_protect

%!function code = record_all (best, average, side, generation)
%!  global RUN_OPTIONS_TEST
%!  RUN_OPTIONS_TEST(end+1, :) = [best, average, side, generation];
%!  code = 988 + (generation == 40);
%!endfunction

%!test
%! ## Progress false: no progress callback at all, not even "RAve"; the
%! ## module keeps the record a Progress callback would have seen (the
%! ## fourth output) and applies the rules of Stop. The logs are those of
%! ## a run with a callback.
%! here = pwd ();
%! dir = zorvex_test_scratch ();
%! unwind_protect
%!   cd (dir);
%!   global RUN_OPTIONS_TEST ZORVEX_TEST
%!   RUN_OPTIONS_TEST = zeros (0, 4);
%!   zorvex_test_reset (4, [2.5 1 3 7]);
%!   ZORVEX_TEST.rave_answer = @(generation) error ("test:rave", "RAve was called");
%!   [u, p, c] = inputs ();
%!   p.inN_GEN = 40;
%!   c.ScoreOnly = true;
%!   c.Objective = @bowl;
%!   c.Progress = @record_all;
%!   [g1, r1, f1, rec1] = zorvex (u, p, c);
%!   log1 = fileread ('BestIndOfGen.log');
%!   assert (rec1.generation, (0:40)');
%!   assert ([rec1.best, rec1.mean], RUN_OPTIONS_TEST(:, 1:2));
%!   assert (rec1.violation, zeros (41, 1));
%!   assert (rec1.exitflag, 0);
%!   c.Progress = false;
%!   c.FinalPopulation = 'final.txt';
%!   [g2, r2, f2, rec2] = zorvex (u, p, c);
%!   assert ({g2, r2, f2, rec2}, {g1, r1, f1, rec1});
%!   assert (fileread ('BestIndOfGen.log'), log1);
%!   ## The record holds the final population too, as its file does, best
%!   ## first: every design value, the score, the violation.
%!   assert ([rec2.population, rec2.scores], load ('final.txt'));
%!   assert (size (rec2.population), [6 4]);
%!   assert (rec2.population(1, :), g2.inXval);
%!   assert (rec2.scores(1), r2(4));
%!   assert (rec2.violations, zeros (6, 1));
%!   c = rmfield (c, 'FinalPopulation');
%!   ## The rules, on the same run: the first generation whose best is at
%!   ## most FitnessLimit ends it; a window of 3 generations without a
%!   ## change of more than FunctionTolerance does too.
%!   limit = rec1.best(10);
%!   c.Stop = struct ('FitnessLimit', limit);
%!   [g3, r3, f3, rec3] = zorvex (u, p, c);
%!   stop = find (rec1.best <= limit, 1);
%!   assert (rec3.exitflag, 5);
%!   assert (rec3.generation, (0:stop - 1)');
%!   assert (r3(4), rec1.best(stop));
%!   log3 = fileread ('BestIndOfGen.log');
%!   assert (! isempty (strfind (log3, sprintf ('====>> Generation no %d,', stop - 1))));
%!   c.Stop = struct ('MaxStallGenerations', 3, 'FunctionTolerance', 0);
%!   [~, ~, ~, rec4] = zorvex (u, p, c);
%!   k = numel (rec4.generation);
%!   assert (rec4.exitflag, 1);
%!   assert (rec4.best(k - 3), rec4.best(k));
%!   assert (all (rec1.best(4:k - 1) < rec1.best(1:k - 4)));
%!   ## A wrong Stop is refused before the run.
%!   for bad = {struct('MaxTime', NaN), struct('Bogus', 1), 3, struct('FunctionTolerance', NaN), ...
%!              struct('MaxStallGenerations', 0), struct('FitnessLimit', 'low')}
%!     c.Stop = bad{1};
%!     [~, ~, msg, id] = attempt (u, p, c);
%!     assert (id, 'zorvex:badControlData');
%!     assert (! isempty (strfind (msg, 'ControlData.Stop')), msg);
%!   endfor
%!   zorvex_test_reset (4);
%!   check_next_call_works ();
%! unwind_protect_cleanup
%!   cd (here);
%!   clear -global RUN_OPTIONS_TEST ZORVEX_TEST;
%!   zorvex_test_remove (dir);
%! end_unwind_protect

%!test
%! ## A Progress callback that answers 990 ends the run after that
%! ## generation, as after the last one: final report, a last progress call,
%! ## the best genome written back.
%! here = pwd ();
%! dir = zorvex_test_scratch ();
%! unwind_protect
%!   cd (dir);
%!   global RUN_OPTIONS_TEST
%!   RUN_OPTIONS_TEST = zeros (0, 4);
%!   [u, p, c] = inputs ();
%!   p.inN_GEN = 50;
%!   c.ScoreOnly = true;
%!   c.Objective = @bowl;
%!   c.Progress = @stop_at_two;
%!   [g, r, msg] = attempt (u, p, c);
%!   assert (msg, '');
%!   assert (RUN_OPTIONS_TEST(:, 4)', [0 1 2 2]);
%!   log = fileread ('BestIndOfGen.log');
%!   assert (! isempty (strfind (log, '====>> Generation no 2,')));
%!   assert (isempty (strfind (log, 'Generation no 3')));
%!   assert (r(4), RUN_OPTIONS_TEST(end, 1));
%!   assert (r(4), bowl (g.inXval), 1e-5 * max (1, r(4)));
%!   ## "RAve" itself keeps its two codes: 990 is an error there.
%!   zorvex_test_reset (4, [2.5 1 3 7]);
%!   global ZORVEX_TEST
%!   ZORVEX_TEST.rave_answer = @(generation) 990;
%!   c = rmfield (c, 'Progress');
%!   [g, r, msg, id] = attempt (u, p, c);
%!   assert (id, 'zorvex:badProgressAnswer');
%!   ## Other answers stay errors for a Progress callback too.
%!   c.Progress = @(b, a, s, g) 991;
%!   [g, r, msg, id] = attempt (u, p, c);
%!   assert (id, 'zorvex:badProgressAnswer');
%!   zorvex_test_reset (4);
%!   check_next_call_works ();
%! unwind_protect_cleanup
%!   cd (here);
%!   clear -global RUN_OPTIONS_TEST ZORVEX_TEST;
%!   zorvex_test_remove (dir);
%! end_unwind_protect

%!test
%! ## TraceFile takes everything the module prints, the engine's own lines
%! ## included; FinalPopulation keeps the final population at full
%! ## precision, best first, each design as the objective received it.
%! here = pwd ();
%! dir = zorvex_test_scratch ();
%! unwind_protect
%!   cd (dir);
%!   mkdir ('logs');
%!   [u, p, c] = inputs ();
%!   c.ScoreOnly = true;
%!   c.Objective = @bowl;
%!   c.LogDir = 'logs';
%!   c.TraceFile = 'trace.txt';
%!   c.FinalPopulation = 'final.txt';
%!   out = evalc ('[g, r, f] = zorvex (u, p, c);');
%!   assert (out, '');
%!   trace = fileread (fullfile ('logs', 'trace.txt'));
%!   assert (! isempty (strfind (trace, 'MLGAMain')));
%!   assert (! isempty (strfind (trace, "OK\n")));
%!   final = load ('-ascii', fullfile ('logs', 'final.txt'));
%!   assert (size (final), [6 5]);
%!   assert (final(1, 1:4), g.inXval);
%!   assert (final(1, 5), r(4));
%!   assert (issorted (final(:, 5)));
%!   for k = 1:rows (final)
%!     assert (final(k, 5), bowl (final(k, 1:4)));
%!   endfor
%!   assert (final(:, 3), round (final(:, 3)));
%!   ## Without them, the trace is printed as before.
%!   c = rmfield (c, {'TraceFile', 'FinalPopulation'});
%!   out = evalc ('[g, r, f] = zorvex (u, p, c);');
%!   assert (! isempty (strfind (out, 'MLGAMain')));
%!   ## Values that are not file names are refused.
%!   for field = {'TraceFile', 'FinalPopulation'}
%!     bad = c;
%!     bad.(field{1}) = 5;
%!     [g, r, msg, id] = attempt (u, p, bad);
%!     assert (id, 'zorvex:badControlData', field{1});
%!     assert (! isempty (strfind (msg, ['ControlData.' field{1} ' must be the name of a file'])), msg);
%!   endfor
%!   check_next_call_works ();
%! unwind_protect_cleanup
%!   cd (here);
%!   zorvex_test_remove (dir);
%! end_unwind_protect


%!test
%! ## The distances of the struggle in batches (the default) or one pair at
%! ## a time: the same run, draw for draw, in both forms of the objective.
%! here = pwd ();
%! dir = zorvex_test_scratch ();
%! unwind_protect
%!   cd (dir);
%!   [u, p, c] = inputs ();
%!   p.inN_POP = 23;
%!   p.inN_GEN = 12;
%!   c.FinalPopulation = 'final.txt';
%!   forms = {@bowl_three, false, 3, [1 0.5]; @bowl, true, 2, [2 1]};
%!   for k = 1:rows (forms)
%!     [c.Objective, c.ScoreOnly, u.inDsize, u.inDwei] = forms{k, :};
%!     c = rmfield (c, intersect (fieldnames (c), {'BatchDistances'}));
%!     batched = run_record (u, p, c, dir);
%!     batched.final = fileread ('final.txt');
%!     c.BatchDistances = false;
%!     pairwise = run_record (u, p, c, dir);
%!     pairwise.final = fileread ('final.txt');
%!     assert (pairwise, batched);
%!     c.BatchDistances = true;
%!     assert (run_record (u, p, c, dir).best, batched.best);
%!   endfor
%! unwind_protect_cleanup
%!   cd (here);
%!   zorvex_test_remove (dir);
%! end_unwind_protect
