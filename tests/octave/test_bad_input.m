## Bad input through the real module: every case ends either in a normal run
## or in an Octave error that names the problem, and the next call works.

%!function [u, p, c] = inputs ()
%!  u = struct ('inXsize', 2, 'inXopt', [0.9 1.0], 'inXval', [0 0], ...
%!              'inXmin', [-1 -2], 'inXmax', [1 2], 'inXwei', [1 1], ...
%!              'inDsize', 2, 'inDwei', [1 1]);
%!  p = struct ('BCOname', 'Real', 'BCOBmut', 0.09, 'BCOIdep', 0.99, ...
%!              'BCORdep', 0.49, 'inN_POP', 4, 'inN_GEN', 2, ...
%!              'inP_MUT', 0.1, 'inP_CRO', 0.9);
%!  c = struct ('PTrace', 0, 'PnPlot', 1);
%!endfunction

%!function [sides, dvals, dsize] = bowl (label, x, n)
%!  ## Copes with any design length, so that a wild inXsize still runs.
%!  score = sum (x .^ 2);
%!  sides = [n, 0, 0, score, 0, 7];
%!  dvals = [sum(x), score];
%!  dsize = 2;
%!endfunction

%!function [g, r, f, msg, id] = attempt (u, p, c)
%!  g = []; r = []; f = []; msg = ''; id = '';
%!  try
%!    evalc ('[g, r, f] = zorvex (u, p, c);');
%!  catch err
%!    msg = err.message;
%!    id = err.identifier;
%!  end_try_catch
%!endfunction

%!function check_next_call_works ()
%!  [u, p, c] = inputs ();
%!  c.Objective = @bowl;
%!  [g, r, f, msg] = attempt (u, p, c);
%!  assert (msg, '');
%!  assert (f, 6);
%!  assert (size (r), [1 6]);
%!  assert (all (abs (g.inXval) <= [1 2]));
%!endfunction

%!function check_cases (cases)
%!  ## Each row: a description, a function of (u, p, c) returning the bad
%!  ## inputs, and the expected error text ('' for a normal run).
%!  for k = 1:rows (cases)
%!    [u, p, c] = inputs ();
%!    c.Objective = @bowl;
%!    [u, p, c] = cases{k, 2} (u, p, c);
%!    [g, r, f, msg] = attempt (u, p, c);
%!    if (isempty (cases{k, 3}))
%!      assert (msg, '', cases{k, 1});
%!      assert (f, numel (r), cases{k, 1});
%!    else
%!      assert (! isempty (strfind (msg, cases{k, 3})), ...
%!              sprintf ('%s: got "%s"', cases{k, 1}, msg));
%!    endif
%!    check_next_call_works ();
%!  endfor
%!endfunction

%!function [u, p, c] = set_field (u, p, c, which, name, value)
%!  switch (which)
%!    case 'u'
%!      if (isempty (value) && ischar (value) && strcmp (value, 'REMOVE'))
%!        u = rmfield (u, name);
%!      else
%!        u.(name) = value;
%!      endif
%!    case 'p'
%!      p.(name) = value;
%!    case 'c'
%!      c.(name) = value;
%!  endswitch
%!endfunction

%!test
%! ## Inputs that are not structures.
%! cases = {'UserData a number', @(u, p, c) deal(5, p, c), 'Not a structure';
%!          'Parameters text', @(u, p, c) deal(u, 'abc', c), 'Not a structure';
%!          'ControlData a cell', @(u, p, c) deal(u, p, {1}), 'Not a structure'};
%! check_cases (cases);

