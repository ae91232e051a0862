// The shot strip over real JPEG files in a temporary folder, drawn into a recording view.
#include <gtest/gtest.h>

#include <QImage>
#include <atomic>
#include <map>
#include <mutex>
#include <thread>

#include "engine/passes/IdleSteps.h"
#include "model/composition/SystemInfo.h"
#include "support/Files.h"
#include "support/PumpEvents.h"
#include "support/TempHome.h"
#include "workflows/event/TapeDeckFileSelector.h"

namespace fs = std::filesystem;

namespace plovik {
namespace {

// What the latest showSlot call left in one slot. The defaults describe a slot that was never
// drawn.
struct SlotDrawn {
  bool image = false;
  std::string caption;
  bool grey = false, on = false;
};

class RecordingView final : public TapeDeckView {
 public:
  // slot counts from 0 to 4 and is not range checked. A later call for the same slot overwrites
  // the earlier one, so drawn holds the strip as it looks now.
  void showSlot(int slot, const QImage& image, const std::string& caption, bool grey, bool on) override {
    drawn[static_cast<std::size_t>(slot)] = {!image.isNull(), caption, grey, on};
    ++draws;
  }
  std::vector<std::string> captions() const {
    std::vector<std::string> out;
    for (const SlotDrawn& s : drawn) out.push_back(s.caption);
    return out;
  }
  // Gives the first lit slot, or -1 when none is lit.
  int onSlot() const {
    for (int i = 0; i < 5; ++i)
      if (drawn[static_cast<std::size_t>(i)].on) return i;
    return -1;
  }
  std::array<SlotDrawn, 5> drawn{};
  // Counts single slots, not whole strips. Tests compare it before and after a rescan to prove
  // that nothing was redrawn.
  int draws = 0;
};

// The real decoder, counting its reads per file name.
struct CountingDecoder {
  // Both are held by shared pointer because the decoder is copied into the selector: each copy
  // then counts in the same map, and none depends on how long this struct lives.
  std::shared_ptr<std::mutex> mutex = std::make_shared<std::mutex>();
  std::shared_ptr<std::map<std::string, int>> reads = std::make_shared<std::map<std::string, int>>();
  ShotThumbnails::Decoder decoder() const {
    return [mutex = mutex, reads = reads](const std::string& path, QSize bound) {
      {
        // The lock covers the count only and is released before decoding, so parallel reads do not
        // wait for one another.
        std::lock_guard lock(*mutex);
        ++(*reads)[fs::path(path).filename().string()];
      }
      return decodeShotThumbnail(path, bound);
    };
  }
  int of(const std::string& name) const {
    std::lock_guard lock(*mutex);
    // find instead of [], so that asking about a file never read gives 0 without adding an entry.
    auto found = reads->find(name);
    return found == reads->end() ? 0 : found->second;
  }
};

// shade must lie in 0 to 255, as 255 - shade is used as a colour value too.
void writeJpeg(const fs::path& path, int shade = 128) {
  QImage image(64, 48, QImage::Format_RGB32);
  image.fill(QColor(shade, 255 - shade, 40));
  ASSERT_TRUE(image.save(QString::fromStdString(path.string()), "JPEG"));
}

// Four padded digits make the order of names the order of numbers: IMG_0002 comes before IMG_0010.
std::string photoName(int i) {
  char name[32];
  std::snprintf(name, sizeof name, "IMG_%04d.JPG", i);
  return name;
}

// Members are destroyed in reverse order, so the selector goes before the view it was given a
// pointer to.
class TapeDeckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    shots = home.root() / "shots";
    fs::create_directories(shots);
    selector = std::make_unique<TapeDeckFileSelector>(reads.decoder());
    selector->setView(&view);
  }
  void addPhotos(int from, int to) {
    // The remainder keeps the shade in range for high numbers: photo 26 would give 260 % 256 = 4.
    for (int i = from; i <= to; ++i) writeJpeg(shots / photoName(i), i * 10 % 256);
  }
  // Captions give the position in the strip's order and the total, so {3, 4} with 7 makes "3/7"
  // and "4/7". That equals the number in the file name only where the folder holds photos 1 to n.
  std::vector<std::string> captionsOf(std::initializer_list<int> photos, int count) const {
    std::vector<std::string> out;
    for (int p : photos) out.push_back(std::to_string(p) + "/" + std::to_string(count));
    return out;
  }

