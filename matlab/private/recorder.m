function out = recorder(command, varargin)
%RECORDER  What one search has seen, generation by generation.
%   CODE = RECORDER(BEST, AVERAGE, SIDE, GENERATION) is the module's
%   progress callback, called once per generation and once more at the
%   end: it records the generation, shows its line of the table, updates
%   the live figure, calls the output and plot functions, and answers 990
%   when a stopping rule holds (989, going on, otherwise).
%   CODE = RECORDER(BEST, AVERAGE, SIDE, GENERATION, VIOLATION) is the
%   same call with constraints: VIOLATION is the best design's violation,
%   which the table shows; the stall count and the stopping rules rank the
%   designs feasibility first (see RANKS_BEFORE).
%   RECORDER('count') counts one evaluation of the objective.
%   OUTER = RECORDER('begin', OPTS, TABLE, LIVE, BEFORE, HEADER,
%   CONSTRAINED) starts a new record and returns the one it replaces, so
%   that a search run inside an objective does not spoil the outer one.
%   BEFORE (default 0) is the evaluations made before this search, which
%   the table's Func-count and the output functions' FunEval add to its
%   own; HEADER (default true) prints the table's header before its first
%   line; CONSTRAINED (default false) says that the problem has
%   constraints: the table shows the best design's violation, and the
%   history keeps it in a column violation.
%   STATE = RECORDER('end', OUTER) returns the current record
%   (evaluations, the search's own count; history, exitflag and the output
%   functions' state, user) and puts OUTER back.
%   STATE = RECORDER('end', OUTER, RECORD) does the same for a search whose
%   generations the module recorded and whose stopping rules it applied
%   itself: RECORD is the module's record (columns generation, best, mean,
%   violation and its exitflag).

persistent state
if isnumeric(command)
  % The record is updated here, in place: handed to a subfunction and
  % back, every array it changes would be copied at every generation.
  out = 989;
  generation = varargin{3};
  k = state.n;
  % The module's final call after a stop repeats the last generation.
  if k > 0 && generation == state.generation(k)
    return;
  end
  violation = 0;
  if numel(varargin) >= 4
    violation = varargin{4};
  end
  k = k + 1;
  if k > numel(state.best)
    state = with_room(state, 2 * k);
  end
  state.n = k;
  state.generation(k) = generation;
  state.best(k) = command;
  state.average(k) = varargin{1};
  state.violation(k) = violation;
  if k == 1 || improves(state, command, violation)
    state.improved = k;
  end
  [state, out] = report_generation(state);
  return;
end
if isempty(state)
  [~, defaults] = option_table();
  state = fresh_record(defaults, false, false);
end
out = [];
switch command
  case 'count'
    state.count = state.count + 1;
  case 'begin'
    out = state;
    state = fresh_record(varargin{:});
  case 'end'
    if numel(varargin) > 1
      state = taken_from_module(state, varargin{2});
    end
    out = struct('evaluations', evaluations(state), ...
                 'history', history_of(state), ...
                 'exitflag', state.exitflag, 'user', state.user);
    state = varargin{1};
end
end

function r = fresh_record(opts, table, live, before, header, constrained)
if nargin < 4
  before = 0;
end
if nargin < 5
  header = true;
end
if nargin < 6
  constrained = false;
end
% Room for the generations of most searches; a longer one makes more as it
% goes (a MaxGenerations in the millions must not cost memory up front).
capacity = min(opts.MaxGenerations + 2, 1024);
user = struct('Generation', 0, 'FunEval', 0, 'Best', zeros(0, 1), ...
              'Mean', zeros(0, 1), 'StallGenerations', 0, ...
              'LastImprovement', 0, 'StartTime', tic(), 'StopFlag', '');
r = struct('count', 0, 'n', 0, 'generation', zeros(capacity, 1), ...
           'best', zeros(capacity, 1), 'average', zeros(capacity, 1), ...
           'violation', zeros(capacity, 1), ...
           'constrained', constrained, ...
           'opts', opts, 'table', table, 'live', live, 'exitflag', 0, ...
           'before', before, 'header', header, ...
           'improved', 0, 'user', user, ...
           'has_user_functions', ~isempty(opts.OutputFcn) || ~isempty(opts.PlotFcn));
end

% The rest of a generation: the table, the live figure and the user's
% functions show it, and the stopping rules look at it.
function [state, code] = report_generation(state)
code = 989;
k = state.n;
generation = state.generation(k);
best = state.best(k);
violation = state.violation(k);
stall = k - state.improved;
if state.table
  shown_violation = [];
  if state.constrained
    shown_violation = violation;
  end
  show_generation(k == 1 && state.header, generation, ...
                  state.before + evaluations(state), best, ...
                  state.average(k), stall, shown_violation);
end
if state.live
  live_figure('update', state.opts.PlotTitle, history_of(state));
end
% The final call after the last generation: nothing is left to stop.
if generation >= state.opts.MaxGenerations
  return;
end
% The state that output and plot functions see is built only for them.
stopped_by_user = false;
if state.has_user_functions
  state.user = user_state(state, stall);
  [state.user, stopped_by_user] = call_user_functions(state.opts, ...
                                                      state.user, ...
                                                      init_or_iter(k));
end
exitflag = stop_rule(state.opts, state.best, state.user.StartTime, ...
                     stopped_by_user, state.violation, k);
if exitflag ~= 0
  state.exitflag = exitflag;
  code = 990;
end
end

% Whether the generation's best ranks before the best so far; without
% constraints (every violation 0) a plain comparison, as this runs at
% every generation.
function yes = improves(state, best, violation)
j = state.improved;
if violation == 0 && state.violation(j) == 0
  yes = best < state.best(j) || (isnan(state.best(j)) && ~isnan(best));
else
  yes = ranks_before(best, violation, state.best(j), state.violation(j));
end
end

function state = taken_from_module(state, record)
k = numel(record.generation);
state.n = k;
state.generation = record.generation;
state.best = record.best;
state.average = record.mean;
state.violation = record.violation;
state.exitflag = record.exitflag;
end

function state = with_room(state, capacity)
more = capacity - numel(state.best);
state.generation(end + more) = 0;
state.best(end + more) = 0;
state.average(end + more) = 0;
state.violation(end + more) = 0;
end

function flag = init_or_iter(k)
flag = 'iter';
if k == 1
  flag = 'init';
end
end

function user = user_state(state, stall)
k = 1:state.n;
user = state.user;
user.Generation = state.generation(state.n);
user.FunEval = state.before + evaluations(state);
user.Best = state.best(k);
user.Mean = state.average(k);
user.StallGenerations = stall;
user.LastImprovement = state.generation(state.improved);
end

% The evaluations of this search so far: the calls counted where the front
% end stands between the module and FUN; otherwise what the module made,
% one per member of the initial population and one child per member every
% generation since.
function n = evaluations(state)
n = state.count;
if n == 0 && state.n > 0
  n = state.opts.PopulationSize * (1 + state.generation(state.n));
end
end

function history = history_of(state)
k = 1:state.n;
history = struct('generation', state.generation(k), ...
                 'best', state.best(k), 'mean', state.average(k));
if state.constrained
  history.violation = state.violation(k);
end
end
