// An ordered list of GA settings, found by long or short name, that can be
// written as text, read back from a settings text and taken from an argument
// vector. Reading and parsing move every parameter they set to the end of the
// list, so the order shows what was set last.
//
// Settings text: white-space separated tokens. If the first token is made of
// digits and full stops only, its integer value limits the number of
// name/value pairs read; otherwise up to 5000 pairs are read. A token that
// starts with "#" comments out the rest of its line. A token that ends the
// input is not used, so the last value must be followed by a line break.
#ifndef ZORVEX_GA_GAPARAMETERLIST_H
#define ZORVEX_GA_GAPARAMETERLIST_H

#include "core/GAParameter.h"

#include <cstddef>
#include <iosfwd>
#include <iterator>
#include <memory>
#include <string_view>
#include <vector>

// True when every character is a decimal digit or a full stop; the empty (or
// null) text counts as numeric.
bool isNumeric(const char *text);
// Skips leading white space, takes an optional sign and the decimal digits
// that follow and ignores the rest; 0 without digits. Saturates at the int
// range.
int gaTextToInt(const char *text);
// The same for the longest leading decimal floating-point number (digits, an
// optional point and fraction, an optional exponent); 0.0 without one.
// Values beyond the double range give an infinity.
double gaTextToDouble(const char *text);
// Rounds to single precision; values beyond the float range give an
// infinity.
float gaToFloat(double value);

class GAParameterList {
  using Storage = std::vector<std::unique_ptr<GAParameter>>;

public:
  // Walks the parameters in list order.
  class const_iterator {
  public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = GAParameter;
    using difference_type = std::ptrdiff_t;
    using pointer = const GAParameter *;
    using reference = const GAParameter &;

    const_iterator() = default;
    explicit const_iterator(Storage::const_iterator it) : it_(it) {}
    reference operator*() const { return **it_; }
    pointer operator->() const { return it_->get(); }
    const_iterator &operator++() {
      ++it_;
      return *this;
    }
    const_iterator operator++(int) { return const_iterator(it_++); }
    friend bool operator==(const_iterator a, const_iterator b) {
      return a.it_ == b.it_;
    }
    friend bool operator!=(const_iterator a, const_iterator b) {
      return a.it_ != b.it_;
    }

  private:
    Storage::const_iterator it_;
  };

  GAParameterList() = default;
  GAParameterList(const GAParameterList &orig);
  GAParameterList &operator=(const GAParameterList &orig);
  GAParameterList(GAParameterList &&) noexcept = default;
  GAParameterList &operator=(GAParameterList &&) noexcept = default;
  ~GAParameterList() = default;

  unsigned size() const { return static_cast<unsigned>(params_.size()); }
  // Room reserved so far: grows by 10 whenever an addition finds the list
  // full.
  unsigned capacity() const { return capacity_; }
  const GAParameter &operator[](unsigned i) const { return *params_[i]; }
  const_iterator begin() const { return const_iterator(params_.begin()); }
  const_iterator end() const { return const_iterator(params_.end()); }

  // Appends a parameter, unless one with the same full and short name is
  // there already (its value then stays).
  void add(const char *fullName, const char *shortName, GAParameterType type,
           const void *value);
  // The first parameter named so (full or short name) takes the value.
  // Returns 0, or -1 when no name matches.
  int set(const char *name, const void *value);
  // Every Float or Double parameter named so takes the value; a parameter of
  // another type is reported and left as it was. Returns 0, or -1 when no
  // name matches.
  int set(const char *name, double value);
  // Copies the value of every parameter named so into destination (4 bytes
  // for Boolean, Int, Float, 1 for Char, 8 for Double, nothing for String
  // and Pointer). Returns 0, or 1 when no name matches.
  int get(const char *name, void *destination) const;

  // One "full name<TAB>value" line per parameter. Returns 0.
  int write(std::ostream &os) const;
  // Returns 1 when the file cannot be opened, otherwise 0.
  int write(const char *fileName) const;
  // Reads settings text and returns the number of values set. Unknown names
  // are reported when complain is 1. When the input ends while a name waits
  // for its value, that is reported and the stream is marked bad.
  int read(std::istream &is, int complain = 0);
  // Returns 1 when the file cannot be opened, otherwise as above.
  int read(const char *fileName, int complain = 0);
  // Takes name/value pairs out of argv (argv[0] is the program name) and
  // returns the number of values set. argv is rearranged: the arguments that
  // were not used come first, in their order, and argc becomes their number;
  // the used names and values follow in reverse order. Unused arguments
  // after the first are reported when complain is not 0.
  int parse(int &argc, char **argv, int complain = 0);

private:
  // Index of the first parameter with that full or short name, or size()
  // (also for a null name).
  std::size_t find(const char *name) const;
  std::size_t find(std::string_view name) const;
  void moveToEnd(std::size_t index);

  Storage params_;
  unsigned capacity_ = 0;
};

#endif