  test::TempHome home;
  fs::path shots;
  CountingDecoder reads;
  RecordingView view;
  std::unique_ptr<TapeDeckFileSelector> selector;
};

TEST_F(TapeDeckTest, LastThenBackFiveOverSevenPhotos) {
  addPhotos(1, 7);
  selector->updateFolder(shots.string());
  EXPECT_EQ(view.captions(), captionsOf({1, 2, 3, 4, 5}, 7));
  EXPECT_EQ(view.onSlot(), 0);
  EXPECT_EQ(selector->getSelectedImageName(), (shots / photoName(1)).string());

  // Button 5 goes to the last photo: cursor 6, with photos 3 to 7 in the five slots, so slot 4 is
  // lit.
  selector->tapeDeckButtonPushed(5);
  EXPECT_EQ(view.captions(), captionsOf({3, 4, 5, 6, 7}, 7));
  EXPECT_EQ(view.onSlot(), 4);
  EXPECT_EQ(selector->getSelectedImageName(), (shots / photoName(7)).string());
  for (const SlotDrawn& slot : view.drawn) EXPECT_TRUE(slot.image);

  // Button 2 goes back five: cursor 6 becomes 1, which is photo 2 in slot 1 once the strip starts
  // at photo 1 again.
  selector->tapeDeckButtonPushed(2);
  EXPECT_EQ(view.captions(), captionsOf({1, 2, 3, 4, 5}, 7));
  EXPECT_EQ(view.onSlot(), 1);
  EXPECT_EQ(selector->getSelectedImageName(), (shots / photoName(2)).string());
}

TEST_F(TapeDeckTest, NextTwelveTimesFromTheFirstOfTwelveScrollsByOneAndStops) {
  addPhotos(1, 12);
  selector->updateFolder(shots.string());
  // Photo 6 lies just outside the first five slots; the check at the end expects 0, so nothing is
  // decoded ahead of being shown.
  const int before = reads.of(photoName(6));
  // (cursor, base) after each press.
  const std::pair<int, int> expected[] = {{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 1},  {6, 2},
                                          {7, 3}, {8, 4}, {9, 5}, {10, 6}, {11, 7}, {11, 7}};
  // Up to cursor 4 the base stays 0. From then on it follows at cursor - 4, so cursor 5 gives base
  // 1 and slot 4 stays lit. The twelfth press finds the last photo selected and changes nothing.
  for (const auto& [cursor, base] : expected) {
    selector->tapeDeckButtonPushed(3);
    EXPECT_EQ(selector->iCursor, cursor);
    EXPECT_EQ(selector->iCursorBase, base);
    EXPECT_EQ(view.onSlot(), cursor - base);
  }
  EXPECT_EQ(view.captions(), captionsOf({8, 9, 10, 11, 12}, 12));
  // Each photo was read once on its way through the strip: a scroll by one decodes one file.
  for (int i = 1; i <= 12; ++i) EXPECT_EQ(reads.of(photoName(i)), 1) << photoName(i);
  EXPECT_EQ(before, 0);
}

TEST_F(TapeDeckTest, ANewShotWhileTheLastOfFiveIsSelectedComesIntoView) {
  addPhotos(1, 5);
  selector->updateFolder(shots.string());
  selector->tapeDeckButtonPushed(5);
  ASSERT_EQ(view.onSlot(), 4);
  addPhotos(6, 6);
  // The cursor stays at 4 while the base moves from 0 to 1, so photo 5 remains selected and is now
  // lit in slot 3.
  selector->updateImagesInFolder();
  EXPECT_EQ(view.captions(), captionsOf({2, 3, 4, 5, 6}, 6));
  EXPECT_EQ(view.onSlot(), 3);
  EXPECT_EQ(selector->getSelectedImageName(), (shots / photoName(5)).string());
}

