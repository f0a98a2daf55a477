## The module as users install it: the Octave package tarball through
## pkg install, describe, load and uninstall, and zorvex_build compiling the
## module from the sources. Both compile the whole module (together about
## 35 s on two cores).

%!function root = repo_root ()
%! root = fileparts (fileparts (fileparts (file_in_loadpath ("test_package.m"))));
%!endfunction

%!function check_small_run (logs)
%! ## A tiny mixed problem: whole integers, the score of the design returned,
%! ## one evaluation before the search and one per member and generation.
%! [x, fval, ~, output] = zorvex_minimize (@(x) sum ((x - [1.5 2]).^2),
%!                                         [0 0], [3 3], "IntCon", 2,
%!                                         "PopulationSize", 6,
%!                                         "MaxGenerations", 3, "Seed", 4,
%!                                         "LocalFinish", "none",
%!                                         "Display", "off", "LogDir", logs);
%! assert (size (x), [1 2]);
%! assert (x(2), round (x(2)));
%! assert (all (x >= 0 & x <= 3));
%! assert (fval, sum ((x - [1.5 2]).^2), 1e-12);
%! assert (output.funccount, 1 + 6 * 4);
%! assert (isfile (fullfile (logs, "BestIndOfGen.log")));
%!endfunction

%!function copy_sources (root, dest)
%! ## The files git knows of in ROOT, in a fresh repository DEST that knows
%! ## them as new files, as make_package.sh finds them in a working tree.
%! [status, out] = system (sprintf (["cd '%s' && git ls-files -z --cached " ...
%!                                   "--others --exclude-standard | tar " ...
%!                                   "--null --ignore-failed-read -T - -cf - " ...
%!                                   "| tar -C '%s' -xf - && git init -q '%s'"],
%!                                  root, dest, dest));
%! assert (status, 0, out);
%!endfunction

%!function check_help ()
%! text = help ("zorvex");
%! assert (! isempty (strfind (text, ["[Genome, Result, FOpt] = " ...
%!                                    "ZORVEX(UserData, Parameters, ControlData)"])));
%!endfunction

