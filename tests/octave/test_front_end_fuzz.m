## The front end under seeded random arguments: option sets, bounds,
## integer lists, linear and nonlinear constraints, and objectives that
## fail or answer wrongly, through zorvex_minimize and zorvex_ga, one design
## at a time, vectorized and in parallel. Every call either runs and returns
## what the help promises, or is refused with an identifier of the front end
## whose message names the argument (a user's function that fails ends the
## call with its own error); no call moves the current folder or leaves a
## file, a figure or a busy worker behind. The table of fixed cases pins
## what the random calls once found.
## The environment sets FUZZ_CALLS, how many random calls run (default
## 300), FUZZ_PARALLEL_CALLS, how many of them with UseParallel (default 8),
## and FUZZ_SEED (default 20261213). A failure prints the seed and the call;
## FUZZ_SEED with FUZZ_FIRST, the call's number, and FUZZ_CALLS=1 repeats
## it. FUZZ_VERBOSE=1 prints every refusal and every slow call.

%!function value = env_number (name, default)
%!  value = str2double (getenv (name));
%!  if (isnan (value))
%!    value = default;
%!  endif
%!endfunction

%!function [state, ceq] = fuzz_state (varargin)
%!  ## A user's function that does what it is asked: as an output function
%!  ## it hands back the state; as Nonlcon it answers no constraints.
%!  ceq = [];
%!  if (nargin == 3)
%!    state = varargin{2};
%!  else
%!    state = [];
%!  endif
%!endfunction

%!function fuzz_quiet (options, state, flag)
%!  ## An output function written without an output, as plot functions often are.
%!endfunction

%!function varargout = fuzz_broken (varargin)
%!  error ("fuzz:user", "user function broke");
%!endfunction

%!function values = value_mix ()
%!  ## What a user may put where a value goes.
%!  values = {[], -1, 0, 1, 2, 3, 0.5, 1e-3, NaN, Inf, -Inf, 1 + 2i, ...
%!            int8(3), uint16(2), int32(-4), single(0.25), true, false, ...
%!            {}, {1, 2}, {@fuzz_state}, struct("a", 1), struct ([]), ...
%!            @fuzz_state, @fuzz_broken, repmat("x", 1, 300), [1; 2; 3], ...
%!            [1 2], zeros(2, 2), 2^31, "", "Int", "Real", "Bin", "List", ...
%!            "off", "iter", "final", "diagnose", "on", "pattern", "none", ...
%!            "scaled", "objective", "fuzz_plot.png", "fuzz_logs", "sin", ...
%!            sparse(1), sparse([0 1])};
%!endfunction

%!function state = fuzz_stop (options, state, flag)
%!  state.StopFlag = "enough";
%!endfunction

%!function list = valid_values (name)
%!  ## Values the option NAME (or its alias) takes, within a tiny budget.
%!  [table, ~, ga_only] = zorvex_test_private_call ("option_table");
%!  if (any (strcmpi (name, ga_only(:, 1))))
%!    name = ga_only{strcmpi (name, ga_only(:, 1)), 2};
%!  endif
%!  row = arrayfun (@(t) any (strcmpi (name, [{t.name}, t.aliases])), table);
%!  if (any (row))
%!    name = table(row).name;
%!  endif
%!  functions = {@fuzz_state, {@fuzz_state, @fuzz_stop}, "fuzz_state", @fuzz_stop, ...
%!               @fuzz_quiet, {"fuzz_quiet"}};
%!  valid = struct ( ...
%!    "PopulationSize", {{2, 5, int8(4)}}, "MaxGenerations", {{1, 3}}, ...
%!    "MaxFunctionEvaluations", {{1, 20, 50}}, "LocalFinish", {{"pattern", "NONE"}}, ...
%!    "LocalFinishShare", {{0, 0.5, 0.99}}, "MaxStallGenerations", {{1, Inf}}, ...
%!    "FunctionTolerance", {{0, 1e-3}}, "MaxTime", {{0.5, Inf, 1e-9}}, ...
%!    "FitnessLimit", {{-Inf, 0, 10}}, "Display", {{"off", "iter", "final", "diagnose"}}, ...
%!    "OutputFcn", {functions}, "PlotFcn", {functions}, ...
%!    "UseVectorized", {{true, false, "on", "off"}}, "Cluster", {{[]}}, ...
%!    "Restarts", {{1, 2}}, "IntCon", {{1, [1 2]}}, "Fixed", {{1}}, ...
%!    "MutationRate", {{0, 0.5, 1}}, "CrossoverRate", {{0, 1}}, ...
%!    "BlendCrossover", {{"Int", "Real", "Bin", "real"}}, ...
%!    "SideResults", {{true, false}}, "DesignValues", {{"scaled", "objective"}}, ...
%!    "DesignWeights", {{1, [1 2]}}, "Seed", {{1, 2^31 - 1}}, ...
%!    "LogDir", {{"fuzz_logs"}}, "PlotTitle", {{"t"}}, ...
%!    "Aineq", {{[1 1]}}, "bineq", {{1}}, "Aeq", {{[1 0]}}, "beq", {{0}}, ...
%!    "Nonlcon", {{@fuzz_state}}, "ConstraintTolerance", {{0, 1e-3}}, ...
%!    "InitialPopulationRange", {{[-1; 1], [0 0; 1 1]}}, ...
%!    "Plot", {{"none", "fuzz_plot.png", "live"}});
%!  list = {[]};
%!  if (isfield (valid, name))
%!    list = valid.(name);
%!  endif
%!endfunction

