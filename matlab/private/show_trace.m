function show_trace(file)
%SHOW_TRACE  The module's trace of one search, as Display 'diagnose' shows it.
%   SHOW_TRACE(FILE) prints the trace file FILE as text of this session.
%   The module writes Latin-1 bytes (its banner holds the byte 0xA3, for
%   one), which a UTF-8 terminal garbles and Octave's regexp refuses: each
%   byte above 0x7F is shown as the character of that code. The file stays
%   as the module wrote it.

fid = fopen(file, 'r');
if fid < 0
  return;
end
bytes = fread(fid, Inf, '*uint8')';
fclose(fid);
fprintf('%s', native2unicode(bytes, 'ISO-8859-1'));
end
