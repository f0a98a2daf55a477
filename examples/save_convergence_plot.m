## -*- texinfo -*-
## @deftypefn {} {@var{saved} =} save_convergence_plot (@var{history}, @var{file})
## Draws the best and average score of every generation into a PNG file.
##
## @var{history} is a structure of equally long vectors @code{generation},
## @code{best} and @code{average}, such as @code{RAve ("history")} returns;
## @var{file} is the name of the PNG file to write.  The figure is never
## shown, so this works without a display: with no display it draws through
## gnuplot (Debian package gnuplot-nox) with its cairo PNG terminal, which
## needs no Ghostscript.
##
## Returns true when the file was written, false (with a warning) when no
## graphics toolkit can draw here.
## @seealso{RAve, demo}
## @end deftypefn

function saved = save_convergence_plot (history, file)
  if (nargin != 2)
    print_usage ();
  endif
  if (! (isstruct (history) && all (isfield (history, {"generation", "best", "average"}))))
    error ("save_convergence_plot:badHistory",
           "save_convergence_plot: HISTORY needs the fields generation, best and average");
  endif
  n = numel (history.generation);
  if (numel (history.best) != n || numel (history.average) != n)
    error ("save_convergence_plot:badHistory",
           "save_convergence_plot: the fields of HISTORY differ in length");
  endif
  if (! (ischar (file) && isrow (file)))
    error ("save_convergence_plot:badFile",
           "save_convergence_plot: FILE must be a file name");
  endif

  saved = false;
  [toolkit, devices] = pick_toolkit ();
  if (isempty (toolkit))
    warning ("save_convergence_plot:noToolkit",
             "save_convergence_plot: no graphics toolkit can draw here; %s not written",
             file);
    return;
  endif

  old_toolkit = graphics_toolkit ();
  old_warnings = warning ();
  ## gnuplot is the only toolkit that octave-cli offers; its warnings say so.
  warning ("off", "Octave:gnuplot-graphics");
  warning ("off", "print:nogs");
  h = [];
  unwind_protect
    graphics_toolkit (toolkit);
    h = figure ("visible", "off");
    generation = history.generation(:);
    scores = [history.best(:), history.average(:)];
    ## Scores that fall over decades read best on a log scale, which cannot
    ## show a score of 0 or below.
    if (all (scores(:) > 0))
      lines = semilogy (generation, scores(:,1), "-", generation, scores(:,2), "--");
    else
      lines = plot (generation, scores(:,1), "-", generation, scores(:,2), "--");
    endif
    set (lines, "linewidth", 2);
    grid on;
    xlabel ("generation");
    ylabel ("score");
    title ("zorvex convergence");
    legend ("best", "average");
    for k = 1:numel (devices)
      try
        print (h, devices{k}, "-S640,420", file);
        saved = true;
        break;
      catch err
        last_error = err.message;
      end_try_catch
    endfor
    if (! saved)
      warning ("save_convergence_plot:printFailed",
               "save_convergence_plot: %s not written: %s", file, last_error);
    endif
  unwind_protect_cleanup
    if (! isempty (h) && ishghandle (h))
      close (h);
    endif
    graphics_toolkit (old_toolkit);
    warning (old_warnings);
  end_unwind_protect
endfunction

## The toolkit to draw with and the print devices to try, in order; an empty
## toolkit when none can draw. Without a display only gnuplot can.
function [toolkit, devices] = pick_toolkit ()
  toolkits = available_graphics_toolkits ();
  has_display = ! isempty (getenv ("DISPLAY"));
  current = graphics_toolkit ();
  if (has_display && any (strcmp (toolkits, current)) && ! strcmp (current, "gnuplot"))
    toolkit = current;
    devices = {"-dpng"};
  elseif (any (strcmp (toolkits, "gnuplot")))
    toolkit = "gnuplot";
    devices = {"-dpngcairo", "-dpng"};
  else
    toolkit = "";
    devices = {};
  endif
endfunction
