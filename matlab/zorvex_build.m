function mexfile = zorvex_build(outdir)
%ZORVEX_BUILD  Compile the zorvex module from its sources.
%   ZORVEX_BUILD compiles the MEX function zorvex into the current folder:
%   with mkoctfile --mex in GNU Octave, with mex in MATLAB. The sources are
%   those of the source tree this file belongs to (the folders ga, bridge,
%   mixed, evaluation and gateway beside its folder matlab), compiled as
%   C++17 with -fno-gnu-unique, which lets CLEAR ZORVEX unload the module
%   and reset its state. The help text zorvex.m is copied beside the result, where it
%   supplies HELP ZORVEX while calls run the compiled module.
%   ZORVEX_BUILD(OUTDIR) compiles into the folder OUTDIR instead, creating
%   it when missing.
%   MEXFILE = ZORVEX_BUILD(...) returns the full name of the compiled file.
%
%   It prints a line per step: the compilation, the linking (one step with
%   MATLAB's mex), the copy of the help file and the file built.
%
%   Put OUTDIR on the path, in any place relative to the folder of this
%   file.
%
%   Example:
%     zorvex_build(fullfile(tempdir, 'zorvex'));
%     addpath(fullfile(tempdir, 'zorvex'));
%     help zorvex
%
%   See also zorvex, zorvex_minimize.

if nargin < 1
  outdir = pwd;
end
if ~ischar(outdir) || isempty(outdir) || ~isrow(outdir)
  error('zorvex_build:badFolder', ...
        'zorvex_build: OUTDIR must be the name of a folder');
end

here = fileparts(mfilename('fullpath'));
root = fileparts(here);
if ~exist(fullfile(root, 'gateway', 'mexFunction.cpp'), 'file')
  error('zorvex_build:noSources', ...
        'zorvex_build: the module''s sources were not found in %s', root);
end

if ~exist(outdir, 'dir')
  [ok, msg] = mkdir(outdir);
  if ~ok
    error('zorvex_build:badFolder', ...
          'zorvex_build: cannot create folder %s: %s', outdir, msg);
  end
end
outdir = absolute_folder(outdir);

folders = {'ga', 'bridge', 'mixed', 'evaluation', 'gateway'};
includes = cellfun(@(f) ['-I' fullfile(root, f)], folders, ...
                   'UniformOutput', false);
sources = [source_files(fullfile(root, 'gateway')), ...
           source_files(fullfile(root, 'evaluation')), ...
           source_files(fullfile(root, 'mixed')), ...
           source_files(fullfile(root, 'bridge')), ...
           engine_sources(fullfile(root, 'ga'))];

% A module loaded from an earlier build would keep running the old code.
clear('zorvex');
if exist('OCTAVE_VERSION', 'builtin')
  mexfile = fullfile(outdir, 'zorvex.mex');
  build_octave(mexfile, includes, sources);
else
  build_matlab(outdir, includes, sources);
  mexfile = fullfile(outdir, ['zorvex.' mexext]);
end

helpfile = fullfile(outdir, 'zorvex.m');
source_help = fullfile(here, 'help', 'zorvex.m');
if ~strcmp(absolute_folder(outdir), absolute_folder(fileparts(source_help)))
  fprintf('zorvex_build: copying the help file zorvex.m beside it\n');
  [ok, msg] = copyfile(source_help, helpfile);
  if ~ok
    error('zorvex_build:copyFailed', ...
          'zorvex_build: cannot copy %s to %s: %s', source_help, outdir, msg);
  end
end
fprintf('zorvex_build: built %s\n', mexfile);
if nargout == 0
  clear('mexfile');
end
end

function build_octave(mexfile, includes, sources)
% mkoctfile takes its compiler flags from the environment.
flags = '-std=c++17 -O2 -g -Wall -Wextra -fPIC -fno-gnu-unique';
saved = getenv('CXXFLAGS');
restore = onCleanup(@() restore_cxxflags(saved));
setenv('CXXFLAGS', flags);
% One object per source, so that compiling and linking are steps apart;
% numbered, since two folders may hold sources of the same name.
objdir = tempname();
mkdir(objdir);
remove_objects = onCleanup(@() remove_folder_of_objects(objdir));
fprintf('zorvex_build: compiling %d C++ sources with mkoctfile\n', numel(sources));
objects = cell(size(sources));
for k = 1:numel(sources)
  [~, name] = fileparts(sources{k});
  objects{k} = fullfile(objdir, sprintf('%02d_%s.o', k, name));
  [output, status] = mkoctfile('--mex', '-c', includes{:}, sources{k}, ...
                               '-o', objects{k});
  if status ~= 0
    error('zorvex_build:compileFailed', ...
          'zorvex_build: mkoctfile failed on %s:\n%s', sources{k}, output);
  end
end
fprintf('zorvex_build: linking %s\n', mexfile);
[output, status] = mkoctfile('--mex', '-o', mexfile, objects{:});
if status ~= 0
  error('zorvex_build:linkFailed', ...
        'zorvex_build: mkoctfile failed to link:\n%s', output);
end
end

function remove_folder_of_objects(objdir)
if ~isempty(dir(fullfile(objdir, '*.o')))
  delete(fullfile(objdir, '*.o'));
end
rmdir(objdir);
end

function restore_cxxflags(saved)
if isempty(saved)
  unsetenv('CXXFLAGS');
else
  setenv('CXXFLAGS', saved);
end
end

function build_matlab(outdir, includes, sources)
fprintf('zorvex_build: compiling %d C++ sources and linking with mex\n', ...
        numel(sources));
mex('CXXFLAGS=$CXXFLAGS -std=c++17 -fno-gnu-unique', includes{:}, ...
    sources{:}, '-outdir', outdir, '-output', 'zorvex');
end

function files = source_files(folder)
listing = dir(fullfile(folder, '*.cpp'));
names = sort({listing.name});
files = strcat([folder filesep], names);
end

function files = engine_sources(folder)
listing = dir(folder);
listing = listing([listing.isdir] & ~strncmp({listing.name}, '.', 1));
files = {};
for k = 1:numel(listing)
  files = [files, source_files(fullfile(folder, listing(k).name))]; %#ok<AGROW>
end
end

function folder = absolute_folder(folder)
saved = pwd;
restore = onCleanup(@() cd(saved));
cd(folder);
folder = pwd;
end

%!error <OUTDIR must be the name of a folder> zorvex_build (42)
%!error <OUTDIR must be the name of a folder> zorvex_build ("")
