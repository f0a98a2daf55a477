// What the world outside the engine sees of a mixed genome's genes: the
// values handed to "ROFm", reported in the logs and written back into
// inXval. Genes are floats, and the allele sets of integer variables draw
// (and the real blend crossover breeds) values between the whole steps, so
// an integer variable's gene is rounded to the nearest whole number inside
// its limits before it leaves the engine. The genes themselves, and so the
// random stream and the search, are left as they are.
#ifndef ZORVEX_MIXED_DESIGNVALUES_H
#define ZORVEX_MIXED_DESIGNVALUES_H

class MixedGenome;

// Gene j of the real part, widened to double; 0.0 when there is none.
double realDesignValue(const MixedGenome *genome, int j);

// The real part's genes for a walk over a whole design: the same values as
// realDesignValue, without a call and a look-up of the part per gene. Valid
// while the genome keeps its genes.
class RealDesignValues {
public:
  explicit RealDesignValues(const MixedGenome *genome);
  double operator[](int j) const {
    return j >= 0 && j < count_ ? static_cast<double>(genes_[j]) : 0.0;
  }

private:
  const float *genes_ = nullptr;
  int count_ = 0;
};
// Gene i of the integer part, rounded to the nearest whole number (halves
// away from zero) and kept within the whole numbers of its allele set's
// limits; 0.0 when there is none.
double integerDesignValue(const MixedGenome *genome, int i);

#endif
