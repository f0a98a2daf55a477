/*
 * Stores a parameter's names as optional strings and its value in a union slot or an owned string,
 * as the type tag chooses. The copy constructor and assignment both copy the value by passing the
 * source's valueAddress back through setValue.
 */
#include "core/GAParameter.h"

#include <cstring>

namespace {

std::optional<std::string> ownedName(const char *name) {
  if (name == nullptr)
    return std::nullopt;
  return std::string(name);
}

} // namespace

GAParameter::GAParameter(const char *fullName, const char *shortName,
                         GAParameterType type, const void *value)
    : fullName_(ownedName(fullName)), shortName_(ownedName(shortName)),
      type_(type) {
  setValue(value);
}

GAParameter::GAParameter(const GAParameter &orig)
    : fullName_(orig.fullName_), shortName_(orig.shortName_),
      type_(orig.type_) {
  setValue(orig.valueAddress());
}

GAParameter &GAParameter::operator=(const GAParameter &orig) {
  if (&orig == this)
    return *this;
  fullName_ = orig.fullName_;
  shortName_ = orig.shortName_;
  type_ = orig.type_;
  // Both are cleared first, so bytes that a narrower type does not overwrite are zero rather than
  // the old value's. When Char copies one byte, for example, the other three are left zero.
  slot_ = Slot{};
  text_.clear();
  setValue(orig.valueAddress());
  return *this;
}

void GAParameter::setValue(const void *value) {
  switch (type_) {
  case GAParameterType::String:
    // Built aside first: value may be our own text.
    text_ = value != nullptr ? std::string(static_cast<const char *>(value))
                             : std::string();
    return;
  case GAParameterType::Pointer:
    slot_.p = value;
    return;
  default:
    break;
  }
  // Numeric types keep their previous value on null, unlike String and Pointer above.
  if (value == nullptr)
    return;
  switch (type_) {
  case GAParameterType::Boolean:
  case GAParameterType::Int:
  case GAParameterType::Float:
    std::memmove(&slot_, value, 4);
    break;
  case GAParameterType::Char:
    std::memmove(&slot_, value, 1);
    break;
  case GAParameterType::Double:
    std::memmove(&slot_, value, 8);
    break;
  default:
    break;
  }
}

const void *GAParameter::valueAddress() const {
  switch (type_) {
  case GAParameterType::String:
    return text_.empty() ? nullptr : text_.c_str();
  case GAParameterType::Pointer:
    return slot_.p;
  default:
    return &slot_;
  }
}
