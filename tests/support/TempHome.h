#pragma once
// Gives each test its own HOME, XDG_DATA_HOME and PLOVIK_SUPPORT_DIR, so that no test touches the
// user's real folders. Derive a fixture from TempHomeTest, or hold a TempHome in a test body.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace plovik::test {

class TempHome {
 public:
  TempHome();
  ~TempHome();
  TempHome(const TempHome&) = delete;
  TempHome& operator=(const TempHome&) = delete;

  const std::filesystem::path& root() const { return root_; }
  std::filesystem::path home() const { return root_ / "home"; }
  std::filesystem::path dataHome() const { return root_ / "data"; }
  std::filesystem::path supportDir() const { return root_ / "support"; }

 private:
  std::filesystem::path root_;
  std::string savedHome_, savedData_, savedSupport_;
  bool hadHome_, hadData_, hadSupport_;
};

class TempHomeTest : public ::testing::Test {
 protected:
  TempHome temp_;
};

// Copies the source tree's standard output-size and print-template lists into the support folder of
// the current temporary home, where a new composition reads them.
void installStandardLists();

}  // namespace plovik::test