%!test
%! ## Missing fields are no errors: the failure values are used, except for
%! ## inDsize, which the run cannot do without.
%! cases = {};
%! for name = {'inXsize', 'inXopt', 'inXval', 'inXmin', 'inXmax', 'inXwei', 'inDwei'}
%!   cases(end+1, :) = {['missing ' name{1}], ...
%!                      @(u, p, c) deal(rmfield(u, name{1}), p, c), ''};
%! endfor
%! for name = {'BCOname', 'BCOBmut', 'BCOIdep', 'BCORdep', 'inN_POP', 'inP_MUT', 'inP_CRO'}
%!   cases(end+1, :) = {['missing ' name{1}], ...
%!                      @(u, p, c) deal(u, rmfield(p, name{1}), c), ''};
%! endfor
%! for name = {'PTrace', 'PnPlot'}
%!   cases(end+1, :) = {['missing ' name{1}], ...
%!                      @(u, p, c) deal(u, p, rmfield(c, name{1})), ''};
%! endfor
%! cases(end+1, :) = {'missing inDsize', @(u, p, c) deal(rmfield(u, 'inDsize'), p, c), ...
%!                    'UserData.inDsize must be'};
%! check_cases (cases);

%!test
%! ## Wild values in the fields: each a normal run or a clear error.
%! tbl = {
%!   'u', 'inXsize', [], ''
%!   'u', 'inXsize', 'two', ''
%!   'u', 'inXsize', 2+1i, ''
%!   'u', 'inXsize', sparse(2), ''
%!   'u', 'inXsize', -Inf, ''
%!   'u', 'inXsize', -3, ''
%!   'u', 'inXsize', 5, ''
%!   'u', 'inXsize', 1, ''
%!   'u', 'inXsize', NaN, 'UserData.inXsize must be'
%!   'u', 'inXsize', Inf, 'UserData.inXsize must be'
%!   'u', 'inXsize', 1e9, 'UserData.inXsize must be'
%!   'u', 'inXsize', 1e300, 'UserData.inXsize must be'
%!   'u', 'inXopt', [0.9 -1], ''
%!   'u', 'inXopt', 'ab', ''
%!   'u', 'inXopt', [], ''
%!   'u', 'inXopt', sparse([0.9 1]), ''
%!   'u', 'inXval', [NaN Inf], ''
%!   'u', 'inXval', 'ab', ''
%!   'u', 'inXval', [1+1i 2], ''
%!   'u', 'inXmin', [NaN -2], ''
%!   'u', 'inXmin', [-Inf -2], ''
%!   'u', 'inXmax', [1 Inf], ''
%!   'u', 'inXmin', 'ab', ''
%!   'u', 'inXmin', [2 3], ''
%!   'u', 'inXmax', [-2 -3], ''
%!   'u', 'inXmin', sparse([-1 -2]), ''
%!   'u', 'inXwei', [NaN Inf], ''
%!   'u', 'inXwei', [-1 -1], ''
%!   'u', 'inDsize', 5, ''
%!   'u', 'inDsize', -3, 'UserData.inDsize must be'
%!   'u', 'inDsize', NaN, 'UserData.inDsize must be'
%!   'u', 'inDsize', 'x', 'UserData.inDsize must be'
%!   'u', 'inDsize', 1e9, 'UserData.inDsize must be'
%!   'u', 'inDsize', -1e9, 'UserData.inDsize must be'
%!   'u', 'inDwei', [NaN Inf], ''
%!   'u', 'inDwei', 'ab', ''
%!   'u', 'inDwei', [], ''
%!   'p', 'BCOname', 5, ''
%!   'p', 'BCOname', '', ''
%!   'p', 'BCOname', 'Nope', ''
%!   'p', 'BCOname', 'List', ''
%!   'p', 'BCOname', repmat('x', 1, 100000), ''
%!   'p', 'BCOBmut', NaN, ''
%!   'p', 'BCOBmut', 1e300, ''
%!   'p', 'BCOIdep', Inf, ''
%!   'p', 'BCORdep', NaN, ''
%!   'p', 'BCORdep', 'x', ''
%!   'p', 'inN_POP', NaN, ''
%!   'p', 'inN_POP', 0, ''
%!   'p', 'inN_POP', 1, ''
%!   'p', 'inN_POP', 2+1i, ''
%!   'p', 'inN_POP', 'x', ''
%!   'p', 'inN_GEN', NaN, ''
%!   'p', 'inN_GEN', 0, ''
%!   'p', 'inN_GEN', -Inf, ''
%!   'p', 'inN_GEN', Inf, 'Parameters.inN_GEN must be'
%!   'p', 'inN_GEN', 1e300, 'Parameters.inN_GEN must be'
%!   'p', 'inP_MUT', NaN, ''
%!   'p', 'inP_MUT', 2, ''
%!   'p', 'inP_MUT', 1000, ''
%!   'p', 'inP_MUT', 1000.5, 'Parameters.inP_MUT must be a mutation probability of at most 1000 (read 1000.5)'
%!   'p', 'inP_MUT', Inf, 'Parameters.inP_MUT must be a mutation probability of at most 1000 (read inf)'
%!   'p', 'inP_MUT', 1e300, 'Parameters.inP_MUT must be a mutation probability of at most 1000 (read 1e+300)'
%!   'p', 'inN_POP', 1e9, 'Parameters.inN_POP must be'
%!   'p', 'inN_POP', Inf, 'Parameters.inN_POP must be'
%!   'p', 'inP_CRO', NaN, ''
%!   'p', 'inP_CRO', 5, ''
%!   'p', 'inP_CRO', Inf, ''
%!   'c', 'PTrace', NaN, ''
%!   'c', 'PTrace', -Inf, ''
%!   'c', 'PTrace', 'x', ''
%!   'c', 'PnPlot', NaN, ''
%!   'c', 'PnPlot', Inf, ''
%!   'c', 'PnPlot', -Inf, ''
%!   'c', 'PnPlot', 1e300, ''
%!   'c', 'PnPlot', -1e-300, ''
%! };
%! cases = cell (rows (tbl), 3);
%! for k = 1:rows (tbl)
%!   row = tbl(k, :);
%!   cases(k, :) = {sprintf('%s.%s = %s', row{1}, row{2}, disp (row{3})), ...
%!                  @(u, p, c) set_field(u, p, c, row{1}, row{2}, row{3}), row{4}};
%! endfor
%! check_cases (cases);

