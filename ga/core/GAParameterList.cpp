/*
 * Converts settings text to numbers and keeps GAParameterList, an ordered list of owned
 * GAParameter objects that add, set and get reach through find by full or short name. read and
 * parse turn name/value text into stored values through storeText. Both then rotate each parameter
 * they set to the end of the list with moveToEnd, so later settings sit after earlier ones. The
 * number converters parse by hand and saturate rather than fail. gaTextToDouble hands only a
 * checked span of digits to a classic-locale stream. Error texts that carry a name are built in
 * scratch buffer 2 of the error module.
 */
#include "core/GAParameterList.h"

#include "core/GAError.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>
#include <fstream>
#include <istream>
#include <limits>
#include <locale>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>

namespace {

const char kClassName[] = "GAParameterList";
// Pair limit of read when the settings text does not start with a numeric count.
constexpr int kDefaultPairLimit = 5000;

// The six white-space characters of the classic locale, tested by value so a negative char needs
// no cast before the test.
bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' ||
         c == '\r';
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Empty text passes, since all_of over no characters is true, and a second full stop passes too,
// so "1.2.3" counts as numeric.
bool isNumericText(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return isDigit(c) || c == '.'; });
}

// The terminating zero is not a digit, so it stops the walk at the end of the text.
const char *skipDigits(const char *s) {
  while (isDigit(*s))
    ++s;
  return s;
}

// The end of the decimal number that starts at s (after its sign), or s when
// there is none.
const char *endOfDecimal(const char *s) {
  // For "12.5e-3x" the walk takes "12", the point, "5" and the exponent "e-3", and returns a
  // pointer to the 'x'.
  const char *end = skipDigits(s);
  bool hasDigits = end != s;
  if (*end == '.') {
    const char *fraction = end + 1;
    const char *fractionEnd = skipDigits(fraction);
    // A point counts only with digits on at least one side: "5." and ".5" are numbers, a lone "."
    // is not.
    if (hasDigits || fractionEnd != fraction) {
      hasDigits = true;
      end = fractionEnd;
    }
  }
  if (!hasDigits)
    return s;
  if (*end == 'e' || *end == 'E') {
    const char *exponent = end + 1;
    if (*exponent == '+' || *exponent == '-')
      ++exponent;
    // An 'e' without exponent digits is left out, so "3e+" ends just after the 3.
    if (isDigit(*exponent))
      end = skipDigits(exponent);
  }
  return end;
}

// The number's text is known to be well formed, so the stream fails only
// when the value lies beyond the double range. The classic locale keeps the
// full stop as decimal point whatever the host has set.
double decimalMagnitude(std::string_view digits) {
  // The span is copied into a std::string because istringstream is built from one.
  std::istringstream in{std::string(digits)};
  in.imbue(std::locale::classic());
  double value = 0.0;
  in >> value;
  if (in.fail())
    return std::numeric_limits<double>::infinity();
  return value;
}

// Two null names are equal, while a null and a non-null name differ; add uses this to spot
// duplicates.
bool sameText(const char *a, const char *b) {
  if (a == nullptr || b == nullptr)
    return a == b;
  return std::strcmp(a, b) == 0;
}

// A null name of either kind never matches, so a parameter that has only a short name is still
// found by it.
bool hasName(const GAParameter &p, std::string_view name) {
  return (p.fullName() != nullptr && name == p.fullName()) ||
         (p.shortName() != nullptr && name == p.shortName());
}

// Copies the stored bytes into a T, so the stored value needs no particular alignment; the stored
// value must be at least sizeof(T) bytes.
template <typename T> T valueOf(const GAParameter &p) {
  T value{};
  std::memcpy(&value, p.valueAddress(), sizeof value);
  return value;
}

// 0 for any type not listed, which get reads as "copy nothing".
std::size_t valueSize(GAParameterType type) {
  switch (type) {
  case GAParameterType::Boolean:
  case GAParameterType::Int:
  case GAParameterType::Float:
    return 4;
  case GAParameterType::Char:
    return 1;
  case GAParameterType::Double:
    return 8;
  default:
    return 0;
  }
}

// prefix, name and suffix in scratch buffer 2. The name is cut so that the
// whole text fits the buffer: a report must not lose its frame to a long
// name.
const char *textWithName(const char *prefix, std::string_view name,
                         const char *suffix) {
  // The name is cut at an embedded zero first, so the length used below matches the C string that
  // ends up in the buffer.
  name = name.substr(0, name.find('\0'));
  const std::size_t frame = std::strlen(prefix) + std::strlen(suffix);
  // With prefix "variable " (9 characters) and suffix " has no value" (13 characters), frame is
  // 22, so the name keeps at most kGAErrorScratchSize - 23 characters and one byte is left for the
  // terminator.
  const std::size_t room = kGAErrorScratchSize - 1 - frame;
  if (name.size() > room)
    name = name.substr(0, room);
  std::string text(prefix);
  text.append(name);
  text.append(suffix);
  // The text lives in scratch buffer 2, so the next textWithName call overwrites it; callers here
  // pass it straight to GAReportError.
  char *scratch = gaErrorScratch2();
  std::memcpy(scratch, text.c_str(), text.size() + 1);
  return scratch;
}