%!function v = pick (list)
%!  v = list{randi(numel (list))};
%!endfunction

%!function names = option_names (caller)
%!  ## Every option name and alias, a misspelt one, and for zorvex_ga the
%!  ## names of ga that it takes or ignores. UseParallel has calls of its own.
%!  table = zorvex_test_private_call ("option_table");
%!  names = [{table.name}, [table.aliases]];
%!  names = setdiff (names, {"UseParallel"});
%!  names(end+1:end+2) = {"PopulatonSize", "plotfcn"};
%!  if (strcmp (caller, "zorvex_ga"))
%!    names(end+1:end+3) = {"Generations", "EliteCount", "InitialPopulationRange"};
%!  endif
%!endfunction

%!function [fun, names] = draw_objective (vectorized, scale)
%!  ## A self-contained anonymous objective (workers know no test
%!  ## functions), good most of the time.
%!  names = {};
%!  if (vectorized)
%!    good = @(X) sum (X .^ 2, 2);
%!  else
%!    good = @(x) sum (x(:) .^ 2);
%!  endif
%!  if (rand () > 0.3 * scale)
%!    fun = good;
%!    return;
%!  endif
%!  names = {"FUN"};
%!  kinds = {@(x) error ("fuzz:user", "user function broke"), ...
%!           @(x) sum (x(:)) + 1 / (x(1) < 0.5 || error ("fuzz:user", "user function broke")), ...
%!           @(x) NaN, @(x) NaN * (x(1) > 0) + sum (x(:) .^ 2), @(x) Inf, ...
%!           @(x) [1 2 3], @(x) x, @(x) "a", @(x) {1}, @(x) struct ("f", 1), ...
%!           @(x) 1 + 2i, @(x) [], @(x) int8(3), @(x) true, @(x) single(2), ...
%!           @(x) zeros (2, 3), "no_such_function_here", 42, {good}, "", ...
%!           @(x) sum (x(:)) * ones (1, 1 + (x(1) > 0.3)), ...
%!           @(x) sum (x(:)) + 1i * (x(1) > 0.3), ...
%!           @(x) {sum(x(:)), "a"}{1 + (x(1) > 0.3)}, ...
%!           @(x) {sum(x(:)), []}{1 + (x(1) > 0.3)}, @(x) sparse (sum (x(:) .^ 2))};
%!  fun = pick (kinds);
%!endfunction

%!function [lb, ub, names] = draw_bounds (n, scale)
%!  lb = -ones (1, n);
%!  ub = ones (1, n);
%!  names = {};
%!  if (rand () < 0.15 * scale)
%!    names = {"LB", "UB"};
%!    kinds = {{NaN, 1}, {-Inf, 1}, {1, -1}, {[-1 -1], 1}, {1 + 1i, 2}, ...
%!             {{-1}, 1}, {"a", "b"}, {zeros(2, 2), ones(2, 2)}, {[], []}, ...
%!             {int8(-1), int8(1)}, {-1, single(1)}, {true, true}, ...
%!             {[-1; -1], [1; 1]}, {-1, [1; 1]}, {-2^60, 2^60}, ...
%!             {-ones(1, 2e6), ones(1, 2e6)}, {sparse(-1), sparse(1)}, ...
%!             {-0.5, 0.5}, {0.2, 0.8}};
%!    pair = pick (kinds);
%!    [lb, ub] = pair{:};
%!    if (isnumeric (lb) && isscalar (lb) && n > 1 && rand () < 0.5)
%!      lb = repmat (lb, 1, n);
%!      ub = repmat (ub, 1, n);
%!    endif
%!  endif
%!endfunction