TEST_F(TapeDeckTest, NewShotsArriveAfterThoseAlreadySeenWhateverTheirNames) {
  addPhotos(5, 6);
  selector->updateFolder(shots.string());
  // By name this photo would come first; it is appended instead, so the positions of photos
  // already listed do not shift.
  addPhotos(1, 1);
  selector->updateImagesInFolder();
  EXPECT_EQ(selector->oOrderedFiles, (std::vector<std::string>{photoName(5), photoName(6), photoName(1)}));
  fs::remove(shots / photoName(5));
  selector->updateImagesInFolder();
  EXPECT_EQ(selector->oOrderedFiles, (std::vector<std::string>{photoName(6), photoName(1)}));
  // Captions number positions, not names: photo 6 is now "1/2" and photo 1 is "2/2".
  EXPECT_EQ(view.captions(), (std::vector<std::string>{"1/2", "2/2", "", "", ""}));
}

TEST_F(TapeDeckTest, SearchFindsANameAnywhereInAnyCase) {
  writeJpeg(shots / "IMG_0007.JPG");
  writeJpeg(shots / "IMG_0120.JPG");
  writeJpeg(shots / "zz_0120.jpg");
  selector->updateFolder(shots.string());
  // Both IMG_0120.JPG and zz_0120.jpg contain the text, and the first in the strip's order wins.
  // The match is also selected and moved to the first slot, even though that leaves three slots
  // empty.
  EXPECT_EQ(selector->tapeDeckSearch("0120"), "IMG_0120.JPG");
  EXPECT_EQ(selector->getSelectedImageName(), (shots / "IMG_0120.JPG").string());
  EXPECT_EQ(view.captions(), (std::vector<std::string>{"2/3", "3/3", "", "", ""}));
  EXPECT_EQ(selector->tapeDeckSearch("Zz_"), "zz_0120.jpg");
  EXPECT_EQ(selector->tapeDeckSearch("nothing"), "File Not Found");

  fs::create_directories(home.root() / "empty");
  // Changing to an empty folder must drop the earlier selection as well, or the search and the
  // selected name would still refer to the old folder.
  selector->updateFolder((home.root() / "empty").string());
  EXPECT_EQ(selector->tapeDeckSearch("0120"), "File Not Found");
  EXPECT_EQ(selector->getSelectedImageName(), "");
}

TEST_F(TapeDeckTest, AMissingFolderGivesAnEmptyStripWithoutSelection) {
  selector->updateFolder((home.root() / "nowhere").string());
  EXPECT_EQ(selector->iNumberOfImages, 0);
  EXPECT_EQ(view.captions(), (std::vector<std::string>(5)));
  EXPECT_EQ(selector->getSelectedImageName(), "");
  // With no photo there is nothing to move to: each of the five buttons must leave the cursor at
  // -1, not at 0.
  for (int button = 1; button <= 5; ++button) selector->tapeDeckButtonPushed(button);
  EXPECT_EQ(selector->iCursor, -1);
  EXPECT_EQ(selector->getSelectedImageName(), "");
}

TEST_F(TapeDeckTest, ASwapThatKeepsTheCountIsNotNoticed) {
  addPhotos(1, 3);
  selector->updateFolder(shots.string());
  const int draws = view.draws;
  fs::remove(shots / photoName(2));
  addPhotos(9, 9);
  // One photo went and one came, so the folder still holds three. The rescan goes by the count and
  // leaves the list alone, with the removed photo 2 still in it.
  selector->updateImagesInFolder();
  EXPECT_EQ(view.draws, draws);
  EXPECT_EQ(selector->oOrderedFiles, (std::vector<std::string>{photoName(1), photoName(2), photoName(3)}));
  // Now four files stand against three listed. The rescan drops photo 2 and appends 9 and 10
  // behind those already known.
  addPhotos(10, 10);
  selector->updateImagesInFolder();
  EXPECT_EQ(selector->oOrderedFiles,
            (std::vector<std::string>{photoName(1), photoName(3), photoName(9), photoName(10)}));
}

