function result = run_call(fun, lb, ub, opts, given, started)
%RUN_CALL  The whole of a zorvex_minimize or zorvex_ga call once its arguments are read.
%   RESULT = RUN_CALL(FUN, LB, UB, OPTS, GIVEN, STARTED) searches FUN
%   within the bounds LB and UB (checked, see check_inputs) with the
%   options OPTS (read, see read_options; GIVEN lists those the caller
%   set) for a call that started at STARTED (a NOW value): the check of
%   FUN, the searches, the local finish and what the user sees. RESULT has
%   the fields x, fval, exitflag, output, population and scores, the
%   outputs of both functions, and violation, that of x.

problem = describe_problem(fun, lb, ub, opts);
[problem, probe] = probe_objective(problem);
opts = complete_options(opts, problem);
plan = plan_budget(opts, given, started);
opts.MaxGenerations = plan.generations;
[problem, plan.restarts] = evaluation_plan(problem, opts);
if strcmp(opts.Display, 'diagnose')
  show_options(opts);
end

if all(problem.fixed)
  result = nothing_to_search(problem, probe, opts);
  return;
end
if any(strcmp(problem.evaluator, {'parallel', 'cluster'}))
  parallel_batches('open', problem, opts.Cluster);
  workers = onCleanup(@() parallel_batches('release')); %#ok<NASGU>
end
[runs, exitflags, log_dir] = run_searches(problem, opts, plan);
result = summarise_runs(problem, runs, exitflags, opts, plan, log_dir);
result = local_finish(problem, result, opts, plan);
result = feasibility_outcome(problem, result);
report_result(runs, result, opts);
end
