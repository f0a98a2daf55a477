// The folder in which the engine reads and writes its files (the initial
// population, the scores file and its probe, and whatever a caller names
// through gaFilePath). Empty, the default, means the process's current
// folder, which the engine never changes. The setting is module-wide, like
// the random source: a caller that sets it for a run puts it back after.
#ifndef ZORVEX_GA_GAFILEFOLDER_H
#define ZORVEX_GA_GAFILEFOLDER_H

#include <string>

void gaFileFolder(const std::string &folder);
const std::string &gaFileFolder();

// name inside the file folder; a name that is already absolute, or any name
// while the folder is empty, stays as it is.
std::string gaFilePath(const std::string &name);

// Sets the file folder for the lifetime of the object, then puts the
// previous one back, however the scope is left.
class GAFileFolderScope {
public:
  explicit GAFileFolderScope(const std::string &folder);
  GAFileFolderScope(const GAFileFolderScope &) = delete;
  GAFileFolderScope &operator=(const GAFileFolderScope &) = delete;
  ~GAFileFolderScope();

private:
  std::string previous_;
};

#endif
