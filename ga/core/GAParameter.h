// One named, typed setting of a GA: a long and a short name (either may be
// absent) and a value whose meaning the type tag fixes. A consumer that knows
// the type reads the value through valueAddress().
#ifndef ZORVEX_GA_GAPARAMETER_H
#define ZORVEX_GA_GAPARAMETER_H

#include <optional>
#include <string>

// The codes are part of the interface: lists print them.
enum class GAParameterType : int {
  Boolean = 0, // 32-bit int, 0 = false, other = true
  Char = 1,
  String = 2, // owned copy of the text, null when empty
  Int = 3,
  Float = 4,
  Double = 5,
  Pointer = 6 // not owned
};

class GAParameter {
public:
  // Copies both names (a null name stays null) and takes the initial value
  // through setValue; a null value leaves the value cleared.
  GAParameter(const char *fullName, const char *shortName, GAParameterType type,
              const void *value);
  GAParameter(const GAParameter &orig);
  GAParameter &operator=(const GAParameter &orig);
  ~GAParameter() = default;

  const char *fullName() const { return nameText(fullName_); }
  const char *shortName() const { return nameText(shortName_); }
  GAParameterType type() const { return type_; }

  // Boolean, Int and Float take 4 bytes from value, Char 1, Double 8; String
  // copies the text (the empty text is held as null) and Pointer keeps the
  // pointer itself. A null value clears String and Pointer and leaves the
  // other types unchanged. value may point into this parameter.
  void setValue(const void *value);
  // The held text for String, the held pointer for Pointer, otherwise the
  // address of the value, valid while the parameter lives.
  const void *valueAddress() const;

private:
  static const char *nameText(const std::optional<std::string> &name) {
    return name ? name->c_str() : nullptr;
  }

  std::optional<std::string> fullName_;
  std::optional<std::string> shortName_;
  GAParameterType type_;
  union Slot {
    int i;
    char c;
    float f;
    double d;
    const void *p;
  } slot_{};
  std::string text_;
};

#endif
