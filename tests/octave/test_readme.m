## The README's examples, run as they stand with the module of this build:
## every row of the table the README shows is a row the call prints, in the
## same order; the quick start leaves only its plot, in tempdir.

%!function [code, shown, more] = section_code (readme, heading)
%! ## The first code block after the heading HEADING, without its addpath
%! ## lines (the test runs on its own path), the lines of the block after
%! ## it, the output the README shows, and the code blocks after these in
%! ## the same section.
%! text = strrep (fileread (readme), "\r\n", "\n");
%! start = strfind (text, ["\n## " heading "\n"]);
%! assert (numel (start) == 1, "the README has no single %s heading", heading);
%! text = text(start + 1:end);
%! next = strfind (text, "\n## ");
%! if (! isempty (next))
%!   text = text(1:next(1));
%! endif
%! blocks = regexp (text, '```(\w*)\n(.*?)```', "tokens");
%! assert (numel (blocks) >= 2, "%s lacks its code or its output", heading);
%! assert (blocks{1}{1}, "matlab");
%! code = regexprep (blocks{1}{2}, '^\s*addpath\(.*?$', "", "lineanchors");
%! shown = strsplit (regexprep (blocks{2}{2}, '\n$', ""), "\n");
%! more = cellfun (@(b) b{2}, blocks(3:end), "UniformOutput", false);
%!endfunction

%!function readme = readme_file ()
%! readme = fullfile (fileparts (file_in_loadpath ("test_readme.m")), "..", "..", "README.md");
%!endfunction

%!function missing = rows_not_printed (shown, printed)
%! ## SHOWN, cut at its "..." lines, must be found in PRINTED as runs of
%! ## whole lines, one after the other; MISSING is the first run that is not.
%! lines = strsplit (printed, "\n");
%! cuts = [0, find(! cellfun (@isempty, regexp (shown, '^\s*\.\.\.\s*$'))), numel(shown) + 1];
%! from = 1;
%! missing = {};
%! for k = 1:numel (cuts) - 1
%!   run = shown(cuts(k) + 1:cuts(k + 1) - 1);
%!   if (isempty (run))
%!     continue;
%!   endif
%!   at = [];
%!   for p = from:numel (lines) - numel (run) + 1
%!     if (isequal (lines(p:p + numel (run) - 1), run))
%!       at = p;
%!       break;
%!     endif
%!   endfor
%!   if (isempty (at))
%!     missing = run;
%!     return;
%!   endif
%!   from = at + numel (run);
%! endfor
%!endfunction

%!test
%! ## The comparison itself: runs in order, "..." skipping any lines.
%! printed = sprintf ("\nhead\n  0 a\n  1 b\n  2 c\n  3 d\nend\n");
%! cases = {
%!   {"head", "  0 a", "...", "  3 d", "end"},   {}
%!   {"  1 b", "  2 c"},                        {}
%!   {"head", "  1 b"},                         {"head", "  1 b"}
%!   {"  3 d", "...", "  1 b"},                 {"  1 b"}
%!   {"  0 a "},                                {"  0 a "}
%! };
%! for k = 1:rows (cases)
%!   assert (rows_not_printed (cases{k, 1}, printed), cases{k, 2}, sprintf ("case %d", k));
%! endfor

%!test
%! [quick_code, quick_shown] = section_code (readme_file (), "Quick start");
%! assert (numel (quick_shown) >= 5);
%! work = zorvex_test_scratch ();
%! tmp = zorvex_test_scratch ();
%! here = pwd ();
%! old_tmpdir = getenv ("TMPDIR");
%! unwind_protect
%!   cd (work);
%!   setenv ("TMPDIR", tmp);
%!   printed = evalc (quick_code);
%!   missing = rows_not_printed (quick_shown, printed);
%!   assert (isempty (missing), "the README shows\n%s\nwhich the call did not print; it printed\n%s",
%!           strjoin (missing, "\n"), printed);
%!   ## What the text under the table says of the outputs.
%!   assert (x(2), 3);
%!   assert (x(1), 0.5, 5e-5);
%!   assert (exitflag, 0);
%!   assert (output.generations, 30);
%!   ## Only the plot is left, in tempdir.
%!   assert ({dir(work).name}, {".", ".."});
%!   assert ({dir(tmp).name}, {".", "..", "convergence.png"});
%!   fid = fopen (fullfile (tmp, "convergence.png"), "r");
%!   signature = fread (fid, 8, "uint8")';
%!   fclose (fid);
%!   assert (signature, [137 80 78 71 13 10 26 10]);
%! unwind_protect_cleanup
%!   if (isempty (old_tmpdir))
%!     unsetenv ("TMPDIR");
%!   else
%!     setenv ("TMPDIR", old_tmpdir);
%!   endif
%!   cd (here);
%!   zorvex_test_remove (work);
%!   zorvex_test_remove (tmp);
%! end_unwind_protect

%!test
%! ## The constraints' example: its table, what the text says of its
%! ## answer, and zorvex_ga on the same problem.
%! [code, shown, more] = section_code (readme_file (), "Constraints");
%! assert (numel (more), 1);
%! work = zorvex_test_scratch ();
%! here = pwd ();
%! unwind_protect
%!   cd (work);
%!   printed = evalc (code);
%!   missing = rows_not_printed (shown, printed);
%!   assert (isempty (missing), "the README shows\n%s\nwhich the call did not print; it printed\n%s",
%!           strjoin (missing, "\n"), printed);
%!   assert (x, [2.499 3], 1e-5);
%!   assert (fval, 8.499, 1e-5);
%!   assert (output.maxconstraint <= 1e-3 && output.maxconstraint > 0.99e-3);
%!   assert (exitflag, 0);
%!   eval (more{1});
%!   assert (x(2), 3);
%!   assert (output.maxconstraint <= 1e-3);
%!   assert (output.problemtype, "integerconstraints");
%!   assert ({dir(work).name}, {".", ".."});
%! unwind_protect_cleanup
%!   cd (here);
%!   zorvex_test_remove (work);
%! end_unwind_protect
