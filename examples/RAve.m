function code = RAve(best, average, side, generation)
  % Progress report, called once per generation and once at the end.
  % Answering 989 lets the run go on (and is the answer the final call needs).
  printf('generation %3d: best %g, average %g\n', generation, best, average);
  code = 989;
end
