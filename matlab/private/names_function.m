function yes = names_function(text)
%NAMES_FUNCTION  Whether a text is the name of a function that can be called from here.
%   YES = NAMES_FUNCTION(TEXT) is true for a row of characters naming a
%   function file, a MEX file, a built-in function or one defined at the
%   command line. A handle made from any other text fails only once the
%   search calls it, so the front end refuses such names before it runs.

yes = ischar(text) && isrow(text) && any(exist(text) == [2 3 5 103]); %#ok<EXIST>
end