%!test
%! ## An objective that misbehaves: wrong shapes and values rank last, an
%! ## error inside it ends the call with its own message.
%! row = @(v) @(l, x, n) deal (v, [0 0], 2);
%! cases = {'2-row sides', row(zeros(2, 6)), ''
%!          'NaN score', row([1 1 1 NaN 0 7]), ''
%!          'Inf score', row([1 1 1 Inf 0 7]), ''
%!          'complex sides', row([1 1 1 1i 0 7]), ''
%!          'single sides', row(single([1 1 1 2 0 7])), ''
%!          'text sides', row('abcdef'), ''
%!          'short sides', row([1 2]), ''
%!          'empty sides', row([]), ''
%!          'more values than inDsize', @(l, x, n) deal([1 1 1 1 0 7], 1:9, 9), ''
%!          '2-row values', @(l, x, n) deal([1 1 1 1 0 7], zeros(2, 2), 2), ''
%!          'count not matching', @(l, x, n) deal([1 1 1 1 0 7], [0 0], 3), ''
%!          'text count', @(l, x, n) deal([1 1 1 1 0 7], [0 0], 'x'), ''
%!          'raises', @(l, x, n) error('bad:objective', 'objective broke'), 'objective broke'};
%! tbl = cell (rows (cases), 3);
%! for k = 1:rows (cases)
%!   f = cases{k, 2};
%!   tbl(k, :) = {cases{k, 1}, @(u, p, c) deal(u, p, setfield(c, 'Objective', f)), cases{k, 3}};
%! endfor
%! check_cases (tbl);