// Takes the next token; false when there is none or when the input ended
// while it was being taken (such a token is not used).
bool nextToken(std::istream &is, std::string &token) {
  return static_cast<bool>(is >> token) && !is.eof();
}

void skipRestOfLine(std::istream &is) {
  // Drops everything up to and including the next line break, which ends a '#' comment; at end of
  // input it simply stops.
  is.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
}

// Stores the text of a settings file or argument into p by its type.
// Returns 1 when a value was stored (a Pointer takes none).
int storeText(GAParameter &p, const char *text) {
  // Boolean goes through the integer converter, so "1" stores 1 while "true" stores 0; only parse
  // reads words as truth values.
  switch (p.type()) {
  case GAParameterType::Boolean:
  case GAParameterType::Int: {
    const int value = gaTextToInt(text);
    p.setValue(&value);
    return 1;
  }
  case GAParameterType::Char:
  case GAParameterType::String:
    // Char and String both pass the text itself rather than a converted value.
    p.setValue(text);
    return 1;
  case GAParameterType::Float: {
    // The value is converted through double and narrowed by gaToFloat, so a value too large for a
    // float becomes an infinity instead of an out-of-range conversion.
    const float value = gaToFloat(gaTextToDouble(text));
    p.setValue(&value);
    return 1;
  }
  case GAParameterType::Double: {
    const double value = gaTextToDouble(text);
    p.setValue(&value);
    return 1;
  }
  // Pointer and any unlisted type take nothing from text and count as not stored.
  default:
    return 0;
  }
}

// A numeric argument is true when its integer part is non-zero, so "0.9" is false and "2" is true;
// the empty text is numeric and gives false.
bool argumentIsTrue(const char *text) {
  if (isNumeric(text))
    return gaTextToInt(text) != 0;
  for (const char *yes : {"true", "True", "TRUE", "t", "T"})
    if (std::strcmp(text, yes) == 0)
      return true;
  return false;
}

} // namespace

bool isNumeric(const char *text) {
  return text == nullptr || isNumericText(text);
}

int gaTextToInt(const char *text) {
  if (text == nullptr)
    return 0;
  const char *s = text;
  while (isSpace(*s))
    ++s;
  const bool negative = *s == '-';
  if (*s == '+' || *s == '-')
    ++s;
  // The limit for a negative number is one above INT_MAX, so the most negative int can be reached.
  // The sum is kept in long long and clamped after every digit, so no number of digits can
  // overflow it.
  const long long limit = negative ? -static_cast<long long>(INT_MIN) : INT_MAX;
  long long magnitude = 0;
  for (; isDigit(*s); ++s)
    magnitude = std::min(magnitude * 10 + (*s - '0'), limit);
  return static_cast<int>(negative ? -magnitude : magnitude);
}

double gaTextToDouble(const char *text) {
  if (text == nullptr)
    return 0.0;
  const char *s = text;
  while (isSpace(*s))
    ++s;
  const bool negative = *s == '-';
  if (*s == '+' || *s == '-')
    ++s;
  // Only the span that endOfDecimal accepts goes to the stream, so for "2.5kg" the stream sees
  // "2.5".
  const char *end = endOfDecimal(s);
  // No number after the sign: "-" or "abc" give 0.0.
  if (end == s)
    return 0.0;
  const double magnitude =
      decimalMagnitude(std::string_view(s, static_cast<std::size_t>(end - s)));
  // The sign is applied after conversion, so "-0" gives negative zero.
  return negative ? -magnitude : magnitude;
}

float gaToFloat(double value) {
  // Halfway between FLT_MAX and the next power of two: from there on the
  // nearest float is the infinity.
  constexpr double kOverflow = static_cast<double>(FLT_MAX) + 0x1p103;
  if (value >= kOverflow)
    return std::numeric_limits<float>::infinity();
  if (value <= -kOverflow)
    return -std::numeric_limits<float>::infinity();
  // Inside the range the cast rounds to nearest in the default rounding mode, so values just above
  // FLT_MAX but below the halfway point give FLT_MAX.
  return static_cast<float>(value);
}

// Deep copy: each parameter is copied into a new GAParameter, so the two lists own separate
// objects; capacity_ is carried over as it is.
GAParameterList::GAParameterList(const GAParameterList &orig)
    : capacity_(orig.capacity_) {
  params_.reserve(orig.params_.size());
  for (const auto &p : orig.params_)
    params_.push_back(std::make_unique<GAParameter>(*p));
}

