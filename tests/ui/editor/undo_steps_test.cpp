#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Paths.h"
#include "support/Files.h"
#include "support/RecordingAlerts.h"
#include "support/TempHome.h"
#include "ui/editor/EditorFixture.h"

namespace fs = std::filesystem;

namespace plovik::test {
namespace {

// Everything undo and redo restore: the composite's colours and the matte.
struct Composite {
  std::vector<std::uint8_t> combined, background;
  bool operator==(const Composite&) const = default;
};

// The real editor, open over a 40 x 30 composite of two halves, with the paint brush of radius 4.
class UndoStepsTest : public ::testing::Test {
 protected:
  void SetUp() override { start(false); }

  void start(bool transparency) {
    si = compositionWithBuffers(kWidth, kHeight, 4, 3);
    si->bOutputTransparency = transparency;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        const int a = x < kWidth / 2 ? 255 : 120;
        const std::uint8_t c = std::uint8_t((x * 7 + y * 3) % 100 * a / 255);
        std::uint8_t* p = si->pCombinedBitmapInfo->pBitmapData->row(y) + 4 * x;
        p[0] = c, p[1] = std::uint8_t(c / 2), p[2] = std::uint8_t(c / 3), p[3] = transparency ? a : 255;
        si->pBackgroundBitmapInfo->pBitmapData->row(y)[4 * x + 3] = std::uint8_t(a);
      }
    si->iCurrentThreadCount = si->iNewThreadCount.load() + 1;
    editor = std::make_unique<BrushEditor>(host);
    editor->InitEditor(*si, input);
    ASSERT_TRUE(editor->open());
    editor->selectSlot(2);
    editor->iRadius = 4;
  }

  Composite composite() const {
    const auto bytes = [](const PixelBuffer& b) {
      return std::vector<std::uint8_t>(b.data(), b.data() + b.byteCount());
    };
    return {bytes(*si->pCombinedBitmapInfo->pBitmapData), bytes(*si->pBackgroundBitmapInfo->pBitmapData)};
  }
  // A stroke from (x, y) to (x + 6, y), in view points.
  void stroke(int x, int y) {
    editor->mouseDownReplay(x, y);
    editor->mouseDrageReplay(x, y, x + 6, y);
    editor->mouseUpReplay();
  }
  // Three strokes, two of them undone; the composite after the first.
  Composite threeStrokesTwoUndone() {
    stroke(5, 5);
    const Composite afterFirst = composite();
    stroke(5, 15);
    stroke(5, 25);
    editor->undo();
    editor->undo();
    return afterFirst;
  }
  void expectButtons(bool undo, bool redo) {
    EXPECT_EQ(host.undoEnabled, undo);
    EXPECT_EQ(host.redoEnabled, redo);
  }

