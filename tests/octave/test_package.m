## The module as users install it: the Octave package tarball through
## pkg install, load and uninstall, and zorvex_build compiling the module
## from the sources. Both compile the whole module (together about 35 s on
## two cores).

%!function root = repo_root ()
%! root = fileparts (fileparts (fileparts (file_in_loadpath ("test_package.m"))));
%!endfunction

%!function check_small_run (logs)
%! ## A tiny mixed problem: whole integers, the score of the design returned,
%! ## one evaluation before the search and one per member and generation.
%! [x, fval, info] = zorvex_minimize (@(x) sum ((x - [1.5 2]).^2), [0 0],
%!                                    [3 3], "IntCon", 2,
%!                                    "PopulationSize", 6, "Generations", 3,
%!                                    "Seed", 4, "Display", "off",
%!                                    "LogDir", logs);
%! assert (size (x), [1 2]);
%! assert (x(2), round (x(2)));
%! assert (all (x >= 0 & x <= 3));
%! assert (fval, sum ((x - [1.5 2]).^2), 1e-12);
%! assert (info.funcCount, 1 + 6 * 4);
%! assert (isfile (fullfile (logs, "BestIndOfGen.log")));
%!endfunction

%!function check_help ()
%! text = help ("zorvex");
%! assert (! isempty (strfind (text, ["[Genome, Result, FOpt] = " ...
%!                                    "ZORVEX(UserData, Parameters, ControlData)"])));
%!endfunction

%!test
%! ## The tarball holds the module's sources and no build output; pkg
%! ## installs it into a scratch prefix with its own package list, after
%! ## which the packaged MEX file runs, with its help beside it, and
%! ## uninstall removes both folders. The session's pkg settings come back.
%! work = zorvex_test_scratch ();
%! [old_prefix, old_arch] = pkg ("prefix");
%! old_list = pkg ("local_list");
%! unwind_protect
%!   script = fullfile (repo_root (), "scripts", "make_package.sh");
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
%!               "src/ga/core/GARandom.cpp", "inst/zorvex_minimize.m"};
%!   for name = expected
%!     assert (any (strcmp (entries, [top name{1}])), name{1});
%!   endfor
%!   assert (! any (cellfun (@isempty, regexp (entries, ["^" top]))));
%!   assert (! any (! cellfun (@isempty,
%!                             regexp (entries, '(\.o|\.mex|\.oct)$|/host/'))));
%!
%!   pkg ("prefix", fullfile (work, "share"), fullfile (work, "arch"));
%!   pkg ("local_list", fullfile (work, "octave_packages"));
%!   pkg ("install", "-local", tarball);
%!   pkg ("load", "zorvex");
%!   mexfile = which ("zorvex");
%!   arch_dir = fullfile (work, "arch");
%!   assert (strncmp (mexfile, arch_dir, numel (arch_dir)));
%!   [~, name, ext] = fileparts (mexfile);
%!   assert ([name ext], "zorvex.mex");
%!   assert (isfile (fullfile (fileparts (mexfile), "zorvex.m")));
%!   assert (strncmp (which ("zorvex_minimize"), fullfile (work, "share"),
%!                    numel (fullfile (work, "share"))));
%!   check_help ();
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
%! ## help file beside it; that build runs a search.
%! work = zorvex_test_scratch ();
%! out = fullfile (work, "module");
%! unwind_protect
%!   mexfile = zorvex_build (out);
%!   assert (mexfile, fullfile (out, "zorvex.mex"));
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
