/*
 * Runs the worker with the real passes over recorded operations and checks the order of the logged
 * events. Each test takes the start-up stretch from the log first; the later ones then raise a
 * request and match the next stretch against a whole expected list, so an extra, lacking or
 * misplaced stage makes them fail.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <atomic>
#include <memory>

#include "engine/RecordingOperations.h"
#include "engine/passes/RenderPasses.h"
#include "support/TempHome.h"

namespace plovik::test {
namespace {

// The worker running the real passes over recording stages, over a composition of its own.
struct OwnComposition {
  std::unique_ptr<SystemInfo> composition = std::make_unique<SystemInfo>();
};
// Bases are built in order, so the composition exists before the worker base takes a reference to
// it, and it is destroyed after that base.
struct PassWorker : OwnComposition, RecordingPassWorker {
  PassWorker() : RecordingPassWorker(*composition) {}
};

const Events kPreview = {"combine:preview", "labels:combined:preview:Foreground",
                         "labels:combined:preview:Foreground Layer", "labels:combined:preview:Frame Layer"};
const Events kFull = {"previewOverFull",
                      "combine:full",
                      "edges",
                      "labels:combined:full:Foreground",
                      "labels:combined:full:Foreground Layer",
                      "labels:combined:full:Frame Layer"};

// An undisturbed pass redraws twice: after the preview, before the full-resolution work begins,
// and after end:Save, when the composite is done.
Events onePass() {
  Events pass = {"start:Save"};
  pass.insert(pass.end(), kPreview.begin(), kPreview.end());
  pass.push_back("redraw");
  pass.insert(pass.end(), kFull.begin(), kFull.end());
  pass.insert(pass.end(), {"end:Save", "redraw"});
  return pass;
}

TEST(WorkerPasses, StartUpEstimatesTheBackdropFromTheDecodedForegroundThenFromItsPreview) {
  TempHome home;
  const std::string photo = (home.root() / "subject.png").string();
  QImage green(8, 8, QImage::Format_RGB32);
  green.fill(QColor(40, 160, 60));
  ASSERT_TRUE(green.save(QString::fromStdString(photo)));
  PassWorker w;
  w.composition->pForegroundBitmapInfo->setSourceImageFullPath(photo);
  w.worker.StartMainThread();
  const Events startUp = w.nextStretch();
  const auto decoded = std::find(startUp.begin(), startUp.end(), "baseGreen:2");
  const auto preview = std::find(startUp.begin(), startUp.end(), "baseGreen:0");
  ASSERT_NE(decoded, startUp.end());
  ASSERT_NE(preview, startUp.end());
  // Both iterators point into the same vector, so the smaller one is the earlier event.
  EXPECT_LT(decoded, preview);
  EXPECT_EQ(count(startUp, "baseGreen:2"), 1u);
  // The background was placed, so the full pass adds its labels before keying.
  EXPECT_EQ(count(startUp, "labels:bg:full:Background"), 1u);
}

TEST(WorkerPasses, AForegroundThatCannotBeDecodedIsNotEstimatedFrom) {
  PassWorker w;
  w.composition->pForegroundBitmapInfo->setSourceImageFullPath("/nonexistent/subject.jpg");
  w.worker.StartMainThread();
  const Events startUp = w.nextStretch();
  EXPECT_EQ(count(startUp, "baseGreen:2"), 0u);
  // A failed decode does not hold up start-up: the estimate from the preview is still made.
  EXPECT_EQ(count(startUp, "baseGreen:0"), 1u);
}

TEST(WorkerPasses, TheHostGetsThePreviewAtOnceAndTheFinishedComposite) {
  PassWorker w;
  w.worker.StartMainThread();
  w.nextStretch();
  w.composition->StartUpdate();
  EXPECT_EQ(w.nextStretch(), onePass());
}

TEST(WorkerPasses, RequestsDuringTheCompositeStopItAndOneNewPassFollows) {
  PassWorker w;
  w.worker.StartMainThread();
  w.nextStretch();
  std::atomic<bool> once{true};
  w.operations.onStage = [&](const std::string& stage, PassContext& context) {
    // The exchange lets the hook fire in the first composite only; otherwise each repeated pass
    // would be stopped again and the stretch would not end.
    if (stage == "combine:full" && once.exchange(false)) {
      for (int i = 0; i < 10; ++i) context.composition.StartUpdate();
    }
  };
  w.composition->StartUpdate();
  // The stopped pass leaves 8 events, up to combine:full with no edges and no end:Save. The repeat
  // adds its 14, so ten requests cost one extra pass and 22 events.
  Events expected = {"start:Save"};
  expected.insert(expected.end(), kPreview.begin(), kPreview.end());
  expected.insert(expected.end(), {"redraw", "previewOverFull", "combine:full"});
  const Events again = onePass();
  expected.insert(expected.end(), again.begin(), again.end());
  EXPECT_EQ(w.nextStretch(), expected);
}

}  // namespace
}  // namespace plovik::test
