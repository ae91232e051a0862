#pragma once
// Processed-file histories that stand but cannot be read, as a failing disk, another program or a
// planted name leaves them, and what tells that a file was moved to another name whole.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/Alerts.h"
#include "platform/GuardedRead.h"
#include "support/Files.h"
#include "support/PlantedFiles.h"
#include "workflows/folders/PropertyList.h"

namespace plovik::test {

struct DamagedHistory {
  const char* what;
  std::function<void(const std::filesystem::path&)> plant;
};

// Each case plants its history at the path it is given; privateFile is a file of the user's elsewhere.
inline std::vector<DamagedHistory> damagedHistories(const std::filesystem::path& privateFile) {
  const std::string whole = stringArrayPropertyList({"IMG_1.jpg", "IMG_2.jpg", "IMG_3.jpg"});
  return {
      {"garbage", [](const auto& path) { writeFileBytes(path, "\x01\x02 no list of names"); }},
      {"a history cut in half",
       [whole](const auto& path) { writeFileBytes(path, whole.substr(0, whole.size() / 2)); }},
      {"a named pipe", [](const auto& path) { plantPipe(path); }},
      {"a link to a private file",
       [privateFile](const auto& path) { std::filesystem::create_symlink(privateFile, path); }},
      {"a file over the reader's cap",
       [](const auto& path) {
         writeFileBytes(path, "");
         std::filesystem::resize_file(path, kGuardedReadDefaultCap + 1);
       }},
  };
}

// What stands at a name, as lstat sees it: a file moved to another name keeps all of it.
struct Standing {
  dev_t device;
  ino_t inode;
  mode_t mode;
  off_t size;
  bool operator==(const Standing&) const = default;
};

inline std::optional<Standing> standingAt(const std::filesystem::path& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return std::nullopt;
  return Standing{info.st_dev, info.st_ino, info.st_mode, info.st_size};
}

// The bytes of a regular file small enough to compare; what a link points to; nothing for the rest.
inline std::string contentAt(const std::filesystem::path& path) {
  if (std::filesystem::is_symlink(path)) return std::filesystem::read_symlink(path).string();
  if (!std::filesystem::is_regular_file(path) || std::filesystem::file_size(path) > kGuardedReadDefaultCap)
    return {};
  return readFileBytes(path);
}

// What was planted at a history's name, to be found whole under the name it is kept aside as.
struct Planted {
  std::optional<Standing> standing;
  std::string content;
};

inline Planted plantedAt(const std::filesystem::path& path) { return {standingAt(path), contentAt(path)}; }

// The history planted at history is gone from its name and stands whole as aside, and alert says so:
// it names both, and says each of says.
inline void expectKeptAsideAndNamed(const Planted& planted, const std::filesystem::path& history,
                                    const std::filesystem::path& aside, const AlertRequest& alert,
                                    const std::vector<std::string>& says) {
  ASSERT_TRUE(planted.standing.has_value());
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(history)));
  EXPECT_EQ(standingAt(aside), planted.standing);
  EXPECT_EQ(contentAt(aside), planted.content);
  std::vector<std::string> expected = says;
  expected.push_back(history.string());
  expected.push_back("It was kept as \"" + aside.string() + "\"");
  for (const std::string& part : expected) EXPECT_NE(alert.message.find(part), std::string::npos) << part;
}

}  // namespace plovik::test
