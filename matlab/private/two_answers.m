function [a, b] = two_answers(fun, x, id, name, wanted)
%TWO_ANSWERS  Both outputs of a user's function that must answer two.
%   [A, B] = TWO_ANSWERS(FUN, X, ID, NAME, WANTED) returns [A, B] = FUN(X).
%   A function that answers one output only ends the call with the error
%   ID, which names it as NAME (say, 'Nonlcon') and says what it must
%   answer, WANTED (say, '[C, CEQ]'); any other error of FUN is
%   FUN's own and passes on unchanged. Octave tells no identifier for a
%   missing output, so FUN is called once more, with one output, to tell
%   the two apart: this costs nothing while FUN answers both.

try
  [a, b] = fun(x);
catch err
  if ~answers_one(fun, x)
    rethrow(err);
  end
  error(id, 'zorvex_minimize: %s %s must answer %s; it answers one output', ...
        name, func2str(fun), wanted);
end
end

function yes = answers_one(fun, x)
yes = true;
try
  a = fun(x); %#ok<NASGU>
catch %#ok<CTCH>
  yes = false;
end
end