TEST_F(TapeDeckTest, GreyCaptionsFollowTheShotsThatHaveAJob) {
  addPhotos(1, 7);
  const fs::path output = home.root() / "output";
  // A shot has a job when the output folder holds a .plv whose name starts with the photo's stem
  // and "_", here IMG_0001 and IMG_0006.
  test::writeFileBytes(output / "IMG_0001_5532.plv", "x");
  test::writeFileBytes(output / "IMG_0006_5533.plv", "x");
  // Neither a name without the "_" nor one of another case counts.
  test::writeFileBytes(output / "IMG_0002.plv", "x");
  test::writeFileBytes(output / "img_0003_1.plv", "x");
  // Set before the folder is read, so the first drawing already has the grey captions.
  selector->setOutputFolder(output.string());
  selector->updateFolder(shots.string());
  auto greys = [&] {
    std::vector<bool> out;
    for (const SlotDrawn& s : view.drawn) out.push_back(s.grey);
    return out;
  };
  EXPECT_EQ(greys(), (std::vector<bool>{true, false, false, false, false}));
  selector->tapeDeckButtonPushed(5);  // photos 3 to 7
  // The strip starts at photo 3, so photo 6 stands in slot 3.
  EXPECT_EQ(greys(), (std::vector<bool>{false, false, false, true, false}));
}

TEST_F(TapeDeckTest, ImageSelectedTakesOnlySlotsThatShowAPhoto) {
  addPhotos(1, 3);
  selector->updateFolder(shots.string());
  // Slots are numbered from 1 here, while the view counts from 0: 3 lights slot 2.
  selector->imageSelected(3);
  EXPECT_EQ(view.onSlot(), 2);
  // With three photos slot 4 is empty, and 0 is no slot at all; both calls must leave the
  // selection as it is.
  selector->imageSelected(4);
  selector->imageSelected(0);
  EXPECT_EQ(view.onSlot(), 2);
  EXPECT_EQ(selector->getSelectedImageName(), (shots / photoName(3)).string());
}

// Camera RAW files get no picture from a rescan, only from navigation; their slots then hold a path.
TEST_F(TapeDeckTest, OtherPhotoTypesShowOnlyWhenNavigatedTo) {
  writeJpeg(shots / "IMG_0001.JPG");
  // The raw file counts towards the seven and takes the second position, but its slot stays
  // without a caption after a rescan.
  test::writeFileBytes(shots / "IMG_0002.NEF", "not a raw file");
  addPhotos(3, 7);
  selector->updateFolder(shots.string());
  EXPECT_EQ(view.captions(), (std::vector<std::string>{"1/7", "", "3/7", "4/7", "5/7"}));
  selector->imageSelected(2);
  EXPECT_EQ(selector->getSelectedImageName(), "");  // nothing to use in that slot
  // Going to the last photo and back to the first makes navigation fill the second slot, which
  // then has a caption though no picture.
  selector->tapeDeckButtonPushed(5);
  selector->tapeDeckButtonPushed(1);
  EXPECT_EQ(view.captions(), captionsOf({1, 2, 3, 4, 5}, 7));
  EXPECT_FALSE(view.drawn[1].image);  // undecodable: no picture, tried once
  EXPECT_EQ(reads.of("IMG_0002.NEF"), 1);
}

