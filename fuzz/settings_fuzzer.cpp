// Feeds arbitrary bytes to the settings reader and the argument parser.
// The bytes before the first "\x01\x01" are settings text; the bytes after it,
// split at NUL bytes, are an argument vector. Besides the sanitizers, the
// target checks what must hold for any input: reading and parsing never add
// or drop parameters, and parsing only rearranges the argument vector.
#include "FuzzSupport.h"
#include "core/GAError.h"
#include "core/GAParameterList.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using fuzz::require;

int gTarget = 0;

GAParameterList listOfEveryType() {
  const int flag = 1;
  const char letter = 'c';
  const int popsize = 50;
  const float pmut = 0.01f;
  const double weight = 0.5;
  GAParameterList list;
  list.add("flag", "f", GAParameterType::Boolean, &flag);
  list.add("letter", "c", GAParameterType::Char, &letter);
  list.add("score_filename", "sfile", GAParameterType::String,
           "generations.dat");
  list.add("population_size", "popsize", GAParameterType::Int, &popsize);
  list.add("mutation_probability", "pmut", GAParameterType::Float, &pmut);
  list.add("weight", "w", GAParameterType::Double, &weight);
  list.add("user_data", "ud", GAParameterType::Pointer, &gTarget);
  return list;
}

std::vector<std::string> sortedNames(const GAParameterList &list) {
  std::vector<std::string> names;
  for (const GAParameter &p : list)
    names.emplace_back(p.fullName());
  std::sort(names.begin(), names.end());
  return names;
}

int intValue(const GAParameterList &list, const char *name) {
  int value = 0;
  require(list.get(name, &value) == 0);
  return value;
}

std::vector<std::string> splitAtNul(const std::string &text) {
  std::vector<std::string> pieces(1);
  for (char c : text) {
    if (c == '\0')
      pieces.emplace_back();
    else
      pieces.back().push_back(c);
  }
  return pieces;
}

void readSettings(GAParameterList &list, const std::string &text,
                  int complain) {
  const std::vector<std::string> before = sortedNames(list);
  std::istringstream in(text);
  const int count = list.read(in, complain);
  require(count >= 0 && static_cast<std::size_t>(count) <= text.size() / 2);
  require(sortedNames(list) == before);
  require(list.get("ud", nullptr) == 0);
  for (const GAParameter &p : list)
    if (p.type() == GAParameterType::Pointer)
      require(p.valueAddress() == &gTarget);
}

// What the list writes reads back into a fresh list, integers exactly. An
// empty text is the exception: it would let the next line's name stand in as
// its value.
void writeAndReadBack(const GAParameterList &list) {
  std::ostringstream out;
  require(list.write(out) == 0);
  GAParameterList back = listOfEveryType();
  readSettings(back, out.str(), 1);
  for (const GAParameter &p : list)
    if (p.type() == GAParameterType::String && p.valueAddress() == nullptr)
      return;
  require(intValue(back, "popsize") == intValue(list, "popsize"));
}

void parseArguments(GAParameterList &list, std::vector<std::string> args) {
  std::vector<char *> argv;
  for (std::string &arg : args)
    argv.push_back(arg.data());
  const std::vector<char *> original = argv;
  argv.push_back(nullptr);
  int argc = static_cast<int>(original.size());
  const int count = list.parse(argc, argv.data(), 1);
  require(argc >= 0 && argc <= static_cast<int>(original.size()));
  require(count >= 0 && static_cast<std::size_t>(count) * 2 <= original.size());
  std::vector<char *> rearranged(argv.begin(), argv.end() - 1);
  std::vector<char *> expected = original;
  std::sort(rearranged.begin(), rearranged.end());
  std::sort(expected.begin(), expected.end());
  require(rearranged == expected);
  require(argv.back() == nullptr);

  for (const std::string &arg : args) {
    list.set(arg.c_str(), gaTextToDouble(arg.c_str()));
    double value = 0.0;
    list.get(arg.c_str(), &value);
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data,
                                      std::size_t size) {
  fuzz::discardReports();

  const std::string input(reinterpret_cast<const char *>(data), size);
  const std::size_t split = input.find("\x01\x01");
  const std::string settings = input.substr(0, split);
  const int complain = static_cast<int>(size % 3);

  GAParameterList list = listOfEveryType();
  readSettings(list, settings, complain);
  writeAndReadBack(list);

  gaTextToInt(settings.c_str());
  gaTextToDouble(settings.c_str());
  isNumeric(settings.c_str());

  std::vector<std::string> args{"prog"};
  if (split != std::string::npos)
    args = splitAtNul(input.substr(split + 2));
  parseArguments(list, args);
  return 0;
}
