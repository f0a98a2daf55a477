function text = describe_value(value)
%DESCRIBE_VALUE  What a value is, for a message: 'a 1x5 double', 'a 2x1 complex double'.

dims = sprintf('%dx', size(value));
kind = class(value);
if issparse(value)
  kind = ['sparse ' kind];
end
if isnumeric(value) && ~isreal(value)
  kind = ['complex ' kind];
end
text = sprintf('a %s %s', dims(1:end-1), kind);
end
