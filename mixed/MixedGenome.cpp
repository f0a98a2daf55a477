/*
 * Implements the mixed genome, which owns a real part and an integer array part and forwards
 * copying, reading, writing, equality, initialisation, mutation and crossover to them. The
 * constructor installs MixedCrossover on the genome and the real blend crossover on the real part.
 * It gives the integer part the crossover that MLIO::BCO_name() selects and prints that choice.
 * MixedCrossover reads each part's crossover from the mother, crosses the real parts before the
 * integer parts, then clears the children's evaluated flags. writeAsEvaluated prints the integer
 * genes as their rounded, clamped design values instead of the stored floats.
 */
#include "MixedGenome.h"

#include "DesignValues.h"
#include "GABlendCrossover.h"
#include "MLIO.h"
#include "ModulePrint.h"
#include "core/GANumberText.h"
#include "mex.h"

#include <cstring>
#include <iostream>

namespace {

// Unchecked downcasts: every caller must pass a genome that really is a MixedGenome.
const MixedGenome &asMixed(const GAGenome &g) {
  return static_cast<const MixedGenome &>(g);
}

MixedGenome &asMixed(GAGenome &g) { return static_cast<MixedGenome &>(g); }

// The integer part's crossover for a crossover name, and the line that
// announces it; an unknown name falls back to the integer crossover.
GAGenome::SexualCrossover chooseIntCrossover(const char *name) {
  struct Choice {
    const char *name;
    GAGenome::SexualCrossover crossover;
    const char *line;
  };
  static const Choice choices[] = {
      {"Bin", GABinBlendCrossover,
       "+++++ MixedGenome::MixedGenome ++ GABinBlendCrossover\n"},
      {"Int", GAIntBlendCrossover,
       "+++++ MixedGenome::MixedGenome ++ GAIntBlendCrossover\n"},
      {"List", GAListBlendCrossover,
       "+++++ MixedGenome::MixedGenome ++ GAListBlendCrossover\n"},
      {"Real", GARealBlendCrossover,
       "+++++ MixedGenome::MixedGenome ++ GARealBlendCrossover\n"},
  };
  // A null name is treated as empty, so it matches no entry and reaches the fallback message.
  const char *text = name != nullptr ? name : "";
  for (const Choice &c : choices) {
    // Matching is exact and case-sensitive: "int" does not match "Int" and falls back to
    // GAIntBlendCrossover.
    if (std::strcmp(text, c.name) != 0)
      continue;
    modulePrintf("%s", c.line);
    return c.crossover;
  }
  modulePrintf(
      " +++++ MixedGenome::MixedGenome +++++\n +++++ Wrong BlendCrossover "
      "name value (Bin Int List Real)   MLIO::BCO_name()='%s' +++++\n "
      "+++++ Switch to GAIntBlendCrossover !!!!! +++++\n",
      text);
  return GAIntBlendCrossover;
}

} // namespace

MixedGenome::MixedGenome(const GAAlleleSetArray<float> &realSets,
                         const GAAlleleSetArray<float> &intSets,
                         GAGenome::Evaluator f, void *u)
    : GAGenome(MixedInitializer, MixedMutator, MixedComparator),
      greal_(realSets, f, u), gint_(intSets, f, u) {
  // The evaluator and user data are set on the mixed genome itself, besides being given to each
  // part.
  evaluator(f);
  userData(u);
  crossover(MixedCrossover);
  greal_.crossover(GARealBlendCrossover);
  // The announcement line is framed by blank lines in the command window.
  modulePrintf("\n");
  gint_.crossover(chooseIntCrossover(MLIO::BCO_name()));
  modulePrintf("\n");
}

// The parts are already copies of orig's, so only the base attributes remain
// to be taken over.
MixedGenome::MixedGenome(const MixedGenome &orig)
    : GAGenome(), greal_(orig.greal_), gint_(orig.gint_) {
  GAGenome::copy(orig);
}

MixedGenome::~MixedGenome() = default;

GAGenome *MixedGenome::clone(int) const { return new MixedGenome(*this); }

void MixedGenome::copy(const GAGenome &orig) {
  // A self-copy, or a genome of another class ID, leaves this genome unchanged.
  if (&orig == this || orig.classID() != classID())
    return;
  GAGenome::copy(orig);
  const MixedGenome &other = asMixed(orig);
  greal_.copy(other.greal_);
  gint_.copy(other.gint_);
}

int MixedGenome::read(std::istream &is) {
  greal_.read(is);
  gint_.read(is);
  // The score line comes after both parts. Because the failbit stays set, a part read that failed
  // the stream also makes the result 1.
  float s = 0.0f;
  is >> s;
  score(s);
  return is.fail() ? 1 : 0;
}