// The copy is built first and then move-assigned, so if copying throws, this list stays as it was.
GAParameterList &GAParameterList::operator=(const GAParameterList &orig) {
  if (&orig != this) {
    GAParameterList copy(orig);
    *this = std::move(copy);
  }
  return *this;
}

// Both names are compared together, so the same full name with another short name is added as a
// second entry, and find reaches only the first of the two.
void GAParameterList::add(const char *fullName, const char *shortName,
                          GAParameterType type, const void *value) {
  for (const auto &p : params_)
    if (sameText(p->fullName(), fullName) &&
        sameText(p->shortName(), shortName))
      return;
  // capacity_ only counts room and reserves no vector storage. It grows in steps of 10: adding the
  // 11th parameter lifts it from 10 to 20.
  if (params_.size() == capacity_)
    capacity_ += 10;
  params_.push_back(
      std::make_unique<GAParameter>(fullName, shortName, type, value));
}

// Only the first match takes the value, while the double overload sets every match.
int GAParameterList::set(const char *name, const void *value) {
  const std::size_t index = find(name);
  if (index == params_.size())
    return -1;
  params_[index]->setValue(value);
  return 0;
}

// A name that matches only parameters of other types still returns 0, after each of them is
// reported.
int GAParameterList::set(const char *name, double value) {
  if (name == nullptr)
    return -1;
  bool matched = false;
  for (const auto &p : params_) {
    if (!hasName(*p, name))
      continue;
    matched = true;
    if (p->type() == GAParameterType::Float) {
      const float single = gaToFloat(value);
      p->setValue(&single);
    } else if (p->type() == GAParameterType::Double) {
      p->setValue(&value);
    } else {
      GAReportError(__FILE__, __LINE__, kClassName, "set", errBogusType);
    }
  }
  return matched ? 0 : -1;
}

// Every match is copied in turn, so with duplicate names destination ends up holding the last
// match's value.
int GAParameterList::get(const char *name, void *destination) const {
  if (name == nullptr)
    return 1;
  bool matched = false;
  for (const auto &p : params_) {
    if (!hasName(*p, name))
      continue;
    matched = true;
    const std::size_t size = valueSize(p->type());
    // A null destination still gives 0 for a known name, so get can test whether a name exists.
    if (size > 0 && destination != nullptr)
      std::memcpy(destination, p->valueAddress(), size);
  }
  return matched ? 0 : 1;
}

// A parameter without a full name is written with an empty name field, so its line starts with the
// tab.
int GAParameterList::write(std::ostream &os) const {
  for (const auto &p : params_) {
    if (p->fullName() != nullptr)
      os << p->fullName();
    os << '\t';
    switch (p->type()) {
    case GAParameterType::Boolean:
      // Booleans are stored as int and written as the words true or false.
      os << (valueOf<int>(*p) != 0 ? "true" : "false");
      break;
    case GAParameterType::Char:
      os << valueOf<char>(*p);
      break;
    case GAParameterType::String:
      if (p->valueAddress() != nullptr)
        os << static_cast<const char *>(p->valueAddress());
      break;
    case GAParameterType::Int:
      os << valueOf<int>(*p);
      break;
    case GAParameterType::Float:
      os << valueOf<float>(*p);
      break;
    case GAParameterType::Double:
      os << valueOf<double>(*p);
      break;
    case GAParameterType::Pointer:
      os << "(pointer)";
      break;
    }
    os << '\n';
  }
  return 0;
}

int GAParameterList::write(const char *fileName) const {
  std::ofstream out;
  // A null file name leaves the stream closed and is reported like a file that cannot be opened.
  if (fileName != nullptr)
    out.open(fileName, std::ios::out | std::ios::trunc);
  if (!out.is_open()) {
    GAReportError(__FILE__, __LINE__, kClassName, "write", errFileWrite,
                  fileName);
    return 1;
  }
  // The stream overload's result is not passed on: once the file is open, 0 is returned.
  write(out);
  return 0;
}

int GAParameterList::read(const char *fileName, int complain) {
  std::ifstream in;
  // A null file name is reported like a file that cannot be opened.
  if (fileName != nullptr)
    in.open(fileName);
  if (!in.is_open()) {
    GAReportError(__FILE__, __LINE__, kClassName, "read", errFileRead,
                  fileName);
    return 1;
  }
  return read(in, complain);
}

