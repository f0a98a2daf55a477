function stop_local_workers()
%STOP_LOCAL_WORKERS  Ends the local worker processes of the package parallel.
%   STOP_LOCAL_WORKERS() stops the pool that parcellfun keeps, quietly; a
%   pool that cannot be stopped cleanly is gone already.

try
  evalc('parcellfun_set_nproc(0); pause(0.01);');
catch %#ok<CTCH>
  % Nothing is left to stop.
end
end
