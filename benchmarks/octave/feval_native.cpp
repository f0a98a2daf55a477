// CALLS = feval_native(N, X, F): the experiment beside callback_baseline's
// handle mode. N calls of the function handle F, each with a fresh copy of X
// and one output, through Octave's own interface (octave::feval) instead of
// the MEX one: what a module built as an .oct file would pay per call.
#include <octave/oct.h>
#include <octave/parse.h>

DEFUN_DLD(feval_native, args, ,
          "CALLS = feval_native (N, X, F): N calls of F (X) through "
          "octave::feval") {
  if (args.length() != 3)
    print_usage();
  const octave_idx_type calls = args(0).idx_type_value();
  const Matrix x = args(1).matrix_value();
  const octave_value f = args(2);
  double sum = 0.0;
  for (octave_idx_type k = 0; k < calls; ++k) {
    Matrix fresh(x.rows(), x.cols());
    for (octave_idx_type i = 0; i < x.numel(); ++i)
      fresh(i) = x(i);
    const octave_value_list answer = octave::feval(f, ovl(fresh), 1);
    sum += answer(0).double_value();
  }
  return ovl(static_cast<double>(calls), sum);
}