int GAParameterList::read(std::istream &is, int complain) {
  // Clears any width left on the stream, so >> takes whole tokens.
  is.width(0);
  std::string token;
  if (!nextToken(is, token))
    return 0;
  int limit = kDefaultPairLimit;
  // Only a token of digits and full stops sets the limit: "2.5" allows 2 pairs, and "." gives 0,
  // so no pair is read.
  if (isNumericText(token)) {
    limit = gaTextToInt(token.c_str());
    if (!nextToken(is, token))
      return 0;
  }

  int pairs = 0;
  int stored = 0;
  std::string name;
  bool nameWaiting = false;
  while (pairs < limit) {
    // A '#' token drops the rest of its line, even between a name and its value, and counts as
    // neither name nor value.
    if (token[0] == '#') {
      skipRestOfLine(is);
    } else if (!nameWaiting) {
      // The swap leaves token free for the next read without copying the name.
      name.swap(token);
      nameWaiting = true;
    } else {
      nameWaiting = false;
      ++pairs;
      const std::size_t index = find(std::string_view(name));
      if (index < params_.size()) {
        stored += storeText(*params_[index], token.c_str());
        // The parameter is moved to the end to show it was set last. With two parameters of one
        // name, the next pair of that name therefore reaches the other one.
        moveToEnd(index);
      } else if (complain == 1) {
        GAReportError(__FILE__, __LINE__, kClassName, "read",
                      textWithName("unrecognized variable name '", name, "'"));
      }
      // Stops before taking another token, so the stream is left just after the last counted
      // value.
      if (pairs >= limit)
        break;
    }
    // Input that ends while a token is being taken also ends the loop, so the last token before
    // the end is never used.
    if (!nextToken(is, token))
      break;
  }

  if (nameWaiting) {
    GAReportError(__FILE__, __LINE__, kClassName, "read",
                  textWithName("variable ", name, " has no value"),
                  "be sure there is a newline at end of the file");
    // The bad state lets a caller tell this case from a clean end; the count of stored values is
    // still returned.
    is.setstate(std::ios::badbit);
  }
  return stored;
}

int GAParameterList::parse(int &argc, char **argv, int complain) {
  if (argv == nullptr || argc <= 0)
    return 0;
  // Arguments are sorted into two lists and written back only after the loop, so argv is read
  // unchanged while the loop runs.
  std::vector<char *> kept;
  std::vector<char *> used;
  int stored = 0;
  for (int i = 0; i < argc; ++i) {
    char *arg = argv[i];
    const std::size_t index = find(arg);
    if (index == params_.size()) {
      // i > 0 keeps the program name out of the reports.
      if (complain != 0 && i > 0 && arg != nullptr)
        GAReportError(__FILE__, __LINE__, kClassName, "parse",
                      textWithName("unrecognized name ", arg, ""));
      kept.push_back(arg);
      continue;
    }
    // A name in the last place has no value to take; it is reported and kept among the unused
    // arguments.
    if (i + 1 >= argc) {
      GAReportError(__FILE__, __LINE__, argv[0] != nullptr ? argv[0] : "", arg,
                    " needs a value");
      kept.push_back(arg);
      continue;
    }
    // The next argument is taken as the value whatever it holds, even another parameter's name.
    char *value = argv[++i];
    used.push_back(arg);
    used.push_back(value);
    GAParameter &p = *params_[index];
    const char *text = value != nullptr ? value : "";
    // Booleans read words here, so "true" stores 1. A Pointer parameter still uses up its value
    // and is moved to the end, though nothing is stored or counted.
    if (p.type() == GAParameterType::Boolean) {
      const int truth = argumentIsTrue(text) ? 1 : 0;
      p.setValue(&truth);
      ++stored;
    } else {
      stored += storeText(p, text);
    }
    moveToEnd(index);
  }

  int n = 0;
  for (char *arg : kept)
    argv[n++] = arg;
  // For argv {prog, -a, 1, x} with -a known, kept is {prog, x} and used is {-a, 1}, so argv
  // becomes {prog, x, 1, -a} and argc 2.
  for (auto it = used.rbegin(); it != used.rend(); ++it)
    argv[n++] = *it;
  argc = static_cast<int>(kept.size());
  return stored;
}

std::size_t GAParameterList::find(const char *name) const {
  return name != nullptr ? find(std::string_view(name)) : params_.size();
}

std::size_t GAParameterList::find(std::string_view name) const {
  const auto it =
      std::find_if(params_.begin(), params_.end(),
                   [name](const auto &p) { return hasName(*p, name); });
  // No match gives the end position, size(), which callers test as "not found".
  return static_cast<std::size_t>(it - params_.begin());
}

void GAParameterList::moveToEnd(std::size_t index) {
  const auto it = params_.begin() + static_cast<std::ptrdiff_t>(index);
  // Rotating by one shifts the later parameters down one place and keeps their order; only the
  // owning pointers move.
  std::rotate(it, it + 1, params_.end());
}
