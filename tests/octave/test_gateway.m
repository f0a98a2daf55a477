## Gateway behaviour of the real module in Octave: argument checks, the
## binding and listing of the input structures, the Genome copy, the outputs
## and the run settings kept from one call to the next.

%!function [u, p, c] = inputs (ptrace)
%!  u = struct ('inXsize', 2, 'inXopt', [0.9 1.0], 'inXval', [0.5 3], ...
%!              'inDsize', 1, 'inDwei', 1);
%!  p = struct ('BCOname', 'Real');
%!  c = struct ('PTrace', ptrace);
%!endfunction

%!function b = banner ()
%!  b = ["\n " char([163 163 163]) "  Start MEX interface zorvex.dll v4.42 (MATLAB <-> VC++) - 10.01.2000 " char([163 163 163]) " \n"];
%!endfunction

%!function [out, msg] = call_failing (nout, args)
%!  ## What a call with nout outputs prints, and the error it ends with.
%!  msg = '';
%!  outs = cell (1, nout);
%!  out = evalc ('try, [outs{:}] = zorvex (args{:}); catch err, msg = err.message; end');
%!endfunction

%!test
%! clear zorvex;
%! [u, p, c] = inputs (0);
%! [out, msg] = call_failing (2, {u, p, c});
%! assert (strncmp (out, banner (), numel (banner ())));
%! assert (! isempty (regexp (msg, 'Output must be Genome, Result, FOpt\(Result\)$', 'once')), msg);
%! [out, msg] = call_failing (3, {u, p});
%! assert (strncmp (out, banner (), numel (banner ())));
%! assert (! isempty (regexp (msg, 'Input must be UserData, Parameters, ControlData$', 'once')), msg);

%!test
%! ## Each position refuses a non-structure.
%! [u, p, c] = inputs (0);
%! for pos = 1:3
%!   args = {u, p, c};
%!   args{pos} = [1 2 3];
%!   [~, msg] = call_failing (3, args);
%!   assert (! isempty (regexp (msg, 'Not a structure$', 'once')), msg);
%! endfor

%!test
%! ## Genome is UserData field for field, whatever the class of the field;
%! ## the input itself is left as it was.
%! [~, p, c] = inputs (0);
%! u = struct ('inXsize', 1, 'inXopt', 0.1, 'inXval', 4, 'inDsize', 1, ...
%!             'inDwei', 1, 'text', 'two words', 'rows', ['ab'; 'cd'], ...
%!             'flag', [true false], 'small', int8([-3 7]), ...
%!             'cells', {{1, 'x'}}, 'nested', struct ('a', 1), ...
%!             'cube', reshape (1:8, 2, 2, 2), 'z', [1+2i 3], ...
%!             'sp', sparse ([1 0 2]), 'empty', []);
%! u0 = u;
%! out = evalc ('[g, r, f] = zorvex (u, p, c);');
%! assert (isequal (u, u0));
%! ## Every double field announces its columns and rows, whatever its kind.
%! for line = {"copie cube\nSetArgs c'est un tableau de 4, 2\n", ...
%!             "copie z\nSetArgs c'est un tableau de 2, 1\n", ...
%!             "copie sp\nSetArgs c'est un tableau de 3, 1\n", ...
%!             "copie empty\nSetArgs c'est un tableau de 0, 0\n", ...
%!             "copie flag\nsetArg c'est une string : :\nsetArg on copie small\n"}
%!   assert (! isempty (strfind (out, line{1})), line{1});
%! endfor
%! assert (isequal (fieldnames (g), fieldnames (u)));
%! names = fieldnames (u);
%! for k = 1:numel (names)
%!   assert (isequal (class (g.(names{k})), class (u.(names{k}))), names{k});
%!   assert (isequal (g.(names{k}), u.(names{k})), names{k});
%! endfor
%! assert (size (r), [1 6]);
%! assert (f, 6);

