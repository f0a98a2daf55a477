## The module's output pinned byte for byte: each seeded run of the table in
## fixtures/zorvex_test_pin_runs.m calls the real module, and every file it
## leaves, what it prints and its three outputs must equal the expected
## files in fixtures/module_pin/<run>/, up to the masks that
## zorvex_test_pin_record documents (addresses, source lines, the run's
## folder). A mode of the module that is off must leave all of it as it is.
## The test never writes the expected files: a change of output made on
## purpose is recorded with tests/scripts/regenerate_module_pin.sh BUILD_DIR.

%!function text = shown (text)
%!  ## Bytes that are not ASCII (the banner's) would garble the message.
%!  text(text > 127 | (text < 32 & text != "\t")) = "?";
%!endfunction

%!## The lines of text; a final newline ends the last line rather than
%!## starting one.
%!function lines = split_lines (text)
%!  ends = [0, find(text == "\n")];
%!  if (! isempty (text) && text(end) != "\n")
%!    ends(end+1) = numel (text) + 1;
%!  endif
%!  lines = arrayfun (@(k) text(ends(k)+1:ends(k+1)-1), 1:numel (ends) - 1,
%!                    "UniformOutput", false);
%!endfunction

%!function line = line_or_end (lines, k)
%!  if (k <= numel (lines))
%!    line = shown (lines{k});
%!  else
%!    line = "<end of file>";
%!  endif
%!endfunction

%!## The first line where two texts part, both sides shown.
%!function msg = first_difference (expected, actual)
%!  a = split_lines (expected);
%!  b = split_lines (actual);
%!  n = min (numel (a), numel (b));
%!  k = find (! cellfun (@strcmp, a(1:n), b(1:n)), 1);
%!  if (isempty (k))
%!    k = n + 1;
%!  endif
%!  msg = sprintf ("first difference at line %d:\n  expected: %s\n  actual:   %s",
%!                 k, line_or_end (a, k), line_or_end (b, k));
%!  if (numel (a) == numel (b) && k > n)
%!    msg = "the same lines, but only one of them ends with a newline";
%!  endif
%!endfunction

%!## What differs between a run's expected files and its record, one
%!## message per file.
%!function problems = compare (name, expected, actual)
%!  problems = {};
%!  for file = setdiff (expected.names, actual.names)
%!    problems{end+1} = sprintf ("run '%s', file '%s': expected, not written",
%!                               name, file{1});
%!  endfor
%!  for file = setdiff (actual.names, expected.names)
%!    problems{end+1} = sprintf ("run '%s', file '%s': written, not expected",
%!                               name, file{1});
%!  endfor
%!  [common, ie, ia] = intersect (expected.names, actual.names);
%!  for k = 1:numel (common)
%!    if (! strcmp (expected.texts{ie(k)}, actual.texts{ia(k)}))
%!      problems{end+1} = sprintf ("run '%s', file '%s': %s", name, common{k},
%!                                 first_difference (expected.texts{ie(k)},
%!                                                   actual.texts{ia(k)}));
%!    endif
%!  endfor
%!endfunction

%!test
%! ## Every run of the table against its expected files. A pending run
%! ## without expected files is left out until they are made.
%! [runs, expected] = zorvex_test_pin_runs ();
%! problems = {};
%! checked = 0;
%! for run = runs
%!   folder = fullfile (expected, run.name);
%!   if (! isfolder (folder))
%!     if (! run.pending)
%!       problems{end+1} = sprintf ("run '%s': no expected files in %s", ...
%!                                  run.name, folder);
%!     endif
%!     continue;
%!   endif
%!   problems = [problems, compare(run.name, zorvex_test_pin_files (folder), ...
%!                                 zorvex_test_pin_record (run))];
%!   checked += 1;
%! endfor
%! assert (checked >= sum (! [runs.pending]));
%! listing = dir (expected);
%! stored = setdiff ({listing([listing.isdir]).name}, [{".", ".."}, {runs.name}]);
%! for name = stored
%!   problems{end+1} = sprintf ("run '%s': expected files of a run the table no longer has", ...
%!                              name{1});
%! endfor
%! if (! isempty (problems))
%!   error ("%s\n(if the change is meant: tests/scripts/regenerate_module_pin.sh BUILD_DIR)",
%!          strjoin (problems, "\n"));
%! endif

%!test
%! ## A mismatch names the first line that differs, the end of a shorter
%! ## file, or a final newline that only one of them has.
%! cases = {"a\nb\nc\n", "a\nB\nc\n", "line 2:\n  expected: b\n  actual:   B"
%!          "a\nb\n", "a\n", "line 2:\n  expected: b\n  actual:   <end of file>"
%!          "", "x", "line 1:\n  expected: <end of file>\n  actual:   x"
%!          "a\n", "a", "only one of them ends with a newline"
%!          "\xA3\n", "\xA3\t\n", "line 1:\n  expected: ?\n  actual:   ?\t"};
%! for k = 1:rows (cases)
%!   msg = first_difference (cases{k, 1}, cases{k, 2});
%!   assert (! isempty (strfind (msg, cases{k, 3})), msg);
%! endfor

%!test
%! clear -global ZORVEX_TEST