%!test
%! ## The tarball holds the module's sources, the front end with its private
%! ## helpers and the licence, and no build output; pkg installs it into a
%! ## scratch prefix with its own package list, saying what it does and
%! ## where the result is, after which pkg describes it, the packaged MEX
%! ## file runs, with its help beside it, and uninstall removes both
%! ## folders. The session's pkg settings come back.
%! work = zorvex_test_scratch ();
%! [old_prefix, old_arch] = pkg ("prefix");
%! old_list = pkg ("local_list");
%! unwind_protect
%!   ## A private helper of the front end, in a copy of the sources.
%!   source = fullfile (work, "source");
%!   mkdir (source);
%!   copy_sources (repo_root (), source);
%!   [~, ~] = mkdir (fullfile (source, "matlab", "private"));
%!   helper = "zorvex_package_probe.m";
%!   fid = fopen (fullfile (source, "matlab", "private", helper), "w");
%!   fputs (fid, "function y = zorvex_package_probe ()\n% Probe.\ny = 1;\nend\n");
%!   fclose (fid);
%!   script = fullfile (source, "scripts", "make_package.sh");
%!   [status, out] = system (sprintf ("bash '%s' '%s' 2>&1", script, work));
%!   assert (status, 0, out);
%!   tarball = fullfile (work, "zorvex-0.1.0.tar.gz");
%!   assert (strtrim (out), tarball);
%!   [status, listing] = system (sprintf ("tar tzf '%s'", tarball));
%!   assert (status, 0);
%!   entries = strsplit (strtrim (listing), "\n");
%!   top = "zorvex-0.1.0/";
%!   expected = {"DESCRIPTION", "INDEX", "COPYING", "src/Makefile", ...
%!               "src/help/zorvex.m", "src/gateway/mexFunction.cpp", ...
%!               "src/ga/core/GARandom.cpp", "inst/zorvex_minimize.m", "inst/zorvex_ga.m", ...
%!               "inst/zorvex_worker.m", ...
%!               ["inst/private/" helper], "post_install.m"};
%!   for name = expected
%!     assert (any (strcmp (entries, [top name{1}])), name{1});
%!   endfor
%!   assert (! any (cellfun (@isempty, regexp (entries, ["^" top]))));
%!   assert (! any (! cellfun (@isempty,
%!                             regexp (entries, '(\.o|\.mex|\.oct)$|/host/'))));
%!   license = fileread (fullfile (repo_root (), "LICENSE"));
%!   assert (! isempty (strfind (license, "BSD 3-Clause License")));
%!   [status, copying] = system (sprintf ("tar xzOf '%s' %sCOPYING", tarball, top));
%!   assert (status, 0);
%!   assert (copying, license);
%!   [status, description] = system (sprintf ("tar xzOf '%s' %sDESCRIPTION",
%!                                            tarball, top));
%!   assert (status, 0);
%!   assert (! isempty (regexp (description, '(^|\n)License: BSD-3-Clause\n', "once")));
%!
%!   ## pkg install shows only the standard error of the build, and of
%!   ## Octave's own output what post_install prints: both are the user's.
%!   share = fullfile (work, "share");
%!   arch_dir = fullfile (work, "arch");
%!   list = fullfile (work, "octave_packages");
%!   octave = fullfile (OCTAVE_HOME (), "bin", "octave-cli");
%!   [status, out] = system (sprintf (["'%s' --no-gui --norc --no-history " ...
%!                                     "--quiet --eval \"pkg('prefix', '%s', " ...
%!                                     "'%s'); pkg('local_list', '%s'); " ...
%!                                     "pkg('install', '-local', '%s');\" 2>&1"],
%!                                    octave, share, arch_dir, list, tarball));
%!   assert (status, 0, out);
%!   steps = {'zorvex: compiling \d+ C\+\+ sources with mkoctfile', ...
%!            'zorvex: linking zorvex\.mex', ...
%!            'zorvex: installing the help file zorvex\.m beside the module', ...
%!            ['zorvex: installed zorvex 0\.1\.0: zorvex\.mex and its help in ' ...
%!             '(?<mexdir>\S+), zorvex_minimize in (?<mdir>\S+)\n']};
%!   at = 0;
%!   for k = 1:numel (steps)
%!     [start, names] = regexp (out(at+1:end), steps{k}, "once", "start", "names");
%!     assert (! isempty (start), "no '%s' after the step before in:\n%s",
%!             steps{k}, out);
%!     at += start;
%!   endfor
%!
%!   pkg ("prefix", share, arch_dir);
%!   pkg ("local_list", list);
%!   pkg ("load", "zorvex");
%!   mexfile = which ("zorvex");
%!   assert (strncmp (mexfile, arch_dir, numel (arch_dir)));
%!   assert (fileparts (mexfile), names.mexdir);
%!   [~, name, ext] = fileparts (mexfile);
%!   assert ([name ext], "zorvex.mex");
%!   assert (isfile (fullfile (fileparts (mexfile), "zorvex.m")));
%!   assert (fileparts (which ("zorvex_minimize")), names.mdir);
%!   assert (fileparts (which ("zorvex_ga")), names.mdir);
%!   assert (strncmp (names.mdir, share, numel (share)));
%!   assert (isfile (fullfile (names.mdir, "private", helper)));
%!   assert (fileread (fullfile (names.mdir, "packinfo", "COPYING")), license);
%!   check_help ();
%!
%!   text = evalc ("pkg describe -verbose zorvex");
%!   for field = {'Package name:\s+zorvex\n', 'Version:\s+0\.1\.0\n', ...
%!                'Short description:\s+A steady-state genetic algorithm', ...
%!                'Depends on:\s+octave >= ', 'Status:\s+Loaded\n', ...
%!                'Provides:\n.*\tzorvex_minimize\n.*\tzorvex_ga\n.*\tzorvex\n'}
%!     assert (! isempty (regexp (text, field{1}, "once")),
%!             "no '%s' in:\n%s", field{1}, text);
%!   endfor
%!   desc = pkg ("list", "zorvex");
%!   assert (desc{1}.license, "BSD-3-Clause");
%!   check_small_run (fullfile (work, "logs"));
%!
%!   pkg ("unload", "zorvex");
%!   clear zorvex;
%!   pkg ("uninstall", "-local", "zorvex");
%!   local = pkg ("list");
%!   assert (! any (cellfun (@(p) strcmp (p.name, "zorvex"), local)));
%!   assert (! isfolder (fullfile (work, "share", "zorvex-0.1.0")));
%!   assert (! isfolder (fullfile (work, "arch", "zorvex-0.1.0")));
%! unwind_protect_cleanup
%!   if (any (cellfun (@(p) strcmp (p.name, "zorvex") && p.loaded,
%!                     pkg ("list"))))
%!     pkg ("unload", "zorvex");
%!   endif
%!   clear zorvex;
%!   ## pkg can only be pointed at a package list that exists: without one,
%!   ## forgetting its settings brings back the default list.
%!   if (isfile (old_list))
%!     pkg ("local_list", old_list);
%!   else
%!     munlock ("pkg");
%!     clear pkg;
%!   endif
%!   [prefix, arch] = pkg ("prefix");
%!   if (! strcmp (prefix, old_prefix) || ! strcmp (arch, old_arch))
%!     pkg ("prefix", old_prefix, old_arch);
%!   endif
%!   zorvex_test_remove (work);
%! end_unwind_protect
%! assert (pkg ("local_list"), old_list);
%! [prefix, arch] = pkg ("prefix");
%! assert ({prefix, arch}, {old_prefix, old_arch});

%!test
%! ## zorvex_build compiles the module into the folder it is given, with the
%! ## help file beside it, saying what it does and where the result is, and
%! ## leaves no object file behind; that build runs a search.
%! work = zorvex_test_scratch ();
%! out = fullfile (work, "module");
%! unwind_protect
%!   objects_before = glob (fullfile (tempdir (), "oct-*", "*.o"));
%!   text = evalc ("mexfile = zorvex_build (out);");
%!   assert (mexfile, fullfile (out, "zorvex.mex"));
%!   sources = numel (glob (fullfile (repo_root (), {"gateway", "evaluation", ...
%!                                                   "mixed", "bridge", "ga/*"},
%!                                   "*.cpp")));
%!   assert (strsplit (strtrim (text), "\n"),
%!           {sprintf("zorvex_build: compiling %d C++ sources with mkoctfile",
%!                    sources), ...
%!            ["zorvex_build: linking " mexfile], ...
%!            "zorvex_build: copying the help file zorvex.m beside it", ...
%!            ["zorvex_build: built " mexfile]});
%!   assert (glob (fullfile (tempdir (), "oct-*", "*.o")), objects_before);
%!   assert (isfile (fullfile (out, "zorvex.m")));
%!   addpath (out);
%!   assert (which ("zorvex"), mexfile);
%!   check_help ();
%!   check_small_run (fullfile (work, "logs"));
%! unwind_protect_cleanup
%!   clear zorvex;
%!   if (any (strcmp (strsplit (path (), pathsep ()), out)))
%!     rmpath (out);
%!   endif
%!   zorvex_test_remove (work);
%! end_unwind_protect