%!test
%! ## A progress callback that misbehaves ends the call with the module's
%! ## message, or with its own error.
%! bad = ' ERROR in callto MATLAB RAve.m ! Check ! ';
%! answers = {'text', @(a, b, c, d) 'go', bad
%!            'empty', @(a, b, c, d) [], bad
%!            'cell', @(a, b, c, d) {989}, bad
%!            'NaN', @(a, b, c, d) NaN, bad
%!            'raises', @(a, b, c, d) error('bad:progress', 'progress broke'), 'progress broke'
%!            '989 as int32', @(a, b, c, d) int32(989), ''};
%! tbl = cell (rows (answers), 3);
%! for k = 1:rows (answers)
%!   f = answers{k, 2};
%!   tbl(k, :) = {answers{k, 1}, @(u, p, c) deal(u, p, setfield(c, 'Progress', f)), answers{k, 3}};
%! endfor
%! check_cases (tbl);

%!test
%! ## A folder where the logs cannot be written ends the call with the name of
%! ## the log; a settings.txt that is a folder, binary or enormous is read
%! ## without harm.
%! here = pwd ();
%! dir = zorvex_test_scratch ();
%! unwind_protect
%!   cd (dir);
%!   mkdir ('BestIndOfGen.log');
%!   [u, p, c] = inputs ();
%!   c.Objective = @bowl;
%!   [g, r, f, msg] = attempt (u, p, c);
%!   assert (! isempty (strfind (msg, 'BestIndOfGen.log')), msg);
%!   rmdir ('BestIndOfGen.log');
%!   check_next_call_works ();
%!   mkdir ('settings.txt');
%!   check_next_call_works ();
%!   rmdir ('settings.txt');
%!   fid = fopen ('settings.txt', 'w');
%!   fwrite (fid, uint8 (mod ((0:4095) * 37, 256)));
%!   fclose (fid);
%!   check_next_call_works ();
%!   fid = fopen ('settings.txt', 'w');
%!   fwrite (fid, repmat ('popsize 4 ngen 2 zzz 1 ', 1, 220000));
%!   fclose (fid);
%!   check_next_call_works ();
%!   delete ('settings.txt');
%! unwind_protect_cleanup
%!   cd (here);
%!   clear -global ZORVEX_TEST;
%!   zorvex_test_remove (dir);
%! end_unwind_protect

%!test
%! ## Absurd values in settings.txt: a count the engine would allocate for,
%! ## or a mutation probability that would keep each mutation busy for ages,
%! ## ends the call before anything is built. A probability above 1 up to
%! ## the limit is a number of rounds per gene; the crossover probability is
%! ## only reported.
%! tbl = {
%!   'popsize 3000000', 'settings.txt: population_size must be at most 1000000 (read 3000000)'
%!   'popsize 2147483647', 'settings.txt: population_size must be at most'
%!   'nbest 2000000000', 'settings.txt: number_of_best must be at most'
%!   'nconv 2000000000', 'settings.txt: generations_to_convergence must be at most'
%!   'pmut 1000', ''
%!   'pmut 1e30', 'settings.txt: mutation_probability must be at most 1000 (read 1e+30)'
%!   'pmut 1e999', 'settings.txt: mutation_probability must be at most 1000 (read inf)'
%!   'pcross 3.4e38', ''
%!   'sfreq 2000000000 ffreq 2000000000', ''
%!   'ngen -7 popsize -3', ''
%! };
%! here = pwd ();
%! dir = zorvex_test_scratch ();
%! unwind_protect
%!   cd (dir);
%!   for k = 1:rows (tbl)
%!     fid = fopen ('settings.txt', 'w');
%!     fputs (fid, [strrep(tbl{k, 1}, ' ', "\n") "\n"]);
%!     fclose (fid);
%!     [u, p, c] = inputs ();
%!     c.Objective = @bowl;
%!     p.inP_MUT = -1;
%!     p.inP_CRO = -1;
%!     [g, r, f, msg] = attempt (u, p, c);
%!     if (isempty (tbl{k, 2}))
%!       assert (msg, '', tbl{k, 1});
%!       assert (f, numel (r), tbl{k, 1});
%!     else
%!       assert (! isempty (strfind (msg, tbl{k, 2})), ...
%!               sprintf ('%s: got "%s"', tbl{k, 1}, msg));
%!     endif
%!     delete ('settings.txt');
%!     check_next_call_works ();
%!   endfor
%! unwind_protect_cleanup
%!   cd (here);
%!   zorvex_test_remove (dir);
%! end_unwind_protect

