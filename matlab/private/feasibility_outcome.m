function result = feasibility_outcome(problem, result)
%FEASIBILITY_OUTCOME  The answer's standing against the constraints, in the outputs.
%   RESULT = FEASIBILITY_OUTCOME(PROBLEM, RESULT) sets output.maxconstraint,
%   the largest residual of the constraints at RESULT.x (0 without
%   constraints, see constraint_violation), and, when RESULT.violation
%   says that no feasible design was found, the EXITFLAG -2 and its
%   message: the answer is then the least infeasible design found.

[~, result.output.maxconstraint] = constraint_violation(problem.constraints, ...
                                                        result.x);
if result.violation == 0
  return;
end
result.exitflag = -2;
result.output.message = exit_message(-2);
end