// A JPEG that cannot be decoded keeps the strip as it was and is not read again until it changes.
TEST_F(TapeDeckTest, AnUnreadablePhotoIsReadOnceUntilItChanges) {
  addPhotos(1, 2);
  selector->updateFolder(shots.string());
  ASSERT_EQ(view.captions(), (std::vector<std::string>{"1/2", "2/2", "", "", ""}));
  const int draws = view.draws;

  // The file raises the folder's count to 3, so each of the ten rescans finds a difference. Only
  // remembering the failed read keeps them from decoding it again.
  test::writeFileBytes(shots / photoName(3), std::string(5000, '\x11'));
  for (int rescan = 0; rescan < 10; ++rescan) selector->updateImagesInFolder();
  EXPECT_EQ(reads.of(photoName(3)), 1);
  EXPECT_EQ(view.draws, draws);
  EXPECT_EQ(view.captions(), (std::vector<std::string>{"1/2", "2/2", "", "", ""}));
  EXPECT_EQ(selector->iCursorBase, 0);

  // Same name, new content: this must lift the remembered failure and cause exactly one more read.
  writeJpeg(shots / photoName(3));
  selector->updateImagesInFolder();
  EXPECT_EQ(reads.of(photoName(3)), 2);
  EXPECT_EQ(view.captions(), (std::vector<std::string>{"1/3", "2/3", "3/3", "", ""}));
  EXPECT_TRUE(view.drawn[2].image);
  // Photo 1 was shown throughout and still has one read, so the redraw reused its picture.
  EXPECT_EQ(reads.of(photoName(1)), 1);
}

}  // namespace
}  // namespace plovik

namespace plovik {
namespace {

// The worker's idle cycle rescans the foreground strip on the main thread, and only while the batch
// and event tab shows.
TEST(TapeDeckIdleStep, TheWorkerRescansThroughTheMainThreadWhileTheTabShows) {
  test::TempHome home;
  const fs::path shots = home.root() / "shots";
  fs::create_directories(shots);
  TapeDeckFileSelector selector;
  RecordingView view;
  selector.setView(&view);
  selector.updateFolder(shots.string());
  IdleSteps steps;
  selector.registerIdleStep(steps);
  SystemInfo composition;
  // Written after updateFolder, so only a rescan can bring the count from 0 to 1.
  writeJpeg(shots / "IMG_0001.JPG");

  // Runs one idle cycle on another thread while this one handles events. The rescan is carried out
  // on the main thread, so joining without pumping would leave both threads waiting.
  const auto runOnWorker = [&] {
    std::atomic<bool> done{false};
    std::thread worker([&] {
      steps.run(composition);
      done = true;
    });
    const bool finished = test::pumpUntil([&] { return done.load(); });
    // The worker writes to done by reference, so it has to end before done goes out of scope.
    worker.join();
    return finished;
  };
  composition.bEventModeShowing = false;
  ASSERT_TRUE(runOnWorker());
  EXPECT_EQ(selector.iNumberOfImages, 0);
  composition.bEventModeShowing = true;
  ASSERT_TRUE(runOnWorker());
  EXPECT_EQ(selector.iNumberOfImages, 1);
  EXPECT_EQ(view.captions()[0], "1/1");
}

// The application stops the worker from the main thread: a worker waiting there for a rescan must be
// let go first, or each would wait for the other.
TEST(TapeDeckIdleStep, ClosingLetsAWaitingWorkerGoWithoutTheMainThread) {
  test::TempHome home;
  TapeDeckFileSelector selector;
  selector.updateFolder(home.root().string());
  IdleSteps steps;
  selector.registerIdleStep(steps);
  SystemInfo composition;
  composition.bEventModeShowing = true;
  // No events are handled in this test, so the rescan can never be carried out. The worker may
  // reach its wait before or after closeIdleStep, and must return in both cases.
  std::thread worker([&] { steps.run(composition); });
  selector.closeIdleStep();
  worker.join();  // hangs, and the test times out, when the step still waits
  // Later cycles do not wait either.
  std::thread again([&] { steps.run(composition); });
  again.join();
}

}  // namespace
}  // namespace plovik
