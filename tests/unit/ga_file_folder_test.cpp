#include "core/GAFileFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(FileFolderTest, RelativeNamesGoIntoTheFolder) {
  const GAFileFolderScope scope("logs/run1");
  const std::string inside =
      (std::filesystem::path("logs/run1") / "popinit.dat").string();
  EXPECT_EQ(gaFilePath("popinit.dat"), inside);
  EXPECT_EQ(gaFilePath("/tmp/scores.dat"), "/tmp/scores.dat");
  EXPECT_EQ(gaFilePath(""), "");
}

TEST(FileFolderTest, WithoutAFolderNamesStayAsTheyAre) {
  EXPECT_EQ(gaFileFolder(), "");
  EXPECT_EQ(gaFilePath("popinit.dat"), "popinit.dat");
}

// A scope puts back what was in force before it, the way nested calls and
// errors leave it.
TEST(FileFolderTest, ScopesRestoreThePreviousFolder) {
  {
    const GAFileFolderScope outer("a");
    try {
      const GAFileFolderScope inner("b");
      EXPECT_EQ(gaFileFolder(), "b");
      throw 1;
    } catch (int) {
    }
    EXPECT_EQ(gaFileFolder(), "a");
  }
  EXPECT_EQ(gaFileFolder(), "");
}

} // namespace
