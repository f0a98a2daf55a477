## The callbacks and the plot of the example in examples/: the answers RAve
## gives the module, the history it keeps, the objective's outputs and the
## convergence plot drawn without a display.

%!shared examples
%! examples = fullfile (fileparts (file_in_loadpath ("test_examples.m")), ...
%!                      "..", "..", "examples");
%! addpath (examples);

%!test
%! ## 988 inside a run of ngen generations, 989 at the final call (generation
%! ## ngen); every call is kept in order.
%! RAve ("reset", 2);
%! codes = [RAve(9, 20, 0.5, 0), RAve(4, 10, 0.25, 1), RAve(1, 5, 0.125, 2)];
%! assert (codes, [988 988 989]);
%! h = RAve ("history");
%! assert (h.generation, [0; 1; 2]);
%! assert (h.best, [9; 4; 1]);
%! assert (h.average, [20; 10; 5]);
%! assert (h.side, [0.5; 0.25; 0.125]);

%!test
%! ## A reset empties the history; without a generation count every call is
%! ## answered 989, which the module accepts anywhere.
%! RAve ("reset", 5);
%! RAve (1, 2, 3, 0);
%! RAve ("reset");
%! assert (isempty (RAve ("history").generation));
%! assert ([RAve(1, 2, 3, 0), RAve(1, 2, 3, 7)], [989 989]);

%!error <argument 3 must be a real scalar> RAve (1, 2, [3 4], 0)
%!error <unknown command 'clear'> RAve ("clear")
%!error <whole number of generations> RAve ("reset", 2.5)
%!test
%! try
%!   RAve (1, "two", 3, 0);
%!   error ("no error");
%! catch err
%!   assert (err.identifier, "RAve:badInput");
%! end_try_catch

%!test
%! ## The demo objective: 0 at the known optimum, its score 4th of six side
%! ## results, and as many design-dependent values as it announces.
%! a = 2;
%! [sides, dvals, dsize] = ROFm ("Genome from simul_OF_ !", [a, 0.75*a, -0.25*a, 7, a], 5);
%! assert (sides, [0 0 5 0 0 0]);
%! assert (dvals, [1.5 -0.5 7 2]);
%! assert (dsize, 4);
%! [sides, ~, dsize] = ROFm ("Genome from simul_OF_ !", [a, 1.5, 0.5, 9, 0], 5);
%! assert (sides(4), 2 + 1 + 2, eps);
%! assert (dsize, 4);