%!test
%! ## The listing of the three structures at trace level 0.
%! clear zorvex;
%! ## The first variable's option code stops the run at once.
%! u = struct ('inXsize', 2, 'inXopt', [0.5; 1.0], 'inDsize', 1, 'inDwei', 1, 'name', 'ab');
%! p = struct ('BCOname', 'Int', 'BCOBmut', -0.5);
%! c = struct ('PTrace', 0);
%! evalc ('[g, r, f] = zorvex (u, p, c);');  # leaves trace level 0 in force
%! out = evalc ('[g, r, f] = zorvex (u, p, c);');
%! expected = [banner(), ...
%!   "setArg\nsetArg on clone\n", ...
%!   "setArg on copie inXsize\nSetArgs c'est un tableau de 1, 1\n", ...
%!   "setArg on copie inXopt\nSetArgs c'est un tableau de 1, 2\n", ...
%!   "setArg on copie inDsize\nSetArgs c'est un tableau de 1, 1\n", ...
%!   "setArg on copie inDwei\nSetArgs c'est un tableau de 1, 1\n", ...
%!   "setArg on copie name\nsetArg c'est une string : ab:\n", ...
%!   "# of dimensions = 2\n# of fields = 5\n", ...
%!   "inXsize = 2.000000\n", ...
%!   "inXopt(2,1)\n = 0.500000 1.000000\n", ...
%!   "inDsize = 1.000000\n", ...
%!   "inDwei = 1.000000\n", ...
%!   "name = ab\n", ...
%!   "setArg\n# of dimensions = 2\n# of fields = 2\n", ...
%!   "BCOname = Int\nBCOBmut = -0.500000\n", ...
%!   "setArg\n# of dimensions = 2\n# of fields = 1\n", ...
%!   "PTrace = 0.000000\n", ...
%!   "MLGAMain::Main ----> Trace = 0 by default\n", ...
%!   " " char([163 163 163]) "  Examine input and output arguments in MLGAMain\n", ...
%!   "******************************************************\n", ...
%!   " GO : Call of Calculate in MLGAMain, from Main\n", ...
%!   "******************************************************\n", ...
%!   " MLGAMain::Calculate ----> MLIO::PrintTrace = 0\n", ...
%!   " MLGAMain::Calculate ----> MLIO::BCO_name   = Int\n", ...
%!   " MLGAMain::Calculate ----> MLIO::BCOBmut    = 0.090000\n", ...
%!   "Un clone ? False\nArgument BCOIdep does not exist in structure \n", ...
%!   " MLGAMain::Calculate ----> MLIO::BCOIdep    = 0.990000\n", ...
%!   "Un clone ? False\nArgument BCORdep does not exist in structure \n", ...
%!   " MLGAMain::Calculate ----> MLIO::BCORdep    = 0.490000\n", ...
%!   "C'est un clone ? 1\nArgument inXval does not exist in structure \n", ...
%!   "Wrong value for Xopt (should be 0.0, 0.1, 0.9 or 1.0)\tinXopt[0]=0.500000\n\n\n ***STOP ! ***\n\n", ...
%!   "******* Just after Calculate *********************************\n", ...
%!   " PRI  **  INT !   SideFunNum =  0\n", ...
%!   " Returning from Calculate, at the end of Main MEX start program !\n", ...
%!   "ERROR ! No allocation of array P_SideFun in Main **********************"];
%! assert (out, expected);

%!test
%! ## The size warnings, without newlines, and the run goes on.
%! [u, p, c] = inputs (0);
%! u.inXopt = [0.9 1.0 0.9 0.9 0.9];
%! u.inXsize = 6;
%! u.inDwei = [1 1];
%! out = evalc ('[g, r, f] = zorvex (u, p, c);');
%! assert (! isempty (strfind (out, " WARNING ! wrong size for Xval : Xm*Xn!=inXsize 1 5 6 WARNING ! wrong size for Dwei : Dm*Dn!=inDsize 1 2 1*****")));
%! assert (f, 0);

%!test
%! ## The trace level read from PTrace in one call is in force at the start
%! ## of the next one; a negative PTrace keeps it; unloading restores 2.
%! [u, p, c] = inputs (3);
%! clear zorvex;
%! out = evalc ('[g, r, f] = zorvex (u, p, c);');
%! assert (! isempty (strfind (out, "Trace = 2 by default")));
%! out = evalc ('[g, r, f] = zorvex (u, p, struct ("PTrace", -1));');
%! assert (! isempty (strfind (out, "Trace = 3 by default")));
%! assert (! isempty (strfind (out, " Argument inXsize is a double and Value=2.000000 ")));
%! assert (! isempty (strfind (out, "MLIO::PrintTrace = 3\n")));
%! out = evalc ('[g, r, f] = zorvex (u, p, struct ("PTrace", 0.7));');
%! assert (! isempty (strfind (out, "MLIO::PrintTrace = 0\n")));
%! out = evalc ('[g, r, f] = zorvex (u, p, c);');
%! assert (! isempty (strfind (out, "Trace = 0 by default")));
%! clear zorvex;
%! out = evalc ('[g, r, f] = zorvex (u, p, c);');
%! assert (! isempty (strfind (out, "Trace = 2 by default")));

%!test
%! ## The blend crossover name and rates persist across calls; invalid
%! ## values keep what is in force.
%! clear zorvex;
%! [u, ~, c] = inputs (0);
%! p = struct ('BCOname', 'Bin', 'BCOBmut', 0.25, 'BCOIdep', 0.5, 'BCORdep', 0.125);
%! evalc ('[g, r, f] = zorvex (u, p, c);');
%! out = evalc ('[g, r, f] = zorvex (u, struct ("BCOBmut", -0.5, "BCOname", 3), c);');
%! assert (! isempty (strfind (out, "MLIO::BCO_name   = Bin\n")));
%! assert (! isempty (strfind (out, "MLIO::BCOBmut    = 0.250000\n")));
%! assert (! isempty (strfind (out, "MLIO::BCOIdep    = 0.500000\n")));
%! assert (! isempty (strfind (out, "MLIO::BCORdep    = 0.125000\n")));
