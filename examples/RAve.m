function out = RAve(varargin)
%RAVE  Progress callback of the zorvex demo: keeps the convergence history.
%   CODE = RAVE(BEST, AVERAGE, SIDE, GENERATION) is the call zorvex makes
%   once per generation and once more at the end of a run, with the best
%   genome's score, the population's average score, the best genome's 6th
%   side result and the generation number. Each call is added to the
%   history, and CODE tells zorvex to go on: 988 inside the run and 989 at
%   its final call. The final call comes after generation NGEN - 1 and
%   carries the generation number NGEN; when NGEN is not known every call
%   is answered 989, which zorvex accepts at any call.
%
%   RAVE('reset', NGEN) empties the history before a run of NGEN
%   generations; RAVE('reset') empties it and forgets the count.
%
%   HISTORY = RAVE('history') returns the history as a structure of column
%   vectors generation, best, average and side, one row per call, in call
%   order.
%
%   See also ROFm, zorvex_demo.

persistent history ngen
if isempty(history)
  history = empty_history();
end

if nargin >= 1 && ischar(varargin{1})
  switch varargin{1}
    case 'reset'
      if nargin > 2
        error('RAve:badUsage', 'RAve: use RAve(''reset'') or RAve(''reset'', NGEN)');
      end
      ngen = [];
      if nargin == 2
        count = varargin{2};
        if ~(isnumeric(count) && isreal(count) && isscalar(count) ...
             && count >= 0 && count == fix(count))
          error('RAve:badCount', ...
                'RAve: NGEN must be a whole number of generations');
        end
        ngen = count;
      end
      history = empty_history();
    case 'history'
      if nargin ~= 1
        error('RAve:badUsage', 'RAve: use HISTORY = RAve(''history'')');
      end
      out = history;
    otherwise
      error('RAve:badCommand', 'RAve: unknown command ''%s''', varargin{1});
  end
  return;
end

if nargin ~= 4
  error('RAve:badUsage', ...
        'RAve: use CODE = RAve(BEST, AVERAGE, SIDE, GENERATION)');
end
for k = 1:4
  v = varargin{k};
  if ~(isnumeric(v) && isreal(v) && isscalar(v))
    error('RAve:badInput', 'RAve: argument %d must be a real scalar', k);
  end
end
[best, average, side, generation] = varargin{:};

history.generation(end+1, 1) = double(generation);
history.best(end+1, 1) = double(best);
history.average(end+1, 1) = double(average);
history.side(end+1, 1) = double(side);

if ~isempty(ngen) && generation < ngen
  out = 988;
else
  out = 989;
end
end

function h = empty_history()
h = struct('generation', zeros(0, 1), 'best', zeros(0, 1), ...
           'average', zeros(0, 1), 'side', zeros(0, 1));
end
