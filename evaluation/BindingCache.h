// What an evaluation hook last read from one binding of a UserData reader.
// A run evaluates and compares thousands of genomes against the same UserData
// copy, whose fields do not change while the binding lasts, so the objective
// and the distance look their fields up once per binding instead of once per
// genome. A new call of the module binds its readers anew, which retires
// whatever was kept.
#ifndef ZORVEX_EVALUATION_BINDINGCACHE_H
#define ZORVEX_EVALUATION_BINDINGCACHE_H

#include "MLInterface.h"

#include <utility>

template <class Fields> class BindingCache {
public:
  // The fields kept for this binding of reader, or null.
  const Fields *find(const MLInterface &reader) const {
    if (reader_ != &reader || binding_ != reader.Binding())
      return nullptr;
    return &fields_;
  }

  // Keeps fields, taken over, for this binding of reader.
  const Fields &remember(const MLInterface &reader, Fields fields) {
    reader_ = &reader;
    binding_ = reader.Binding();
    fields_ = std::move(fields);
    return fields_;
  }

private:
  const MLInterface *reader_ = nullptr;
  unsigned long long binding_ = 0;
  Fields fields_{};
};

#endif
