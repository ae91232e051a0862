/*
 * Exercises recordFailedDelivery, which appends one line of time, file name and cause, parted by
 * tabs, to a record in the event folder. It returns nothing when the line was written and a reason
 * when it was refused. The tests share a fixture with that folder and a private file outside it,
 * pass in a fixed time, and then read the record's bytes back. They cover what may already stand
 * at the record's name, characters that would break the line format, and a long run of appends.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDateTime>
#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "support/Files.h"
#include "support/TempHome.h"
#include "workflows/event/FailedDeliveries.h"

namespace fs = std::filesystem;

namespace plovik {
namespace {

using test::readFileBytes;
using test::writeFileBytes;

// The time is passed in, not taken from the clock, so the expected text can be written out:
// 2026-06-12 18:30:05.
const QDateTime kWhen(QDate(2026, 6, 12), QTime(18, 30, 5));

// The paths are built from temp_, which belongs to the base class and so exists first. record is
// built from folder and must stay declared after it.
struct FailedDeliveriesTest : test::TempHomeTest {
  fs::path folder = temp_.root() / "event";
  fs::path secret = temp_.root() / "private" / "secret.txt";
  fs::path record = folder / kFailedDeliveriesName;
  void SetUp() override {
    fs::create_directories(folder);
    writeFileBytes(secret, "private bytes");
    // Owner read and write only, so a change of mode made through a link shows up in the later
    // check.
    fs::permissions(secret, fs::perms::owner_read | fs::perms::owner_write);
  }
};

// getline drops the line break, and a final break adds no empty entry, so the size equals the
// number of recorded lines.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Whatever stands at the record's name: only a plain file of its own under the cap gets the line;
// nothing is followed, waited on or read.
TEST_F(FailedDeliveriesTest, OnlyAPlainFileOfItsOwnGetsTheLineAndNothingElseIsFollowedOrWaitedOn) {
  const std::string line = "2026-06-12 18:30:05\tguest01.jpg\tthe printer did not take it\n";
  const struct {
    const char* what;
    std::function<void(const fs::path&)> plant;
    bool recorded;
    std::string before;
  } cases[] = {
      {"nothing", [](const fs::path&) {}, true, ""},
      {"an earlier record", [](const fs::path& p) { writeFileBytes(p, "earlier\n"); }, true, "earlier\n"},
      {"a named pipe", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, false, ""},
      {"a link to /dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }, false, ""},
      {"a link to a private file", [&](const fs::path& p) { fs::create_symlink(secret, p); }, false, ""},
      {"a hard link to a private file", [&](const fs::path& p) { fs::create_hard_link(secret, p); }, false, ""},
      {"a folder", [](const fs::path& p) { fs::create_directory(p); }, false, ""},
      {"a record at its cap",
       [](const fs::path& p) { writeFileBytes(p, std::string(kFailedDeliveriesCap, 'x')); }, false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears what the previous case planted, a folder included; a link is removed itself, not its
    // target.
    fs::remove_all(record);
    c.plant(record);
    // A blocking open of the pipe, which has no reader, would hang here.
    const std::optional<std::string> refused =
        recordFailedDelivery(folder.string(), "guest01.jpg", "the printer did not take it", kWhen);
    EXPECT_EQ(!refused, c.recorded);
    if (refused) {
      EXPECT_FALSE(refused->empty());
    }
    if (c.recorded) {
      // The earlier bytes must still stand in front: "earlier\n" followed by the new line.
      EXPECT_EQ(readFileBytes(record), c.before + line);
      EXPECT_FALSE(fs::is_symlink(record));
    }
    EXPECT_EQ(readFileBytes(secret), "private bytes");
    EXPECT_EQ(fs::status(secret).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  }
  // The capped file comes last in the table and is still there, so its size shows that the refused
  // line added nothing. A new case belongs before it.
  EXPECT_EQ(fs::file_size(record), kFailedDeliveriesCap);
}

TEST_F(FailedDeliveriesTest, NamesAndCausesWithLineBreaksOrTabsMakeOneLineOfThreeFields) {
  // Each of \r, \n and \t becomes one blank, so "guest\r\n2026" turns into "guest", two blanks and
  // "2026". Only the two separating tabs are left.
  ASSERT_FALSE(recordFailedDelivery(folder.string(), "guest\r\n2026-01-01 00:00:00\tforged.jpg",
                                    "refused\r\n2026-01-01 00:00:00\tother.jpg\tsent", kWhen));
  const std::vector<std::string> lines = linesOf(readFileBytes(record));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "2026-06-12 18:30:05\tguest  2026-01-01 00:00:00 forged.jpg\trefused  2026-01-01 00:00:00 "
                      "other.jpg sent");
}

// Every control character a name may hold, also those a terminal or an editor takes for a line break
// or a command, becomes one blank; other characters, accented ones among them, stay.
TEST_F(FailedDeliveriesTest, EveryControlCharacterInANameBecomesABlank) {
  const struct {
    const char* what;
    std::string character;
  } cases[] = {
      {"NUL", std::string(1, '\0')},
      {"VT", "\v"},
      {"FF", "\f"},
      {"ESC", "\x1b"},
      {"DEL", "\x7f"},
      {"NEL (U+0085)", "\xc2\x85"},
      {"CSI (U+009B)", "\xc2\x9b"},
      {"U+2028", "\xe2\x80\xa8"},
      {"U+2029", "\xe2\x80\xa9"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(record);
    // U+0085 takes two bytes and U+2028 three, yet each must give a single blank, while the two
    // bytes of the accented letter stay.
    const std::string name = "J\xc3\xb6rg" + c.character + "[2J" + c.character + "x.jpg";
    ASSERT_FALSE(recordFailedDelivery(folder.string(), name, "server unreachable" + c.character, kWhen));
    EXPECT_EQ(readFileBytes(record), "2026-06-12 18:30:05\tJ\xc3\xb6rg [2J x.jpg\tserver unreachable \n");
  }
}

TEST_F(FailedDeliveriesTest, TwentyThousandFailuresAreTwentyThousandLinesInOrder) {
  constexpr int kFailures = 20000;
  for (int n = 0; n < kFailures; ++n)
    ASSERT_FALSE(
        recordFailedDelivery(folder.string(), "guest" + std::to_string(n) + ".jpg", "no answer", kWhen));
  const std::vector<std::string> lines = linesOf(readFileBytes(record));
  ASSERT_EQ(lines.size(), std::size_t(kFailures));
  // Spot checks at both ends and in the middle; together with the line count they would show a
  // lost or reordered line.
  for (int n : {0, 1, 9999, kFailures - 1})
    EXPECT_EQ(lines[std::size_t(n)], "2026-06-12 18:30:05\tguest" + std::to_string(n) + ".jpg\tno answer");
}

}  // namespace
}  // namespace plovik
