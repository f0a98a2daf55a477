function seconds = time_left(deadline)
%TIME_LEFT  Seconds until DEADLINE, a NOW value; Inf when it is Inf.
%   SECONDS = TIME_LEFT(DEADLINE) is negative once the deadline has passed.

seconds = Inf;
if isfinite(deadline)
  seconds = (deadline - now()) * 86400;
end
end
