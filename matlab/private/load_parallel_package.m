function load_parallel_package(what)
%LOAD_PARALLEL_PACKAGE  Loads the Octave package parallel where it is not loaded yet.
%   LOAD_PARALLEL_PACKAGE(WHAT) loads it, or ends the call with
%   zorvex_minimize:noParallel, saying that WHAT needs it, where it is not
%   installed. MATLAB has no such package: its parallel pool needs no
%   loading.

if exist('OCTAVE_VERSION', 'builtin') == 0 || exist('parcellfun', 'file') == 2
  return;
end
if isempty(pkg('list', 'parallel'))
  error('zorvex_minimize:noParallel', ...
        'zorvex_minimize: %s need the Octave package parallel', what);
end
pkg('load', 'parallel');
end