%!function [opts, names] = draw_constraints (n, scale)
%!  ## Linear and nonlinear constraints, of the right shapes or not.
%!  opts = {};
%!  names = {};
%!  if (rand () < 0.6)
%!    return;
%!  endif
%!  shapes = {ones(1, n), -ones(1, n), int8(ones (1, n)), sparse(ones (1, n))};
%!  sides = {1, 0, int16(2), sparse(1)};
%!  if (rand () < scale)
%!    shapes = [shapes, {ones(2, n), ones(1, n + 1), ones(n, 1), NaN(1, n), ...
%!                       {1}, "A", 1 + 1i * ones(1, n), []}];
%!    sides = [sides, {[1; 1], [1 1], NaN, "b", {1}, [], Inf}];
%!  endif
%!  if (rand () < 0.5)
%!    opts(end+1:end+4) = {"Aineq", pick(shapes), "bineq", pick(sides)};
%!    names(end+1:end+2) = {"Aineq", "bineq"};
%!  endif
%!  if (rand () < 0.3)
%!    opts(end+1:end+4) = {"Aeq", pick(shapes), "beq", pick(sides)};
%!    names(end+1:end+2) = {"Aeq", "beq"};
%!  endif
%!  if (rand () < 0.5)
%!    nonlcons = {@(x) deal (sum (x(:)) - 1, []), @(x) deal ([], []), ...
%!                @(x) deal ([], x(1) - 0.5), @(x) deal (x(1) + 2, [])};
%!    if (rand () < scale)
%!      nonlcons = {@(x) deal ("c", []), @(x) deal ({1}, []), ...
%!                  @(x) deal (sparse (x(1)), []), ...
%!                  @(x) deal (1 + 2i, []), @(x) deal (NaN, []), ...
%!                  @(x) deal (zeros (1, 1 + (x(1) > 0)), []), ...
%!                  @(x) error ("fuzz:user", "user function broke"), ...
%!                  @(x) sum (x), "no_such_function_here", "Int", 7, {1}};
%!    endif
%!    opts(end+1:end+2) = {"Nonlcon", pick(nonlcons)};
%!    names{end+1} = "Nonlcon";
%!  endif
%!endfunction

%!function [intcon, names] = draw_intcon (n, scale)
%!  intcon = [];
%!  names = {};
%!  if (rand () < 0.3)
%!    intcon = pick ({1, n, 1:n, [1; 1], int8(1), zeros(1, 0)});
%!    if (rand () < scale)
%!      intcon = pick ({0, -1, n + 1, 1.5, NaN, Inf, {}, {1}, "a", true, 1 + 1i});
%!    endif
%!    names = {"IntCon"};
%!  endif
%!endfunction

%!function [pairs, names] = draw_options (caller, scale)
%!  pairs = {};
%!  names = {};
%!  known = option_names (caller);
%!  mix = value_mix ();
%!  for k = 1:randi (3)
%!    name = pick (known);
%!    if (rand () > 0.5 * scale)
%!      value = pick (valid_values (name));
%!    else
%!      value = pick (mix);
%!    endif
%!    if (any (strcmpi (name, {"Restarts", "MaxFunctionEvaluations", "MaxFunEvals"})) ...
%!        && isequal (value, 2^31))
%!      ## 2^31 searches or evaluations are what the call asks for (the local
%!      ## finish spends what the searches leave), and would run for ages.
%!      value = 3;
%!    endif
%!    pairs(end+1:end+2) = {name, value};
%!    names{end+1} = name;
%!  endfor
%!endfunction

