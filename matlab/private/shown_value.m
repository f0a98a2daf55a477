function text = shown_value(value)
%SHOWN_VALUE  A value as zorvex_minimize shows it in messages and the option list.
%   TEXT = SHOWN_VALUE(VALUE): a text quoted, a function by its name, a
%   cell array by its number of functions, a number or array as MAT2STR
%   writes it (with 6 digits unless every value is whole), anything else
%   by its class.

if ischar(value)
  text = ['''' value ''''];
elseif isa(value, 'function_handle')
  text = func2str(value);
elseif iscell(value)
  text = sprintf('{%d functions}', numel(value));
elseif isempty(value)
  text = '[]';
elseif (isnumeric(value) || islogical(value)) && all(value(:) == fix(value(:)))
  % Whole numbers in full: a seed shown must repeat the run.
  text = mat2str(double(value));
elseif isnumeric(value) || islogical(value)
  text = mat2str(double(value), 6);
else
  text = sprintf('<%s>', class(value));
end
end