%!test
%! ## A PNG is drawn without any display.
%! dir = zorvex_test_scratch ();
%! unwind_protect
%!   file = fullfile (dir, "convergence.png");
%!   h = struct ("generation", (0:20)', "best", 10 ./ (1:21)', ...
%!               "average", 20 ./ (1:21)');
%!   setenv ("DISPLAY", "");
%!   assert (save_convergence_plot (h, file));
%!   fid = fopen (file, "r");
%!   signature = fread (fid, 8, "uint8")';
%!   fclose (fid);
%!   assert (signature, [137 80 78 71 13 10 26 10]);
%! unwind_protect_cleanup
%!   zorvex_test_remove (dir);
%! end_unwind_protect

%!error <fields of HISTORY differ in length> save_convergence_plot (struct ("generation", 1:3, "best", 1:3, "average", 1:2), "x.png")

## The examples are meant to run unchanged in MATLAB too: none of Octave's
## own syntax, and Octave-only functions only beside an OCTAVE_VERSION test.

%!function problems = octave_only (text)
%! ## One "line N: what" per construct MATLAB would not take.
%! lines = strsplit (text, "\n");
%! guarded = ! isempty (strfind (text, "exist('OCTAVE_VERSION', 'builtin')"));
%! always = {'(?<![\w.])(printf|puts|fputs|fdisp|print_usage)(?!\w)', "an Octave-only function";
%!           '(?<!\w)(endif|endfor|endwhile|endfunction|endswitch|end_try_catch|unwind_protect|unwind_protect_cleanup|end_unwind_protect|do|until)(?!\w)', "an Octave-only keyword";
%!           '"', "a double-quoted string";
%!           '#', "a # comment";
%!           '!', "! for not";
%!           '\+\+|--|[-+*/^]=', "an increment or assignment operator";
%!           '^\s*(persistent|global)\s+\w+\s*=', "an initialised persistent or global";
%!           '\\\s*$', "a backslash continuation"};
%! guarded_only = '(?<![\w.])(graphics_toolkit|available_graphics_toolkits|file_in_loadpath|canonicalize_file_name|nproc|parcellfun|pkg)(?!\w)';
%! problems = {};
%! depth = 0;
%! for n = 1:numel (lines)
%!   [code, continued] = code_of (lines{n});
%!   for k = 1:rows (always)
%!     if (! isempty (regexp (code, always{k,1}, "once")))
%!       problems{end+1} = sprintf ("line %d: %s", n, always{k,2});
%!     endif
%!   endfor
%!   if (! guarded && ! isempty (regexp (code, guarded_only, "once")))
%!     problems{end+1} = sprintf ("line %d: an Octave-only function without a MATLAB fallback", n);
%!   endif
%!   depth += sum (code == "(") - sum (code == ")");
%!   if (depth > 0 && ! continued)
%!     problems{end+1} = sprintf ("line %d: a line break inside parentheses without ...", n);
%!     depth = 0;
%!   endif
%! endfor
%!endfunction

%!function [code, continued] = code_of (line)
%! ## LINE without its comment and with every single-quoted string emptied;
%! ## CONTINUED when it ends with "...". A quote right after a name, a
%! ## closing bracket, a dot or another quote is a transpose.
%! code = "";
%! continued = false;
%! k = 1;
%! while (k <= numel (line))
%!   c = line(k);
%!   if (c == "%")
%!     break;
%!   elseif (strncmp (line(k:end), "...", 3))
%!     continued = true;
%!     break;
%!   elseif (c == "'" && ! (! isempty (code) && any (code(end) == ["_.)]}'" "a":"z" "A":"Z" "0":"9"])))
%!     k += 1;
%!     while (k <= numel (line))
%!       if (line(k) == "'" && (k == numel (line) || line(k+1) != "'"))
%!         break;
%!       endif
%!       k += 1 + (line(k) == "'");
%!     endwhile
%!     code(end+1:end+2) = "''";
%!   else
%!     code(end+1) = c;
%!   endif
%!   k += 1;
%! endwhile
%!endfunction

%!test
%! ## Every file of examples/ passes.
%! files = dir (fullfile (examples, "*.m"));
%! assert (numel (files) >= 6);
%! for f = {files.name}
%!   text = fileread (fullfile (examples, f{1}));
%!   problems = octave_only (text);
%!   assert (isempty (problems), "%s: %s", f{1}, strjoin (problems, "; "));
%! endfor

%!test
%! ## The front end passes too, its private parts included, but for the two
%! ## files that only Octave's worker processes run.
%! matlab = fileparts (which ("zorvex_minimize"));
%! files = [glob(fullfile (matlab, "*.m")); glob(fullfile (matlab, "private", "*.m"))];
%! octave_only_files = {"zorvex_worker.m", "run_restarts.m"};
%! checked = 0;
%! for k = 1:numel (files)
%!   [~, name, ext] = fileparts (files{k});
%!   if (any (strcmp ([name ext], octave_only_files)))
%!     continue;
%!   endif
%!   problems = octave_only (fileread (files{k}));
%!   assert (isempty (problems), "%s: %s", files{k}, strjoin (problems, "; "));
%!   checked += 1;
%! endfor
%! assert (checked >= 20);

%!test
%! ## The check finds each construct, and passes what MATLAB takes: quotes
%! ## as transposes, Octave syntax inside strings and comments, ~=, and
%! ## parentheses continued with "...".
%! bad = {'printf(''%d\n'', 1);', 'if x, y = 1; endif', 'for k = 1:2, endfor', ...
%!        'endfunction', 's = "text";', '# comment', 'if !x, end', ...
%!        'a = b != c;', 'k++;', 'k += 1;', 'persistent h = 1;', ...
%!        'x = [1, \', 'f(a,', 'print_usage();', ...
%!        'unwind_protect', 'graphics_toolkit(''gnuplot'');', ...
%!        'catch err, end_try_catch'};
%! for b = bad
%!   assert (! isempty (octave_only (b{1})), b{1});
%! endfor
%! good = {'y = x'';', 'z = x.'' * a(1)'' + [b]'';', ...
%!         'fprintf(''%d # ! " ++ += endif\n'', 1);  % not endif, "x" #', ...
%!         's = ''it''''s'';', 'a = b ~= c;', 'x(end+1, 1) = 2;', ...
%!         sprintf('f(a, ...\n  b);'), sprintf('v = [1 2\n3 4];'), ...
%!         'persistent history ngen', ...
%!         sprintf('if exist(''OCTAVE_VERSION'', ''builtin'')\n  graphics_toolkit(''gnuplot'');\nend')};
%! for g = good
%!   assert (octave_only (g{1}), {}, g{1});
%! endfor

## With examples/ and matlab/ on the path, as the README has them, none of
## their files may hide a function of Octave or MATLAB.

%!function clashes = provided_by_octave (names)
%! ## The NAMES that Octave has as a function: built in, on its default path
%! ## (looked up from an empty folder), or in an installed package, loaded
%! ## or not.
%! saved = path ();
%! here = pwd ();
%! scratch = zorvex_test_scratch ();
%! unwind_protect
%!   cd (scratch);
%!   restoredefaultpath ();
%!   found = cellfun (@(n) exist (n, "file") || exist (n, "builtin"), names);
%! unwind_protect_cleanup
%!   path (saved);
%!   cd (here);
%!   zorvex_test_remove (scratch);
%! end_unwind_protect
%! for p = pkg ("list")
%!   found |= ismember (names, package_functions (p{1}));
%! endfor
%! clashes = names(found);
%!endfunction

%!function names = package_functions (desc)
%! ## The functions of the installed package DESC: its .m files, its compiled
%! ## functions and the functions its PKG_ADD files autoload from these.
%! ## A package of m-files alone has no architecture folder: its empty name
%! ## must not turn the globs below into ones relative to the current folder.
%! arch = fullfile (desc.archprefix, "*");
%! if (isempty (desc.archprefix))
%!   arch = fullfile (desc.dir, "*");
%! endif
%! files = [glob(fullfile (desc.dir, "*.m")); glob(fullfile (arch, "*.oct"));
%!          glob(fullfile (arch, "*.mex"))];
%! [~, names] = cellfun (@fileparts, files, "UniformOutput", false);
%! names = names';
%! for add = [glob(fullfile (desc.dir, "PKG_ADD")); glob(fullfile (arch, "PKG_ADD"))]'
%!   loads = regexp (fileread (add{1}), 'autoload\s*\(\s*["'']([^"'']+)', "tokens");
%!   names = [names, loads{:}];
%! endfor
%!endfunction

%!test
%! ## The look-up finds Octave's functions of every kind, and not ours.
%! names = {"demo", "sum", "fminsearch", "pconnect", "pserver", "zorvex_demo", "RAve"};
%! expected = {"demo", "sum", "fminsearch", "pconnect", "pserver"};
%! if (! any (strcmp (cellfun (@(p) p.name, pkg ("list"), "UniformOutput", false), "parallel")))
%!   expected(4:5) = [];
%! endif
%! assert (provided_by_octave (names), expected);

%!test
%! ## Every file of examples/ and every public function of matlab/ (the
%! ## module's help file included) has a name of its own. MATLAB cannot be
%! ## asked here: its common names of the same trade stand in for it.
%! matlab = fullfile (examples, "..", "matlab");
%! files = [dir(fullfile (examples, "*.m")); dir(fullfile (matlab, "*.m"));
%!          dir(fullfile (matlab, "help", "*.m"))];
%! names = regexprep ({files.name}, '\.m$', "");
%! assert (numel (names) >= 9);
%! matlab_names = {"demo", "ga", "gamultiobj", "optimset", "optimoptions", ...
%!                 "fminsearch", "fmincon", "fminunc", "intlinprog", ...
%!                 "particleswarm", "patternsearch", "simulannealbnd", ...
%!                 "surrogateopt", "fminbnd", "plot", "run"};
%! clashes = union (provided_by_octave (names), intersect (names, matlab_names));
%! assert (isempty (clashes), "names Octave or MATLAB has: %s", strjoin (clashes, ", "));
