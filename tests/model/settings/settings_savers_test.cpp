#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "model/settings/PLVInfo.h"
#include "model/xml/ProcessXML.h"
#include "support/Files.h"
#include "support/TempHome.h"

namespace fs = std::filesystem;

namespace plovik {
namespace {

constexpr int kSavesPerProcess = 150;
constexpr int kMostReads = 200000;

// Saves the settings file again and again, each time with every string naming this saver and the
// save's number, so that a reader can tell one whole file from a mix of two. Runs in a child process.
[[noreturn]] void saveRepeatedly(char saver) {
  PLVInfo info;
  for (int save = 0; save < kSavesPerProcess; ++save) {
    // Long values make a file of several kilobytes, which a torn write would cut.
    const std::string mark = std::string(1, saver) + std::to_string(save) + std::string(400, saver);
    for (std::string* field : {&info.sForegroundPath, &info.sBackgroundPath, &info.sSavePath, &info.sPLVPath,
                               &info.sPicturePath, &info.sDefaultPLVFilePath, &info.sPrefix, &info.sSMTPort})
      *field = mark;
    if (!info.SavePLVFile()) ::_exit(1);
  }
  ::_exit(0);
}

pid_t startSaver(char saver) {
  const pid_t child = ::fork();
  if (child == 0) saveRepeatedly(saver);
  return child;
}

// What one read of the settings file found: "" for a whole file, else what was wrong.
std::string checkWholeFile(const fs::path& path) {
  if (!fs::exists(path)) return "missing";
  ProcessXML xml;
  if (!xml.OpenXMLFile(path.string())) return "unparsable: " + test::readFileBytes(path).substr(0, 80);
  if (!activateFirst(xml, ".//PLVSettings")) return "no settings element";
  const std::string first = xml.StringValue("sForegroundPath");
  if (first.empty()) return "empty value";
  if (xml.StringValue("sPrefix") != first || xml.StringValue("sSMTPort") != first)
    return "mixed: " + first.substr(0, 8);
  return "";
}

TEST(SettingsSavers, TwoProcessesSavingNeverLeaveAReaderAnEmptyOrTornFile) {
  test::TempHome temp;
  const fs::path settings = settingsFilePath();
  PLVInfo first;
  first.sForegroundPath = first.sPrefix = first.sSMTPort = "start";
  ASSERT_TRUE(first.SavePLVFile());

  const pid_t a = startSaver('a');
  const pid_t b = startSaver('b');
  ASSERT_GT(a, 0);
  ASSERT_GT(b, 0);

  int reads = 0, bad = 0, running = 2;
  std::string firstProblem;
  int statusA = -1, statusB = -1;
  while (running > 0 && reads < kMostReads) {
    const std::string problem = checkWholeFile(settings);
    ++reads;
    if (!problem.empty() && bad++ == 0) firstProblem = problem;
    if (statusA == -1 && ::waitpid(a, &statusA, WNOHANG) == a) --running;
    if (statusB == -1 && ::waitpid(b, &statusB, WNOHANG) == b) --running;
  }
  if (statusA == -1) ::waitpid(a, &statusA, 0);
  if (statusB == -1) ::waitpid(b, &statusB, 0);

  EXPECT_TRUE(WIFEXITED(statusA) && WEXITSTATUS(statusA) == 0) << "saver a failed to save";
  EXPECT_TRUE(WIFEXITED(statusB) && WEXITSTATUS(statusB) == 0) << "saver b failed to save";
  EXPECT_EQ(bad, 0) << bad << " of " << reads << " reads; first: " << firstProblem;
  EXPECT_EQ(checkWholeFile(settings), "");
  // Nothing but the settings file is left in its folder.
  int files = 0;
  for (const auto& entry : fs::directory_iterator(settings.parent_path())) files += entry.is_regular_file();
  EXPECT_EQ(files, 1);
}

}  // namespace
}  // namespace plovik