  static constexpr int kWidth = 40, kHeight = 30;
  TempHome home;
  std::unique_ptr<SystemInfo> si;
  ViewInput input;
  RecordingEditorHost host;
  std::unique_ptr<BrushEditor> editor;
};

TEST_F(UndoStepsTest, PaintUndoUndo) {
  const Composite before = composite();
  stroke(10, 10);
  EXPECT_NE(composite(), before);
  EXPECT_EQ(editor->iSaveSnapShot, 1);
  expectButtons(true, false);
  editor->undo();
  EXPECT_EQ(composite(), before);
  expectButtons(false, true);
  editor->undo();
  EXPECT_EQ(composite(), before);
  EXPECT_EQ(editor->iSaveSnapShot, 0);
  expectButtons(false, true);
}

TEST_F(UndoStepsTest, UndoRedoUndoRestoresTheExactBytes) {
  for (const bool transparency : {false, true}) {
    SCOPED_TRACE(transparency);
    start(transparency);
    const Composite before = composite();
    // Across both halves, so semi-transparent pixels are painted too.
    stroke(16, 14);
    const Composite after = composite();
    ASSERT_NE(after, before);
    editor->undo();
    EXPECT_EQ(composite(), before);
    editor->redo();
    EXPECT_EQ(composite(), after);
    expectButtons(true, false);
    editor->undo();
    EXPECT_EQ(composite(), before);
    // The snapshot keeps no strength between steps.
    for (const PLVPixel& p : editor->oSnapShot) ASSERT_EQ(p.stroke, 0);
  }
}

TEST_F(UndoStepsTest, ANewStrokeAfterUndosTakesTheNextNumberAndEndsRedo) {
  const Composite afterFirst = threeStrokesTwoUndone();
  EXPECT_EQ(composite(), afterFirst);
  stroke(25, 15);
  EXPECT_EQ(editor->iSaveSnapShot, 2);
  EXPECT_EQ(editor->iMaxSaveSnapShot, 2);
  expectButtons(true, false);
  const Composite now = composite();
  editor->redo();
  EXPECT_EQ(composite(), now);
  editor->undo();
  EXPECT_EQ(composite(), afterFirst);
}

TEST_F(UndoStepsTest, AStrokeOnProtectedPixelsOnlyAddsNoStep) {
  std::fill(editor->pMaskSelection.begin(), editor->pMaskSelection.end(), 0);
  const Composite before = composite();
  stroke(10, 10);
  EXPECT_EQ(composite(), before);
  EXPECT_EQ(editor->iSaveSnapShot, 0);
  expectButtons(false, false);
}

TEST_F(UndoStepsTest, UndoFilesLiveInAPrivateFolderOfTheTemporaryFolder) {
  const fs::path folder = editor->undoFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(fs::canonical(folder.parent_path()), fs::canonical(tempFilesDir()));
  EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all);
  stroke(10, 10);
  EXPECT_TRUE(fs::is_regular_file(folder / "Snapshot1.bin"));
  EXPECT_EQ(fs::file_size(folder / "Snapshot1.bin") % (4 + 5 * kWidth), 0u);
  editor->undo();
  EXPECT_TRUE(fs::is_regular_file(folder / "RestoreSnapshot1.bin"));
}

TEST_F(UndoStepsTest, AFolderInPlaceOfAnUndoFileLeavesNoStaleStepToRedo) {
  threeStrokesTwoUndone();
  const fs::path blocked = fs::path(editor->undoFolder()) / "Snapshot2.bin";
  fs::remove(blocked);
  fs::create_directory(blocked);
  RecordingAlerts alerts;
  ::testing::internal::CaptureStderr();
  stroke(25, 15);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Open of testout for writing failed\n");
  expectButtons(false, false);
  const Composite now = composite();
  editor->redo();
  EXPECT_EQ(composite(), now);
  editor->undo();
  EXPECT_EQ(composite(), now);
  EXPECT_EQ(editor->iSaveSnapShot, 0);
}

// A stroke whose undo file is refused (a second hard link to its name) cannot be undone, nor can any
// before it: the user is told once, Undo is off, and no Undo ever takes away half of what was painted.
TEST_F(UndoStepsTest, AnUnrecordedStrokeIsToldOnceAndUndoNeverRemovesAStrokeBeforeIt) {
  RecordingAlerts alerts;
  const fs::path outside = home.root() / "outside.bin";
  writeFileBytes(outside, "someone else's");
  const fs::path folder = editor->undoFolder();
  stroke(5, 5);
  fs::create_hard_link(outside, folder / "Snapshot2.bin");
  stroke(3, 6);
  const Composite both = composite();
  EXPECT_EQ(alerts.titles(), std::vector<std::string>{"Stroke Cannot Be Undone"});
  expectButtons(false, false);
  editor->undo();
  editor->undo();
  EXPECT_EQ(composite(), both);

  // Strokes recorded from then on are undone back to it.
  stroke(5, 25);
  expectButtons(true, false);
  editor->undo();
  EXPECT_EQ(composite(), both);

  fs::remove(folder / "Snapshot1.bin");
  fs::create_hard_link(outside, folder / "Snapshot1.bin");
  stroke(25, 5);
  expectButtons(false, false);
  EXPECT_EQ(alerts.titles().size(), 1u) << "told once";
  EXPECT_EQ(readFileBytes(outside), "someone else's");
}

