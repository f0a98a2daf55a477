function [problem, answer] = probe_objective(problem)
%PROBE_OBJECTIVE  One call of the objective before the search, to learn its form.
%   [PROBLEM, ANSWER] = PROBE_OBJECTIVE(PROBLEM) calls PROBLEM.fun at the
%   middle of the bounds (integer variables rounded). Its answer must have
%   a usable form (see check_answer), so that a wrong one ends the call
%   before any search; in the 'objective' form of design values it tells how
%   many values the search compares (PROBLEM.ndvals). A scalar score with
%   scaled design values is what the module computes by itself from FUN
%   alone (PROBLEM.score_only). ANSWER is FUN's answer, as a double.
%   NONLCON, when there is one, is called there too, so that an answer of
%   the wrong form ends the call before any search as well. A vectorized
%   FUN (PROBLEM.vectorized) gets that design as a batch of one row, and
%   must answer one score.

x = (problem.lb + problem.ub) / 2;
x(problem.integer) = round(x(problem.integer));
x = reshape(x, problem.shape);
if problem.vectorized
  answer = batch_scores(problem, x(:)');
  problem.ndvals = problem.n;
elseif problem.user_dvals
  [answer, d] = two_answers(problem.fun, x, 'zorvex_minimize:badObjectiveAnswer', ...
                            'FUN', '[F, D] with DesignValues ''objective''');
  check_design_values(d, []);
  problem.ndvals = numel(d);
else
  answer = problem.fun(x);
  problem.ndvals = problem.n;
end
check_answer(problem, answer);
constraint_violation(problem.constraints, x);
answer = double(answer);
problem.score_only = ~problem.user_dvals && isscalar(answer);
end
