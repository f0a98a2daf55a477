#include "CalcDistance.h"

#include "BindingCache.h"
#include "FieldEntry.h"
#include "MLEvalData.h"
#include "MLIO.h"
#include "MLInterface.h"
#include "ModulePrint.h"
#include "genome/GAGenome.h"
#include "mex.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <typeinfo>

namespace {

int Iloop = 0;

// Kept only when the reads printed nothing: the struggle GA asks for a
// distance per member and per child, so below trace level 3 (where every read
// prints its value lines) the fields are looked up once per binding.
BindingCache<DistanceFields> remembered;

bool isFailureValue(double value) {
  return value == kFieldMissing || value == kFieldNotDouble ||
         value == kFieldNotScalar;
}

long long wantedCount(double size) {
  if (!(size > 0.0))
    return 0;
  if (!(size <= static_cast<double>(INT_MAX)))
    return static_cast<long long>(INT_MAX) + 1;
  return static_cast<long long>(std::ceil(size));
}

DistanceFields readFields(MLInterface &reader) {
  DistanceFields fields;
  fields.size = reader.ReadDouble("inDsize");
  fields.wanted = wantedCount(fields.size);
  int rows = 0;
  int columns = 0;
  fields.weights = reader.ReadArray("inDwei", rows, columns);
  fields.weightCount = fields.weights ? fieldLength(rows, columns) : 0;
  return fields;
}

DistanceFields readAndRemember(MLInterface &reader, bool readsAreSilent) {
  const DistanceFields fields = readFields(reader);
  // Failed reads print their message at every call, so they are not kept.
  if (readsAreSilent && !isFailureValue(fields.size) && fields.weights)
    remembered.remember(reader, fields);
  return fields;
}

inline DistanceFields fieldsOf(const GAGenome &a, int trace) {
  auto *reader = static_cast<MLInterface *>(a.userData());
  if (!reader)
    return {};
  const bool readsAreSilent = trace <= 2;
  if (readsAreSilent)
    if (const DistanceFields *kept = remembered.find(*reader))
      return *kept;
  return readAndRemember(*reader, readsAreSilent);
}

// Evaluation data of another kind hold no design-dependent values. An exact
// type test: the distance runs for every member and every child, and a
// dynamic_cast costs as much as the rest of it.
inline const MLEvalData *evalDataOf(const GAGenome &g) {
  const GAEvalData *data = g.evalData();
  if (!data || typeid(*data) != typeid(MLEvalData))
    return nullptr;
  return static_cast<const MLEvalData *>(data);
}

// The same for the common case only: the type information of evaluation
// data made by this module is the very object typeid(MLEvalData) names,
// which a comparison of addresses confirms without a call. Anything else is
// left to evalDataOf.
inline const MLEvalData *plainEvalDataOf(const GAGenome &g) {
  const GAEvalData *data = g.evalData();
  if (!data || &typeid(*data) != &typeid(MLEvalData))
    return nullptr;
  return static_cast<const MLEvalData *>(data);
}

// The number of values compared, or -1 when inDsize asks for more values
// than are available.
inline int comparedCount(long long wanted, int available) {
  return wanted > available ? -1 : static_cast<int>(wanted);
}

// The sum of squared weighted differences, rounded to float after every
// addition. Values past the last weight count with weight 1.
inline float weightedSquares(const double *x, const double *y, int count,
                             const double *w, int weightCount) {
  float sum = 0.0f;
  const int weighted = std::min(count, weightCount);
  int i = 0;
  for (; i < weighted; ++i) {
    const double d = (x[i] - y[i]) * w[i];
    sum = static_cast<float>(sum + d * d);
  }
  for (; i < count; ++i) {
    const double d = x[i] - y[i];
    sum = static_cast<float>(sum + d * d);
  }
  return sum;
}

struct Measure {
  // What the trace reports: infinite when the pair cannot be compared.
  float sum;
  float distance;
};

// The one definition of the distance, for the traced and the quick path.
// A pair that cannot be compared, or whose sum is NaN, is far apart: a NaN
// would be neither near nor far and would upset the sort of the scaled view.
inline Measure measure(const MLEvalData *da, const MLEvalData *db,
                       const DistanceFields &fields) {
  constexpr float kInfinity = std::numeric_limits<float>::infinity();
  if (!da || !db)
    return {kInfinity, kDistanceFarApart};
  const int count =
      comparedCount(fields.wanted, std::min(da->size(), db->size()));
  if (count < 0)
    return {kInfinity, kDistanceFarApart};
  const float sum = weightedSquares(da->values(), db->values(), count,
                                    fields.weights, fields.weightCount);
  return {sum, std::isnan(sum) ? kDistanceFarApart : std::sqrt(sum)};
}

} // namespace

// The distance with every report its trace level asks for, and with the
// fields read afresh where they are not kept. It has external linkage so
// that the compiler keeps it out of line: CalcDistance's common case then
// runs without saving registers for it.
float tracedDistance(const GAGenome &a, const GAGenome &b, int trace);

float tracedDistance(const GAGenome &a, const GAGenome &b, int trace) {
  const DistanceFields fields = fieldsOf(a, trace);
  ++Iloop;

  const MLEvalData *da = evalDataOf(a);
  const MLEvalData *db = evalDataOf(b);
  if (!da)
    modulePrintf(" ((MLEvalData *) (a.evalData())) == NULL   $$\n");
  if (!db)
    modulePrintf(" ((MLEvalData *) (b.evalData())) == NULL   $$\n");
  if (trace > 2)
    modulePrintf("**************************** Calculate distance "
                 "*******************************\n");

  const Measure m = measure(da, db, fields);
  if (trace > 0)
    modulePrintf(
        "  Iloop = %d * Distance using Super Temperature Array : sum = "
        "%9.5lf\n",
        Iloop, static_cast<double>(m.sum));
  return m.distance;
}

// The struggle asks for a distance per member and per child: at trace level
// 0, with the fields kept and both genomes holding their values, nothing is
// printed, so that case takes the shortest way to the same result.
float CalcDistance(const GAGenome &a, const GAGenome &b) {
  const int trace = MLIO::PrintTrace();
  const auto *reader = static_cast<const MLInterface *>(a.userData());
  const DistanceFields *kept =
      trace <= 0 && reader ? remembered.find(*reader) : nullptr;
  const MLEvalData *da = kept ? plainEvalDataOf(a) : nullptr;
  const MLEvalData *db = da ? plainEvalDataOf(b) : nullptr;
  if (!db)
    return tracedDistance(a, b, trace);

  ++Iloop;
  return measure(da, db, *kept).distance;
}

int CalcDistanceIloop() { return Iloop; }

const DistanceFields *quietDistanceFields(const MLInterface *reader) {
  if (!reader || MLIO::PrintTrace() > 0)
    return nullptr;
  return remembered.find(*reader);
}

void countDistances(int n) { Iloop += n; }