%!test
%! ## Every error the module raises carries an identifier, so that a caller
%! ## can tell them apart without reading the text; an error of the
%! ## objective or the progress callback keeps its own.
%! cases = {
%!   'UserData a number', @(u, p, c) deal(5, p, c), 'zorvex:notStructure'
%!   'inDsize negative', @(u, p, c) deal(setfield(u, 'inDsize', -1), p, c), 'zorvex:badUserData'
%!   'inXsize infinite', @(u, p, c) deal(setfield(u, 'inXsize', Inf), p, c), 'zorvex:badUserData'
%!   'inN_POP huge', @(u, p, c) deal(u, setfield(p, 'inN_POP', 2e6), c), 'zorvex:badParameters'
%!   'inN_GEN infinite', @(u, p, c) deal(u, setfield(p, 'inN_GEN', Inf), c), 'zorvex:badParameters'
%!   'Seed not whole', @(u, p, c) deal(u, p, setfield(c, 'Seed', 0.5)), 'zorvex:badSeed'
%!   'Objective a number', @(u, p, c) deal(u, p, setfield(c, 'Objective', 42)), 'zorvex:badCallback'
%!   'Progress a cell', @(u, p, c) deal(u, p, setfield(c, 'Progress', {1})), 'zorvex:badCallback'
%!   'Progress answers text', @(u, p, c) deal(u, p, setfield(c, 'Progress', @(a, b, d, e) 'go')), 'zorvex:badProgressAnswer'
%!   'objective raises', @(u, p, c) deal(u, p, setfield(c, 'Objective', @(l, x, n) error('my:objective', 'broke'))), 'my:objective'
%!   'progress raises', @(u, p, c) deal(u, p, setfield(c, 'Progress', @(a, b, d, e) error('my:progress', 'broke'))), 'my:progress'
%! };
%! here = pwd ();
%! dir = zorvex_test_scratch ();
%! unwind_protect
%!   cd (dir);
%!   for k = 1:rows (cases)
%!     [u, p, c] = inputs ();
%!     c.Objective = @bowl;
%!     [u, p, c] = cases{k, 2} (u, p, c);
%!     [~, ~, ~, msg, id] = attempt (u, p, c);
%!     assert (id, cases{k, 3}, cases{k, 1});
%!   endfor
%!   [u, p, c] = inputs ();
%!   c.Objective = @bowl;
%!   fid = fopen ('settings.txt', 'w');
%!   fputs (fid, "popsize\n3000000\n");
%!   fclose (fid);
%!   [~, ~, ~, msg, id] = attempt (u, p, c);
%!   assert (id, 'zorvex:badSettings');
%!   delete ('settings.txt');
%!   delete ('BestIndOfGen.log');
%!   mkdir ('BestIndOfGen.log');
%!   [~, ~, ~, msg, id] = attempt (u, p, c);
%!   assert (id, 'zorvex:logFile');
%!   rmdir ('BestIndOfGen.log');
%!   ## Wrong argument counts, caught the way callers tell errors apart.
%!   ids = {};
%!   try
%!     evalc ('[g, r, f] = zorvex (u, p);');
%!   catch err
%!     ids{end+1} = err.identifier;
%!     assert (err.message, 'zorvex: Input must be UserData, Parameters, ControlData');
%!   end_try_catch
%!   try
%!     evalc ('g = zorvex (u, p, c);');
%!   catch err
%!     ids{end+1} = err.identifier;
%!   end_try_catch
%!   assert (ids, {'zorvex:inputCount', 'zorvex:outputCount'});
%!   check_next_call_works ();
%! unwind_protect_cleanup
%!   cd (here);
%!   zorvex_test_remove (dir);
%! end_unwind_protect
