function text = shown_value(value)
%SHOWN_VALUE  A value as zorvex_minimize shows it in messages and the option list.
%   TEXT = SHOWN_VALUE(VALUE): a text quoted, a function by its name, a
%   cell array of functions by their number, a number or matrix as MAT2STR
%   writes it (with 6 digits unless every value is whole), anything else
%   by its size and class.

if ischar(value)
  text = ['''' value ''''];
elseif isa(value, 'function_handle')
  text = func2str(value);
elseif iscell(value) && all(cellfun(@(f) isa(f, 'function_handle'), value(:)))
  text = sprintf('{%d functions}', numel(value));
elseif ndims(value) > 2 || ~(isnumeric(value) || islogical(value))
  text = describe_value(value);
elseif isempty(value)
  text = '[]';
elseif all(value(:) == fix(value(:)))
  % Whole numbers in full: a seed shown must repeat the run.
  text = mat2str(double(value));
else
  text = mat2str(double(value), 6);
end
end