%!function call = draw_call (k, seed, parallel)
%!  ## Call K of the run of SEED: which function, its arguments, the names
%!  ## a refusal may give, and the identifiers of the user's own errors.
%!  rand ("twister", [seed; k]);
%!  call.parallel = parallel;
%!  call.caller = pick ({"zorvex_minimize", "zorvex_ga"});
%!  n = randi (3);
%!  vectorized = rand () < 0.25;
%!  ## A third of the calls go wrong wherever they may, a third seldom.
%!  ## Parallel calls are slow: most of them run.
%!  scale = pick ({1, 0.1, 0});
%!  if (parallel)
%!    scale = pick ({0.1, 0});
%!  endif
%!  [fun, fnames] = draw_objective (vectorized, scale);
%!  [lb, ub, bnames] = draw_bounds (n, scale);
%!  [intcon, inames] = draw_intcon (n, scale);
%!  [constraints, cnames] = draw_constraints (n, scale);
%!  [pairs, onames] = draw_options (call.caller, scale);
%!  if (parallel)
%!    pairs(end+1:end+2) = {"UseParallel", pick({true, true, true, true, 1, "on"})};
%!    onames{end+1} = "UseParallel";
%!  endif
%!  base = {"Display", "off", "PopulationSize", 4, "MaxGenerations", 3, ...
%!          "MaxFunctionEvaluations", 60, "Seed", 1 + k};
%!  if (vectorized)
%!    base(end+1:end+2) = {"UseVectorized", true};
%!  endif
%!  call.names = [fnames, bnames, inames, cnames, onames];
%!  call.outputs = 6;
%!  if (rand () < 0.02 * scale)
%!    call.outputs = 7;
%!    call.names{end+1} = "outputs";
%!  endif
%!  ## Only the user's functions fail with fuzz:user; sin fails so when it
%!  ## is called as an output function.
%!  call.user_ids = {"fuzz:user"};
%!  given_sin = strcmp (pairs(2:2:end), "sin");
%!  if (any (given_sin & ! strcmpi (pairs(1:2:end), "Nonlcon")))
%!    call.user_ids{end+1} = "Octave:invalid-fun-call";
%!  endif
%!  call.asked = asked_for (pairs);
%!  call.live = any (strcmpi (pairs(1:2:end), "Plot") & strcmpi (pairs(2:2:end), "live"));
%!  if (strcmp (call.caller, "zorvex_minimize"))
%!    if (! isempty (intcon))
%!      constraints(end+1:end+2) = {"IntCon", intcon};
%!    endif
%!    call.args = [{fun, lb, ub}, base, constraints, pairs];
%!    if (rand () < 0.2)
%!      ## The options as a structure, then pairs.
%!      call.args = [{fun, lb, ub, as_struct(base)}, constraints, pairs];
%!    endif
%!    return;
%!  endif
%!  options = as_struct ([base, pairs]);
%!  linear = struct ("Aineq", [], "bineq", [], "Aeq", [], "beq", [], "Nonlcon", []);
%!  for j = 1:2:numel (constraints)
%!    linear.(constraints{j}) = constraints{j + 1};
%!  endfor
%!  nvars = n;
%!  if (rand () < 0.1 * scale)
%!    ## 1e12 variables: 2^31 once had the session killed for its memory;
%!    ## this many would fail at once, should the check of NVARS go.
%!    nvars = pick ({0, -1, 1.5, NaN, "2", {2}, [2 2], int8(n), 2 + 1i, 1e12});
%!    call.names{end+1} = "NVARS";
%!  endif
%!  call.args = {fun, nvars, linear.Aineq, linear.bineq, linear.Aeq, ...
%!               linear.beq, lb, ub, linear.Nonlcon, intcon, options};
%!  if (rand () < 0.2)
%!    ## ga's problem structure.
%!    fields = {"fitnessfcn", "nvars", "Aineq", "bineq", "Aeq", "beq", "lb", ...
%!              "ub", "nonlcon", "intcon", "options"};
%!    if (rand () < 0.2 * scale)
%!      fields{randi(numel (fields))} = "Intcon";
%!      call.names{end+1} = "Intcon";
%!    endif
%!    call.args = {cell2struct(call.args, fields, 2)};
%!  endif
%!  ## ga's own names of Aineq and bineq.
%!  call.names = [call.names, regexprep(call.names(ismember (call.names, {"Aineq", "bineq"})), "ineq$", "")];
%!endfunction

%!function options = as_struct (pairs)
%!  options = struct ();
%!  for j = 1:2:numel (pairs)
%!    options.(pairs{j}) = pairs{j + 1};
%!  endfor
%!endfunction

%!function names = asked_for (pairs)
%!  ## The files a call's options ask for: a log folder, a plot file.
%!  names = {};
%!  for j = 1:2:numel (pairs)
%!    if (any (strcmpi (pairs{j}, {"LogDir", "Plot"})) && ischar (pairs{j + 1}) ...
%!        && ! isempty (pairs{j + 1}))
%!      names{end+1} = pairs{j + 1};
%!    endif
%!  endfor
%!endfunction

