/*
 * Plants one kind of thing after another at a file name, reads it with readGuardedFile under a cap
 * of 16 bytes, and compares the status, the bytes and the message. Each case has a name of its
 * own, so nothing planted earlier can affect a later one. A read that waited on the pipe would
 * hang the test rather than fail it.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>

#include "platform/GuardedRead.h"
#include "support/Files.h"
#include "support/TempHome.h"

namespace fs = std::filesystem;

namespace plovik {
namespace {

using test::writeFileBytes;

struct GuardedReadTest : test::TempHomeTest {
  // The base class is constructed first, so temp_ is ready when these initialisers use it.
  fs::path folder = temp_.root() / "photos";
  fs::path secret = temp_.root() / "private" / "secret.txt";
  void SetUp() override {
    fs::create_directories(folder);
    writeFileBytes(secret, "private bytes");
  }
};

// Each thing that can stand at a record's name in a folder others write; a read never blocks, never
// follows a link and never takes more than the cap.
TEST_F(GuardedReadTest, OnlyARegularFileUnderTheCapIsReadAndNothingElseIsFollowedOrWaitedOn) {
  // The cap is inclusive: 16 bytes are read and 17 are refused, with no shortened content handed
  // back. An empty file counts as a successful read of no bytes, so callers must tell it from a
  // missing one by the status and not by the empty string.
  const struct {
    const char* what;
    std::function<void(const fs::path&)> plant;
    GuardedRead::Status status;
    std::string bytes;
  } cases[] = {
      {"a regular file", [](const fs::path& p) { writeFileBytes(p, "one\ntwo\n"); }, GuardedRead::Status::Read,
       "one\ntwo\n"},
      {"an empty file", [](const fs::path& p) { writeFileBytes(p, ""); }, GuardedRead::Status::Read, ""},
      {"a file of exactly the cap", [](const fs::path& p) { writeFileBytes(p, std::string(16, 'x')); },
       GuardedRead::Status::Read, std::string(16, 'x')},
      {"nothing", [](const fs::path&) {}, GuardedRead::Status::Missing, ""},
      {"a file one byte over the cap", [](const fs::path& p) { writeFileBytes(p, std::string(17, 'x')); },
       GuardedRead::Status::TooLarge, ""},
      {"a link to a private file", [&](const fs::path& p) { fs::create_symlink(secret, p); },
       GuardedRead::Status::NotRegularFile, ""},
      {"a link to /dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); },
       GuardedRead::Status::NotRegularFile, ""},
      {"a named pipe with no writer", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
       GuardedRead::Status::NotRegularFile, ""},
      {"a folder", [](const fs::path& p) { fs::create_directory(p); }, GuardedRead::Status::NotRegularFile, ""},
  };
  int number = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path path = folder / ("record" + std::to_string(number++));
    c.plant(path);
    const GuardedRead read = readGuardedFile(path.string(), 16);
    EXPECT_EQ(read.status, c.status);
    EXPECT_EQ(read.bytes, c.bytes);
    EXPECT_EQ(read.ok(), c.status == GuardedRead::Status::Read);
    // A failed read has to name the path in its message; after a successful one the message is
    // left unchecked.
    if (c.status != GuardedRead::Status::Read) EXPECT_NE(read.message.find(path.string()), std::string::npos);
  }
}

}  // namespace
}  // namespace plovik
