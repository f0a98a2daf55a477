// Binds one input structure of the module call, optionally makes a private
// copy of it (the copy of UserData becomes the Genome output), prints it, and
// reads named fields of its element 0 as a scalar, a double array or a text.
// Bad fields never stop the run: each read prints a message and returns a
// failure value (-9999 missing, -9998 not a double, -9997 not a scalar; null
// for arrays and texts).
#ifndef ZORVEX_BRIDGE_MLINTERFACE_H
#define ZORVEX_BRIDGE_MLINTERFACE_H

#include "mex.h"

#include <string>
#include <vector>

constexpr double kFieldMissing = -9999.0;
constexpr double kFieldNotDouble = -9998.0;
constexpr double kFieldNotScalar = -9997.0;

class MLInterface {
public:
  MLInterface() = default;
  MLInterface(const MLInterface &) = delete;
  MLInterface &operator=(const MLInterface &) = delete;
  // Releases nothing: the copy belongs to the caller of setArg.
  virtual ~MLInterface() = default;

  // Binds a structure; with clone, makes the private copy that every later
  // read goes to.
  void setArg(const mxArray *structure, bool clone = false);
  // Prints every field of the bound structure; a non-structure is a host
  // error ("Not a structure").
  void PrintArg();

  double ReadDouble(const char *name);
  // Points into the structure's own storage (the copy's, when there is one):
  // writes through it change that structure. Null, with both counts 0, for a
  // missing or non-double field.
  double *ReadArray(const char *name, int &rows, int &columns);
  double *ReadArray(const char *name);
  // A zero-terminated copy in host memory released when the module call
  // ends, or null.
  char *ReadString(const char *name);

  // The value of a field of element 0, or null, printing nothing: for the
  // optional fields, whose absence is no fault.
  const mxArray *FindField(const char *name) const { return field(name); }

  bool IsClone() const { return clone_; }
  // The copy made by setArg, or null. The reader keeps reading from it but
  // never destroys it.
  mxArray *GetCopy() const { return copy_; }
  // Changes at every setArg and is never shared by two bindings of any
  // readers, so that callers may keep what they read from one binding and
  // notice when the reader is bound anew. 0 before the first setArg.
  unsigned long long Binding() const { return binding_; }

private:
  const mxArray *bound() const;
  const mxArray *field(const char *name) const;
  void copySource();

  // Field values already looked up in the bound structure. The objective
  // reads the same fields at every evaluation; nothing replaces a field of a
  // bound structure during a call, so a value once found stays valid.
  struct KnownField {
    std::string name;
    const mxArray *value;
  };
  mutable std::vector<KnownField> knownFields_;

  const mxArray *source_ = nullptr;
  mxArray *copy_ = nullptr;
  bool clone_ = false;
  unsigned long long binding_ = 0;
};

#endif