%!function text = shown (v)
%!  ## A value as code that makes it again, to repeat a failing call.
%!  if (ischar (v) && numel (v) > 40)
%!    text = sprintf ("repmat ('%s', 1, %d)", v(1), numel (v));
%!  elseif (ischar (v))
%!    text = ["'" v "'"];
%!  elseif (isa (v, "function_handle"))
%!    text = func2str (v);
%!    if (text(1) != "@")
%!      text = ["@" text];
%!    endif
%!  elseif (iscell (v))
%!    parts = cellfun (@shown, v, "UniformOutput", false);
%!    text = ["{" strjoin(parts, ", ") "}"];
%!  elseif (isstruct (v) && isscalar (v))
%!    f = fieldnames (v);
%!    parts = cellfun (@(n) sprintf ("'%s', {%s}", n, shown (v.(n))), f, ...
%!                     "UniformOutput", false);
%!    text = ["struct (" strjoin(parts', ", ") ")"];
%!  elseif (isstruct (v))
%!    text = "struct ([])";
%!  elseif ((isnumeric (v) || islogical (v)) && numel (v) > 20 && all (v(:) == v(1)))
%!    text = sprintf ("repmat (%s, %d, %d)", mat2str (v(1), "class"), rows (v), columns (v));
%!  elseif (isnumeric (v) || islogical (v))
%!    text = mat2str (v, "class");
%!  else
%!    text = class (v);
%!  endif
%!endfunction

%!function text = call_text (call)
%!  parts = cellfun (@shown, call.args, "UniformOutput", false);
%!  text = sprintf ("%s (%s)", call.caller, strjoin (parts, ", "));
%!endfunction

%!function names = folder_names (folder)
%!  listing = dir (folder);
%!  names = setdiff ({listing.name}, {".", ".."});
%!endfunction

%!function check_result (call, x, fval, flag, output, population, scores)
%!  if (strcmp (call.caller, "zorvex_ga") && isstruct (call.args{1}))
%!    assert (size (x), [1 double(call.args{1}.nvars)]);
%!  elseif (strcmp (call.caller, "zorvex_ga"))
%!    assert (size (x), [1 double(call.args{2})]);
%!  else
%!    assert (size (x), size (call.args{2}));
%!  endif
%!  assert (isreal (x) && isa (x, "double"));
%!  assert (isscalar (fval) && isreal (fval) && ! isnan (fval));
%!  assert (any (flag == [1 5 0 -1 -5 -2]));
%!  assert (isstruct (output) && all (isfield (output, {"funccount", "message", "seed"})));
%!  assert (columns (population), numel (x));
%!  assert (size (scores), [rows(population) 1]);
%!endfunction

%!function ok = names_one (message, names)
%!  ## The message names at least one of NAMES, as an argument or option.
%!  [table, ~, ga_only] = zorvex_test_private_call ("option_table");
%!  ok = false;
%!  for k = 1:numel (names)
%!    spellings = {names{k}};
%!    name = names{k};
%!    if (any (strcmpi (name, ga_only(:, 1))))
%!      name = ga_only{strcmpi (name, ga_only(:, 1)), 2};
%!    endif
%!    row = find (arrayfun (@(t) any (strcmpi (name, [{t.name}, t.aliases])), table));
%!    if (! isempty (row))
%!      spellings = [spellings, {table(row).name}, table(row).aliases];
%!    endif
%!    ok = ok || any (cellfun (@(s) names_word (message, s), spellings));
%!  endfor
%!endfunction

%!function yes = names_word (message, name)
%!  ## Short names (A, b, LB) count in their own case only.
%!  if (numel (name) > 2)
%!    yes = ! isempty (regexpi (message, ['\<' name '\>'], "once"));
%!  else
%!    yes = ! isempty (regexp (message, ['\<' name '\>'], "once"));
%!  endif
%!endfunction

%!function failure = refusal_fault (call, err)
%!  ## A refusal carries the caller's identifier (zorvex_ga passes on those
%!  ## of zorvex_minimize) and names what it refuses.
%!  failure = "";
%!  prefix = [call.caller ":"];
%!  if (! (strncmp (err.identifier, prefix, numel (prefix)) ...
%!         || strncmp (err.identifier, "zorvex_minimize:", 16)))
%!    failure = sprintf ("refused with the identifier '%s': %s", err.identifier, err.message);
%!  elseif (! names_one (err.message, call.names))
%!    failure = sprintf ("refused without naming %s: [%s] %s", ...
%!                       strjoin (call.names, "/"), err.identifier, err.message);
%!  endif
%!endfunction

%!function [failure, outcome] = check_call (call, scratch, temp)
%!  ## '' when the call behaved, else what went wrong; OUTCOME: 1 it ran,
%!  ## 2 the front end refused it, 3 a user's function failed.
%!  failure = "";
%!  outcome = 1;
%!  here = pwd ();
%!  figures = findall (0, "type", "figure");
%!  err = [];
%!  try
%!    if (call.outputs == 6)
%!      evalc ("[x, fval, flag, output, population, scores] = feval (call.caller, call.args{:});");
%!    else
%!      evalc ("[x, fval, flag, output, population, scores, extra] = feval (call.caller, call.args{:});");
%!    endif
%!  catch caught
%!    err = caught;
%!  end_try_catch
%!  if (! strcmp (pwd (), here))
%!    cd (here);
%!    failure = sprintf ("moved the current folder to %s", pwd ());
%!    return;
%!  endif
%!  if (isempty (err))
%!    try
%!      check_result (call, x, fval, flag, output, population, scores);
%!    catch bad
%!      failure = ["ran, but " bad.message];
%!    end_try_catch
%!  elseif (any (strcmp (err.identifier, call.user_ids)))
%!    ## The user's own error, which the call passes on.
%!    outcome = 3;
%!    if (strcmp (err.identifier, "fuzz:user") && isempty (strfind (err.message, "user function broke")))
%!      failure = ["lost the user's message: " err.message];
%!    endif
%!  else
%!    outcome = 2;
%!    failure = refusal_fault (call, err);
%!    if (! isempty (getenv ("FUZZ_VERBOSE")))
%!      printf ("refusal: %s %s\n", err.identifier, err.message);
%!    endif
%!  endif
%!  left = setdiff (folder_names (scratch), call.asked);
%!  if (isempty (failure) && ! isempty (left))
%!    failure = sprintf ("left %s in the current folder", strjoin (left, ", "));
%!  endif
%!  if (isempty (failure) && ! isempty (folder_names (temp)))
%!    failure = sprintf ("left %s in the temporary folder", ...
%!                       strjoin (folder_names (temp), ", "));
%!  endif
%!  opened = setdiff (findall (0, "type", "figure"), figures);
%!  if (isempty (failure) && ! isempty (opened) && ! call.live)
%!    failure = "left a figure open";
%!  endif
%!  close (opened);
%!  clean_folder (scratch);
%!  clean_folder (temp);
%!endfunction

%!function clean_folder (folder)
%!  confirm_recursive_rmdir (false, "local");
%!  for name = folder_names (folder)
%!    path = fullfile (folder, name{1});
%!    if (isfolder (path))
%!      rmdir (path, "s");
%!    else
%!      delete (path);
%!    endif
%!  endfor
%!endfunction

%!function [failures, counts] = run_calls (calls, label)
%!  ## Runs CALLS in a scratch folder with a temporary folder of their own,
%!  ## warnings off; returns the failures, one text each, and how many calls
%!  ## ran, were refused and ended in a user's error.
%!  failures = {};
%!  counts = zeros (1, 3);
%!  here = pwd ();
%!  scratch = zorvex_test_scratch ();
%!  temp = zorvex_test_scratch ();
%!  old_tmp = getenv ("TMPDIR");
%!  old_warnings = warning ();
%!  unwind_protect
%!    cd (scratch);
%!    setenv ("TMPDIR", temp);
%!    warning ("off", "all");
%!    for k = 1:numel (calls)
%!      started = tic ();
%!      [failure, outcome] = check_call (calls{k}, scratch, temp);
%!      if (! isempty (getenv ("FUZZ_VERBOSE")) && toc (started) > 0.5)
%!        printf ("slow call %d: %.1f s %s\n", calls{k}.number, toc (started), ...
%!                call_text (calls{k})(1:min(end, 300)));
%!      endif
%!      counts(outcome) += 1;
%!      if (! isempty (failure))
%!        failures{end+1} = sprintf ("%s %d: %s\n  %s", label, calls{k}.number, ...
%!                                   failure, call_text (calls{k}));
%!      endif
%!    endfor
%!  unwind_protect_cleanup
%!    warning (old_warnings);
%!    setenv ("TMPDIR", old_tmp);
%!    cd (here);
%!    zorvex_test_remove (scratch);
%!    zorvex_test_remove (temp);
%!  end_unwind_protect
%!endfunction

%!function calls = random_calls (seed, first, count, parallel)
%!  calls = cell (1, count);
%!  for k = 1:count
%!    calls{k} = draw_call (first + k - 1, seed, parallel);
%!    calls{k}.number = first + k - 1;
%!  endfor
%!endfunction

%!function report (failures, seed)
%!  if (! isempty (failures))
%!    error ("fuzz:failed", "%d of the calls went wrong (FUZZ_SEED=%d; set FUZZ_FIRST to a call's number and FUZZ_CALLS=1 to repeat it):\n%s", ...
%!           numel (failures), seed, strjoin (failures, "\n"));
%!  endif
%!endfunction

%!test
%! ## Random calls one design at a time and vectorized.
%! seed = env_number ("FUZZ_SEED", 20261213);
%! first = env_number ("FUZZ_FIRST", 1);
%! count = env_number ("FUZZ_CALLS", 300);
%! [failures, counts] = run_calls (random_calls (seed, first, count, false), ...
%!                                 sprintf ("seed %d, call", seed));
%! printf ("fuzz: %d calls ran, %d refused, %d ended in a user's error\n", counts);
%! report (failures, seed);

%!function n = workers ()
%!  ## The local worker processes of the package parallel.
%!  [~, list] = system (sprintf ("pgrep -P %d -f [_]_rfeval_slave__", getpid ()));
%!  n = numel (strsplit (strtrim (list), "\n")) * ! isempty (strtrim (list));
%!endfunction

%!testif ; ! isempty (pkg ("list", "parallel"))
%! ## A few random calls with UseParallel: the same promises, and no worker
%! ## is left busy: a plain call next runs on them, and once stopped none
%! ## is left.
%! seed = env_number ("FUZZ_SEED", 20261213);
%! count = env_number ("FUZZ_PARALLEL_CALLS", 8);
%! before = workers ();
%! [failures, counts] = run_calls (random_calls (seed, 100001, count, true), ...
%!                                 sprintf ("seed %d, parallel call", seed));
%! printf ("fuzz: %d parallel calls ran, %d refused, %d ended in a user's error\n", counts);
%! report (failures, seed);
%! x = zorvex_minimize (@(x) sum ((x - 0.5) .^ 2), [0 0], [1 1], "UseParallel", true, ...
%!                      "Display", "off", "PopulationSize", 4, "MaxGenerations", 2, "Seed", 1);
%! assert (size (x), [1 2]);
%! if (before == 0)
%!   parcellfun_set_nproc (0);
%!   pause (0.2);
%!   assert (workers (), 0);
%! endif

%!function [id, message] = outcome (caller, args)
%!  id = "";
%!  message = "";
%!  try
%!    evalc ("feval (caller, args{:});");
%!  catch err
%!    id = err.identifier;
%!    message = err.message;
%!  end_try_catch
%!endfunction

%!test
%! ## What the random calls found, pinned: a call, the identifier of its
%! ## refusal ("" for a run) and a text its message holds.
%! f = @(x) sum (x(:) .^ 2);
%! lu = {[-1 -1], [1 1]};
%! ga = {f, 2, [], [], [], [], [-1 -1], [1 1]};
%! cases = {
%!   "zorvex_minimize", {f, lu{:}, "OutputFcn", "Int"}, "zorvex_minimize:badOption", "option OutputFcn"
%!   "zorvex_minimize", {f, lu{:}, "PlotFcn", "iter"}, "zorvex_minimize:badOption", "option PlotFcn"
%!   "zorvex_minimize", {f, lu{:}, "OutputFcns", {@fuzz_state, "no_such_function_here"}}, ...
%!     "zorvex_minimize:badOption", "option OutputFcn"
%!   "zorvex_minimize", {f, lu{:}, "Nonlcon", "Int"}, "zorvex_minimize:badOption", "option Nonlcon"
%!   "zorvex_minimize", {f, lu{:}, "OutputFcn", "fuzz_state"}, "", ""
%!   "zorvex_minimize", {f, lu{:}, "IntCon", {}}, "", ""
%!   "zorvex_ga", [ga, {[], {}}], "", ""
%!   "zorvex_ga", [ga, {[], {1}}], "zorvex_ga:badIntcon", "INTCON must be"
%!   "zorvex_ga", [ga, {[], 1 + 1i}], "zorvex_ga:badIntcon", "INTCON must be"
%!   "zorvex_minimize", {f, [NaN -1], [1 1]}, "zorvex_minimize:badBounds", "LB(1) is NaN"
%!   "zorvex_minimize", {f, [-1 -1], [1 Inf]}, "zorvex_minimize:badBounds", "UB(2) is Inf"
%!   "zorvex_minimize", {f, lu{:}, "Nonlcon", @(x) sum (x)}, ...
%!     "zorvex_minimize:badNonlconAnswer", "Nonlcon @(x) sum (x) must answer [C, CEQ]"
%!   "zorvex_ga", [ga, {@(x) sum (x)}], ...
%!     "zorvex_minimize:badNonlconAnswer", "Nonlcon @(x) sum (x) must answer [C, CEQ]"
%!   "zorvex_minimize", {f, lu{:}, "Nonlcon", @(x) fuzz_broken ()}, "fuzz:user", "user function broke"
%!   "zorvex_minimize", {f, lu{:}, "DesignValues", "objective"}, ...
%!     "zorvex_minimize:badObjectiveAnswer", "must answer [F, D] with DesignValues 'objective'"
%!   "zorvex_minimize", {@(X) sum (X .^ 2, 2), lu{:}, "UseVectorized", true, ...
%!                       "Nonlcon", @(X) deal ([], X(1) - 0.5)}, ...
%!     "zorvex_minimize:badNonlconAnswer", "Nonlcon @(X) deal ([], X (1) - 0.5) answered ceq as a 1x1"
%!   "zorvex_minimize", {f, lu{:}, "MaxFunctionEvaluations", 60, "LocalFinishShare", 0.99}, ...
%!     "zorvex_minimize:budgetTooSmall", "LocalFinishShare 0.99"
%!   "zorvex_minimize", {f, lu{:}, "PopulationSize", 2^31}, "zorvex_minimize:badOption", ...
%!     "option PopulationSize must be a whole number from 2 to 1000000"
%!   "zorvex_minimize", {f, lu{:}, "MaxGenerations", 2^31}, "zorvex_minimize:badOption", ...
%!     "option MaxGenerations must be a whole number from 1 to 2147483647"
%!   "zorvex_minimize", {@(x) sum (x(:)) * ones (1, 1 + (x(1) > 0.3)), lu{:}}, ...
%!     "zorvex_minimize:badObjectiveAnswer", "FUN @(x) sum (x (:)) * ones (1, 1 + (x (1) > 0.3)) must answer"
%!   "zorvex_minimize", {@(x) sum (x(:)) + 1i * (x(1) > 0.3), lu{:}}, ...
%!     "zorvex_minimize:badObjectiveAnswer", "a 1x1 complex double"
%!   "zorvex_minimize", {f, lu{:}, "OutputFcn", @fuzz_quiet, "PlotFcn", {"fuzz_quiet"}}, "", ""
%!   "zorvex_ga", {f, 1e12}, "zorvex_ga:badNvars", "NVARS must be a whole number from 1 to 1000000"
%!   "zorvex_minimize", {f, -ones(1, 2e6), ones(1, 2e6)}, "zorvex_minimize:boundsSize", ...
%!     "LB and UB hold 2000000 variables"
%!   "zorvex_minimize", {f, sparse([-1 -1]), sparse([1 1])}, "", ""
%!   "zorvex_minimize", {f, lu{:}, "Aineq", sparse([1 1]), "bineq", sparse(1)}, "", ""
%!   "zorvex_minimize", {f, lu{:}, "FitnessLimit", sparse(0)}, "", ""
%!   "zorvex_minimize", {@(x) sparse ([0 0 0 sum(x .^ 2)]), lu{:}, "SideResults", true}, ...
%!     "zorvex_minimize:badObjectiveAnswer", "it returned a 1x4 sparse double"
%!   "zorvex_minimize", {@(x) deal (sum (x .^ 2), sparse (x)), lu{:}, "DesignValues", "objective"}, ...
%!     "zorvex_minimize:badDesignValues", "second output of FUN"
%!   "zorvex_minimize", {f, lu{:}, "Nonlcon", @(x) deal (sparse (x(1)), [])}, ...
%!     "zorvex_minimize:badNonlconAnswer", "a 1x1 sparse double"
%!   "zorvex_minimize", {f, [0.2 0], [0.8 1], "IntCon", 1}, "zorvex_minimize:integerBounds", ...
%!     "variable 1 is integer (IntCon), but its bounds LB(1) = 0.2 and UB(1) = 0.8"
%!   "zorvex_ga", [ga(1:2), {[], [], [], [], [0.2 0], [0.8 1], [], 1}], "zorvex_ga:integerBounds", ...
%!     "variable 1 is integer (INTCON), but no whole number lies between its bounds LB(1) and UB(1)"
%!   "zorvex_minimize", {@(X) sum (X(1, :) .^ 2), lu{:}, "UseVectorized", true}, ...
%!     "zorvex_minimize:badObjectiveAnswer", "FUN @(X) sum (X (1, :) .^ 2) returned 1 scores for a batch of 4"
%! };
%! small = {"Display", "off", "PopulationSize", 4, "MaxGenerations", 2, "Seed", 1};
%! for k = 1:rows (cases)
%!   [caller, args, id, text] = cases{k, :};
%!   if (strcmp (caller, "zorvex_ga"))
%!     args(end+1:11) = {[]};
%!     args{11} = struct (small{:});
%!   else
%!     args = [args(1:3), small, args(4:end)];
%!   endif
%!   [got, message] = outcome (caller, args);
%!   assert ({k, got}, {k, id}, message);
%!   assert ({k, isempty(text) || ! isempty(strfind (message, text))}, {k, true}, message);
%! endfor
%! ## A seventh output, refused before the search rather than after it.
%! calls = {"zorvex_minimize", {f, lu{:}}; "zorvex_ga", {f, 2}};
%! for k = 1:rows (calls)
%!   id = "";
%!   try
%!     [x, fval, flag, output, population, scores, extra] = feval (calls{k, 1}, calls{k, 2}{:});
%!   catch err
%!     id = err.identifier;
%!   end_try_catch
%!   assert (id, [calls{k, 1} ":tooManyOutputs"]);
%! endfor