int MixedGenome::write(std::ostream &os) const { return writeText(os, false); }

int MixedGenome::writeAsEvaluated(std::ostream &os) const {
  return writeText(os, true);
}

int MixedGenome::evaluatedText(const GAGenome &g, std::ostream &os) {
  const auto *mixed = dynamic_cast<const MixedGenome *>(&g);
  return mixed ? mixed->writeAsEvaluated(os) : g.write(os);
}

int MixedGenome::writeText(std::ostream &os, bool integersAsEvaluated) const {
  // The stream's state as a pointer: its address while usable, null once it
  // has failed.
  const void *state = os.fail() ? nullptr : static_cast<const void *>(&os);
  os << "MixedGenome::write(ostream & os) = " << state << "\n";
  os << "*_greal = ";
  greal_.write(os);
  os << "\n*_gint = ";
  if (integersAsEvaluated)
    writeIntegerPartAsEvaluated(os);
  else
    gint_.write(os);
  os << "\n_score = " << plainNumber(score_) << "\n";
  return os.fail() ? 1 : 0;
}

// The layout of the array genome's text: each gene and a blank, then the
// part's score.
void MixedGenome::writeIntegerPartAsEvaluated(std::ostream &os) const {
  // Example: an integer gene of 2.6 whose limits are 0 and 2 is written as 2.
  for (int i = 0; i < gint_.length(); ++i)
    os << plainNumber(integerDesignValue(this, i)) << " ";
  os << plainNumber(gint_.storedScore());
}

int MixedGenome::equal(const GAGenome &g) const {
  const auto *other = dynamic_cast<const MixedGenome *>(&g);
  if (other == nullptr)
    return 0;
  // Two genomes are equal only when both their real parts and their integer parts are equal.
  return greal_.equal(other->greal_) && gint_.equal(other->gint_) ? 1 : 0;
}

void MixedInitializer(GAGenome &g) {
  MixedGenome &mixed = asMixed(g);
  mixed.real_genome()->initialize();
  std::cerr << "OK\n";
  mixed.int_genome()->initialize();
}

int MixedMutator(GAGenome &g, float p) {
  MixedGenome &mixed = asMixed(g);
  // Two statements: the real part must draw from the random stream first.
  const int realMutations = mixed.real_genome()->mutate(p);
  return realMutations + mixed.int_genome()->mutate(p);
}

float MixedComparator(const GAGenome &, const GAGenome &) {
  std::cerr << "called MixedComparator - NOT WRITTEN YET !!!!\n";
  return -1.0f;
}

namespace {

// Calls a part crossover unless it has been removed.
void crossParts(GAGenome::SexualCrossover cross, const GAGenome &mom,
                const GAGenome &dad, GAGenome *sis, GAGenome *bro) {
  if (cross != nullptr)
    cross(mom, dad, sis, bro);
}

} // namespace

int MixedCrossover(const GAGenome &p1, const GAGenome &p2, GAGenome *c1,
                   GAGenome *c2) {
  const MixedGenome &mom = asMixed(p1);
  const MixedGenome &dad = asMixed(p2);
  // Only the mother's part crossovers are used; the father's operators are ignored.
  const GAGenome::SexualCrossover crossReal = mom.real_genome()->sexual();
  const GAGenome::SexualCrossover crossInt = mom.int_genome()->sexual();

  if (c1 != nullptr && c2 != nullptr) {
    MixedGenome &sis = asMixed(*c1);
    MixedGenome &bro = asMixed(*c2);
    crossParts(crossReal, *mom.real_genome(), *dad.real_genome(),
               sis.real_genome(), bro.real_genome());
    crossParts(crossInt, *mom.int_genome(), *dad.int_genome(), sis.int_genome(),
               bro.int_genome());
    // The mixed children's own flags are cleared here, even when both part crossovers are null.
    sis.evaluated(0);
    bro.evaluated(0);
    // Returns 2 whatever the part crossovers returned.
    return 2;
  }
  // A single child is handed to the parts as sis with bro null, so each part crossover fills it in
  // sis's role.
  GAGenome *one = c1 != nullptr ? c1 : c2;
  if (one == nullptr)
    return 0;
  MixedGenome &child = asMixed(*one);
  crossParts(crossReal, *mom.real_genome(), *dad.real_genome(),
             child.real_genome(), nullptr);
  crossParts(crossInt, *mom.int_genome(), *dad.int_genome(), child.int_genome(),
             nullptr);
  child.evaluated(0);
  return 1;
}
