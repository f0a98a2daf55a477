/*
 * Holds the module-wide file folder and resolves names against it; GAFileFolderScope saves the
 * folder when built and puts it back when destroyed.
 */
#include "core/GAFileFolder.h"

#include <filesystem>

namespace {

std::string &folderSetting() {
  static std::string folder;
  return folder;
}

} // namespace

void gaFileFolder(const std::string &folder) { folderSetting() = folder; }

const std::string &gaFileFolder() { return folderSetting(); }

std::string gaFilePath(const std::string &name) {
  const std::string &folder = folderSetting();
  if (folder.empty() || name.empty())
    return name;
  const std::filesystem::path path(name);
  if (path.is_absolute())
    return name;
  // A relative name is joined under the folder, so folder "out" and name "pop.dat" give
  // "out/pop.dat" on POSIX.
  return (std::filesystem::path(folder) / path).string();
}

GAFileFolderScope::GAFileFolderScope(const std::string &folder)
    : previous_(gaFileFolder()) {
  gaFileFolder(folder);
}

GAFileFolderScope::~GAFileFolderScope() { gaFileFolder(previous_); }