TEST_F(UndoStepsTest, AnUnwritableFolderIsLoggedAtEveryStroke) {
  fs::remove_all(editor->undoFolder());
  RecordingAlerts alerts;
  ::testing::internal::CaptureStderr();
  stroke(10, 10);
  stroke(20, 10);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "Open of testout for writing failed\nOpen of testout for writing failed\n");
  EXPECT_EQ(alerts.titles(), std::vector<std::string>{"Stroke Cannot Be Undone"});
  EXPECT_EQ(editor->iSaveSnapShot, 0);
  expectButtons(false, false);
}

// Writes of this process end at limit bytes into a file while it lives, as on a full disk.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t limit) {
    ::getrlimit(RLIMIT_FSIZE, &old_);
    ignoring_ = ::signal(SIGXFSZ, SIG_IGN);
    const rlimit lower{limit, old_.rlim_max};
    ::setrlimit(RLIMIT_FSIZE, &lower);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    ::signal(SIGXFSZ, ignoring_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit old_{};
  sighandler_t ignoring_;
};

// Undone without its redo file, a stroke would be lost for good: while the redo file cannot be written
// whole (a folder at its name, a full disk) Undo changes nothing, the user is told once, and Undo and
// Redo work as before once it can.
TEST_F(UndoStepsTest, AnUndoWhoseRedoFileCannotBeWrittenKeepsTheStrokeAndIsToldOnce) {
  const struct {
    const char* refusal;
    std::function<std::shared_ptr<void>(const fs::path&)> block;
  } cases[] = {
      {"a folder at the redo file's name",
       [](const fs::path& redo) {
         fs::create_directory(redo);
         return std::shared_ptr<void>(nullptr, [redo](void*) { fs::remove(redo); });
       }},
      {"a full disk", [](const fs::path&) { return std::make_shared<FileSizeLimit>(4 + 5 * kWidth + 10); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.refusal);
    start(false);
    RecordingAlerts alerts;
    const Composite before = composite();
    stroke(10, 10);
    stroke(10, 20);
    const Composite painted = composite();
    const fs::path redo = fs::path(editor->undoFolder()) / "RestoreSnapshot2.bin";
    // Nothing is checked (or printed) while blocked: a test's output may go to a file too.
    Composite afterUndo, afterSecondUndo;
    {
      const std::shared_ptr<void> blocked = c.block(redo);
      editor->undo();
      afterUndo = composite();
      editor->undo();
      afterSecondUndo = composite();
    }
    EXPECT_EQ(afterUndo, painted);
    EXPECT_EQ(afterSecondUndo, painted);
    EXPECT_EQ(editor->iSaveSnapShot, 2);
    expectButtons(true, false);
    EXPECT_EQ(alerts.titles(), std::vector<std::string>{"Stroke Not Undone"});
    EXPECT_FALSE(fs::is_regular_file(redo));

    editor->undo();
    editor->undo();
    EXPECT_EQ(composite(), before);
    editor->redo();
    editor->redo();
    EXPECT_EQ(composite(), painted);
    expectButtons(true, false);
    EXPECT_EQ(alerts.titles().size(), 1u) << "told once";
  }
}

TEST_F(UndoStepsTest, UndoAndRedoJudgeAnActiveSelectionAgain) {
  struct CountingEditor : BrushEditor {
    using BrushEditor::BrushEditor;
    void SelectColorRange() override {
      ++selections;
      bSelected = true;
    }
    int selections = 0;
  };
  CountingEditor counting(host);
  counting.InitEditor(*si, input);
  ASSERT_TRUE(counting.open());
  counting.selectSlot(2);
  counting.mouseDownReplay(10, 10);
  counting.mouseUpReplay();
  EXPECT_EQ(counting.selections, 0);
  counting.bSelected = true;
  counting.mouseDownReplay(20, 10);
  counting.mouseUpReplay();
  counting.undo();
  counting.redo();
  EXPECT_EQ(counting.selections, 3);
}

}  // namespace
}  // namespace plovik::test
