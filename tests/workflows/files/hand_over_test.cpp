/*
 * Follows lists of files from a sender to the receiver that a program attaches to its
 * HandOverInbox. The inbox stores what arrives before a receiver exists and passes later arrivals
 * straight on. HandOverServer feeds the same inbox from a local socket, and sendToRunningInstance
 * is the client end of that socket. The tests put sockets and sample files below the fixture's
 * temporary root, so they never meet a socket of a real running instance.
 */
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QImage>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "support/Files.h"
#include "support/FixtureFiles.h"
#include "support/TempHome.h"
#include "workflows/files/HandOverInbox.h"
#include "workflows/files/HandOverServer.h"

namespace plovik {
namespace {

namespace fs = std::filesystem;

class HandOverTest : public test::TempHomeTest {
 protected:
  void SetUp() override {
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::green);
    ASSERT_TRUE(testimages::writeImageFile(image, QString::fromStdString(photo.string())));
    test::writeFileBytes(notes, "text");
    fs::create_directories(folderLikeAPhoto);
  }

  // The paths derive from temp_, a base class member, which is therefore constructed before them.
  // Nothing creates missing.jpg, so it stands for a path without a file behind it.
  const fs::path photo = temp_.root() / "IMG_5.jpg";
  const fs::path notes = temp_.root() / "notes.txt";
  const fs::path folderLikeAPhoto = temp_.root() / "album.jpg";
  const fs::path missing = temp_.root() / "missing.jpg";
};

TEST_F(HandOverTest, HandOversArrivingBeforeTheWindowAreKeptUntilItExists) {
  HandOverInbox inbox;
  const HandOver first{{photo.string()}, false};
  const HandOver second{{missing.string(), notes.string()}, true};
  inbox.handOver(first);
  // An empty hand-over is dropped: only first and second are delivered below.
  inbox.handOver({});
  inbox.handOver(second);
  std::vector<HandOver> delivered;

  // Attaching delivers the backlog in order of arrival and before attach returns, as the check
  // follows without any event loop. The missing path in second is passed on unfiltered.
  inbox.attach([&](const HandOver& handOver) { delivered.push_back(handOver); });
  EXPECT_EQ(delivered, (std::vector<HandOver>{first, second}));

  inbox.handOver(first);
  EXPECT_EQ(delivered.size(), 3u);
}

TEST_F(HandOverTest, ASecondInstanceHandsItsFilesAndTheEditInPlaceRequestOverTheSocket) {
  const std::string socket = (temp_.root() / "handover").string();
  HandOverInbox inbox;
  std::vector<HandOver> delivered;
  inbox.attach([&](const HandOver& handOver) { delivered.push_back(handOver); });
  HandOverServer server(inbox, socket);
  ASSERT_TRUE(server.listen());
  // Masking with the group and other bits leaves just those, so the check fails if anyone but the
  // owner gets access.
  EXPECT_EQ(fs::status(socket).permissions() & (fs::perms::group_all | fs::perms::others_all),
            fs::perms::none);

  const std::vector<HandOver> sent = {
      {{photo.string(), missing.string()}, false}, {{photo.string()}, true}, {{"--edit-in-place"}, false}};
  for (const HandOver& handOver : sent) ASSERT_TRUE(sendToRunningInstance(handOver, socket));
  // Delivery needs this thread's event loop, so it is pumped until all three hand-overs are in.
  // The 30 second limit turns a lost one into a failed comparison instead of a hang.
  const QDeadlineTimer deadline(30000);
  while (delivered.size() < sent.size() && !deadline.hasExpired())
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);

  // Paths travel absolute, so a file named like the flag is a file, never the flag.
  const std::string flagNamedFile = fs::current_path() / "--edit-in-place";
  EXPECT_EQ(delivered, (std::vector<HandOver>{sent[0], sent[1], {{flagNamedFile}, false}}));
}

TEST_F(HandOverTest, NoInstanceTakesTheFilesWhenNoneListens) {
  EXPECT_FALSE(sendToRunningInstance({{photo.string()}}, (temp_.root() / "nobody").string()));
}

TEST_F(HandOverTest, ASocketLeftByAnEndedInstanceIsReplacedButALiveOneIsNot) {
  const std::string socket = (temp_.root() / "handover").string();
  // What a crashed instance leaves: a bound socket file nobody listens on.
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // Strictly less, because strcpy also writes the terminating null byte into sun_path.
  ASSERT_LT(socket.size(), sizeof(address.sun_path));
  std::strcpy(address.sun_path, socket.c_str());
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
  ::close(fd);
  // Closing the descriptor does not remove the bound file, which is the leftover that the first
  // server must replace.
  ASSERT_TRUE(fs::is_socket(socket));

  HandOverInbox inbox;
  HandOverServer first(inbox, socket);
  EXPECT_TRUE(first.listen());
  HandOverServer second(inbox, socket);
  // Refusing is not enough: the second server must also leave the first one's socket file in
  // place, which the send below proves.
  EXPECT_FALSE(second.listen());
  EXPECT_TRUE(sendToRunningInstance({{photo.string()}}, socket)) << "the first instance still listens";
}

}  // namespace
}  // namespace plovik
