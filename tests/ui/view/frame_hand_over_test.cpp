#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/compositing/Combine.h"
#include "model/ImageFileType.h"
#include "model/images/ImageExport.h"
#include "platform/MainThread.h"
#include "platform/RowTeam.h"
#include "support/CompositeFixture.h"
#include "support/PumpEvents.h"
#include "support/RecordingAlerts.h"
#include "support/RowsHost.h"
#include "support/TestImages.h"
#include "ui/view/FrameHandOver.h"
#include "ui/view/MainViewController.h"
#include "ui/view/MainWindowHost.h"
#include "workflows/print/GlobalPrintInfo.h"
#include "workflows/print/PrintFixtures.h"
#include "workflows/print/TemplatePrint.h"

namespace plovik::test {
namespace {

// A full picture and matte of one grey level each.
ViewFrame fullFrame(int w, int h, int grey) {
  ViewFrame frame;
  frame.full = PixelBuffer::create(w, h);
  frame.background = PixelBuffer::create(w, h);
  fillBuffer(*frame.full, grey, grey, grey);
  fillBuffer(*frame.background, grey + 10, grey + 10, grey + 10);
  frame.output = {w, h, 1, 1, w};
  return frame;
}

// The first byte of row y of the composite (of the matte) as the view shows it: the pass's rows over
// the picture of before; 0 where it shows none.
int shownComposite(const ViewFrame& frame, int y) {
  const PixelBuffer* picture = frame.compositeAt(y);
  return picture != nullptr && y < picture->height() ? picture->row(y)[0] : 0;
}

int shownMatte(const ViewFrame& frame, int y) {
  const PixelBuffer* matte = frame.matteAt(y);
  return matte != nullptr && y < matte->height() ? matte->row(y)[0] : 0;
}

ViewFrame previewFrame(int grey) {
  ViewFrame frame;
  frame.lowRes = true;
  frame.preview = PixelBuffer::create(2, 2);
  fillBuffer(*frame.preview, grey, grey, grey);
  return frame;
}

// A full pass's redraw shows the rows the pass wrote, taken from the layer buffers, over the picture
// shown before where it has the same size, and clear rows where none was.
struct WrittenRowsCase {
  const char* name;
  int rows;
  int shownHeight;      // 0: no picture shown before
  bool previewBetween;  // the pass's preview was handed over after that picture
  bool closedFirst;     // the rows loop ended before the main thread took the rows
  int expectedFromBuffers, expectedFromShown;
};

class WrittenRows : public ::testing::TestWithParam<WrittenRowsCase> {};

TEST_P(WrittenRows, ShowOnlyWrittenRowsOverThePictureShownBefore) {
  const WrittenRowsCase& c = GetParam();
  constexpr int w = 3, h = 150;
  auto si = compositeComposition(w, h, 2, 2);
  fillBuffer(*si->pCombinedBitmapInfo->pBitmapData, 10, 10, 10);
  fillBuffer(*si->pBackgroundBitmapInfo->pBitmapData, 20, 20, 20);
  FrameHandOver handOver;
  ViewFrame view;  // what the view shows: the frames take gives it
  const auto take = [&] {
    if (std::optional<ViewFrame> frame = handOver.take()) view = std::move(*frame);
  };
  if (c.shownHeight > 0) {
    handOver.put(fullFrame(w, c.shownHeight, 30));
    take();
  }
  if (c.previewBetween) {
    handOver.put(previewFrame(50));
    take();
  }

  handOver.openRows(*si);
  handOver.rowsWritten(c.rows);
  if (c.closedFirst) handOver.closeRows();
  take();
  handOver.closeRows();

  if (c.expectedFromBuffers + c.expectedFromShown == 0) {
    EXPECT_FALSE(view.full || view.partial());
    return;
  }
  EXPECT_FALSE(view.lowRes);
  if (c.previewBetween) EXPECT_EQ(view.preview->row(0)[0], 50);
  for (int y = 0; y < h; ++y) {
    const bool fromBuffers = y < c.expectedFromBuffers;
    const bool fromShown = !fromBuffers && y < c.expectedFromBuffers + c.expectedFromShown;
    ASSERT_EQ(shownComposite(view, y), fromBuffers ? 10 : fromShown ? 30 : 0) << c.name << " row " << y;
    ASSERT_EQ(shownMatte(view, y), fromBuffers ? 20 : fromShown ? 40 : 0) << c.name << " row " << y;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WrittenRows,
    ::testing::Values(WrittenRowsCase{"none written", 0, 150, false, false, 0, 150},
                      WrittenRowsCase{"some written", 100, 150, false, false, 100, 50},
                      WrittenRowsCase{"all written", 150, 150, false, false, 150, 0},
                      WrittenRowsCase{"past the end", 190, 150, false, false, 150, 0},
                      WrittenRowsCase{"shown of another size", 100, 149, false, false, 100, 0},
                      WrittenRowsCase{"nothing shown", 70, 0, false, false, 70, 0},
                      WrittenRowsCase{"a preview between", 100, 150, true, false, 100, 50},
                      WrittenRowsCase{"rows loop ended first", 100, 150, false, true, 0, 150},
                      WrittenRowsCase{"nothing shown, loop ended first", 100, 0, false, true, 0, 0}),
    [](const auto& info) {
      std::string name = info.param.name;
      for (char& ch : name)
        if (ch == ' ' || ch == ',') ch = '_';
      return name;
    });

// Every pass's rows go into one picture kept from pass to pass (none is made per pass or per redraw),
// shown over the picture of before, which is neither copied nor written: it stays whole, as a mail or
// a print may be taking it.
TEST(FrameHandOver, RowsGoIntoOnePicturePerPassAndThePictureBeforeStaysWhole) {
  constexpr int w = 4, h = 100;
  auto si = compositeComposition(w, h, 2, 2);
  FrameHandOver handOver;
  ASSERT_TRUE(handOver.put(fullFrame(w, h, 30)));
  const std::optional<ViewFrame> shown = handOver.take();
  ASSERT_TRUE(shown && shown->full && !shown->partial());
  const PixelBufferPtr whole = shown->full;

  const PixelBuffer* target = nullptr;
  for (int pass = 1; pass <= 3; ++pass) {
    fillBuffer(*si->pCombinedBitmapInfo->pBitmapData, pass, pass, pass);
    handOver.openRows(*si);
    for (int rows = 10; rows <= 40; rows += 10) {
      handOver.rowsWritten(rows);
      const std::optional<ViewFrame> frame = handOver.take();
      ASSERT_TRUE(frame && frame->partial());
      if (target == nullptr) target = frame->passComposite.get();
      EXPECT_EQ(frame->passComposite.get(), target);
      EXPECT_EQ(frame->full, whole);
      EXPECT_EQ(shownComposite(*frame, rows - 1), pass);
      EXPECT_EQ(shownComposite(*frame, rows), 30);
    }
    handOver.closeRows();
  }
  for (int y = 0; y < h; ++y) ASSERT_EQ(whole->row(y)[0], 30) << y;
}

// A whole picture still waiting when the next pass's rows come is taken with them: it is shown under
// the rows and stays, whole, the picture a mail or a print takes.
TEST(FrameHandOver, AWholePictureTakenWithTheNextPassRowsIsTheOneSentMeanwhile) {
  constexpr int w = 4, h = 100;
  auto si = compositeComposition(w, h, 2, 2);
  fillBuffer(*si->pCombinedBitmapInfo->pBitmapData, 1, 1, 1);
  FrameHandOver handOver;
  ViewFrame whole = fullFrame(w, h, 30);
  const PixelBufferPtr picture = whole.full;
  handOver.put(std::move(whole));
  handOver.openRows(*si);
  handOver.rowsWritten(10);
  const std::optional<ViewFrame> frame = handOver.take();
  handOver.closeRows();
  ASSERT_TRUE(frame);
  EXPECT_TRUE(frame->partial());
  EXPECT_EQ(shownComposite(*frame, 9), 1);
  EXPECT_EQ(shownComposite(*frame, 10), 30);
  EXPECT_EQ(frame->whole, picture);
  for (int y = 0; y < h; ++y) ASSERT_EQ(picture->row(y)[0], 30) << y;
}

// A steady run of passes, each ending with its finished picture as the worker hands it over: the main
// thread makes the buffers the rows go into once, copies each written row once and nothing of the
// picture of before, and holds nothing between two rows, so that the end of a pass's rows loop, come
// while it copies, does not wait for the copy.
TEST(FrameHandOver, ASteadyRunOfPassesMakesNoBufferAndItsRowsLoopNeverWaitsForTheCopy) {
  constexpr int w = 4, h = 60, passes = 4, endedAt = 45;
  auto si = compositeComposition(w, h, 2, 2);
  FrameHandOver handOver;
  handOver.put(fullFrame(w, h, 30));
  std::optional<ViewFrame> frame = handOver.take();
  ASSERT_TRUE(frame && frame->full);
  PixelBufferPtr before = frame->full;

  int rowsCopied = 0;
  std::thread renderer;
  handOver.setRowCopiedHook([&] {
    if (++rowsCopied != endedAt) return;
    // The rows loop ends on the rendering thread: returned, or waiting for this thread.
    std::atomic<bool> closed{false};
    renderer = std::thread([&] {
      handOver.closeRows();
      closed = true;
    });
    while (!closed && handOver.costs().closeWaits == 0) std::this_thread::yield();
  });
  for (int pass = 1; pass <= passes; ++pass) {
    SCOPED_TRACE(pass);
    const int greyBefore = before->row(0)[0];
    fillBuffer(*si->pCombinedBitmapInfo->pBitmapData, pass, pass, pass);
    rowsCopied = 0;
    handOver.openRows(*si);
    handOver.rowsWritten(20);
    frame = handOver.take();
    ASSERT_TRUE(frame && frame->partial());
    EXPECT_EQ(frame->full, before);
    EXPECT_EQ(shownComposite(*frame, 19), pass);
    EXPECT_EQ(shownComposite(*frame, 20), greyBefore);

    handOver.rowsWritten(h);
    frame = handOver.take();
    ASSERT_TRUE(renderer.joinable());
    renderer.join();
    ASSERT_TRUE(frame && frame->partial());
    EXPECT_EQ(frame->full, before);
    // The rows not copied when the loop ended stay as they were.
    EXPECT_EQ(frame->passRows, endedAt);
    EXPECT_EQ(shownComposite(*frame, endedAt - 1), pass);
    EXPECT_EQ(shownComposite(*frame, endedAt), greyBefore);

    handOver.put(fullFrame(w, h, 30 + pass));
    frame = handOver.take();
    ASSERT_TRUE(frame && frame->full && !frame->partial());
    before = frame->full;
  }
  const FrameHandOver::Costs costs = handOver.costs();
  EXPECT_EQ(costs.freshBuffers, 2);  // the composite's and the matte's, for the first pass
  EXPECT_EQ(costs.rowsCopied, passes * endedAt);
  EXPECT_EQ(costs.closeWaits, 0);
}

// However many frames and rows arrive before the main thread comes, one block is posted, one frame
// waits (the newest, its full picture kept under a preview that followed it) and the frames it
// replaced are freed.
TEST(FrameHandOver, AtMostOneFrameWaitsForTheMainThread) {
  constexpr int w = 4, h = 50;
  auto si = compositeComposition(w, h, 2, 2);
  FrameHandOver handOver;
  std::vector<std::weak_ptr<PixelBuffer>> handed;
  int posts = 0;
  std::thread renderer([&] {
    for (int i = 0; i < 20; ++i) {
      ViewFrame frame = fullFrame(w, h, i);
      handed.push_back(frame.full);
      posts += handOver.put(std::move(frame)) ? 1 : 0;
    }
    posts += handOver.put(previewFrame(99)) ? 1 : 0;
    handOver.openRows(*si);
    for (int rows = 0; rows <= 30; ++rows) posts += handOver.rowsWritten(rows) ? 1 : 0;
  });
  renderer.join();

  EXPECT_EQ(posts, 1);
  for (std::size_t i = 0; i + 1 < handed.size(); ++i) EXPECT_TRUE(handed[i].expired()) << i;
  const std::optional<ViewFrame> frame = handOver.take();
  ASSERT_TRUE(frame && frame->full && frame->preview);
  EXPECT_EQ(shownComposite(*frame, 29), 0);   // written by the pass
  EXPECT_EQ(shownComposite(*frame, 30), 19);  // the newest picture
  // which itself stays whole
  const PixelBufferPtr newest = handed.back().lock();
  ASSERT_TRUE(newest);
  EXPECT_EQ(newest->row(29)[0], 19);
  EXPECT_EQ(frame->preview->row(0)[0], 99);
  EXPECT_FALSE(handOver.take());
  EXPECT_TRUE(handOver.put(previewFrame(1)));
  handOver.closeRows();
}

// A host that hands each redraw of a full pass's rows to the application's host and waits until the
// main thread has run what it posted, so that the view can be looked at with exactly those rows
// written. Nothing else is asked of it.
class WaitingHost : public RowsHost {
 public:
  WaitingHost(MainWindowHost& inner, std::function<void(int)> onMainThread)
      : RowsHost(inner), onMainThread_(std::move(onMainThread)) {}
  void redrawWrittenRows(int rows) override {
    inner_.redrawWrittenRows(rows);
    postToMainAndWait([&] { onMainThread_(rows); });
  }

 private:
  std::function<void(int)> onMainThread_;
};

std::vector<std::uint8_t> bytes(const PixelBuffer& b) { return {b.data(), b.data() + b.byteCount()}; }

// The bytes of the composite (of the matte) the view shows, row by row from where it shows each.
std::vector<std::uint8_t> shownBytes(const ViewFrame& frame, bool matte) {
  std::vector<std::uint8_t> shown;
  for (int y = 0; y < frame.output.pixelHeight; ++y) {
    const PixelBuffer* picture = matte ? frame.matteAt(y) : frame.compositeAt(y);
    if (picture == nullptr || y >= picture->height()) return shown;
    shown.insert(shown.end(), picture->row(y), picture->row(y) + picture->stride());
  }
  return shown;
}

// The real compositor on every row thread, the application's host and window: each redraw the view
// shows has the rows the pass had written when it was asked, and below them the picture of before,
// which itself stays whole for a mail or a print.
TEST(FrameHandOver, TheViewShowsTheRowsACompositeHasWrittenOverThePictureBefore) {
  constexpr int w = 160, h = 640;
  auto si = compositeComposition(w, h, w / 4, h / 4);
  const testimages::Portrait p = testimages::portrait(w, h, 5);
  fillBuffer(*si->pForegroundBitmapInfo->pBitmapData, p.image);
  fillBuffer(*si->pBackgroundBitmapInfo->pBitmapData, testimages::scene(w, h, 5));
  setBackdropFromMask(*si, p.image, p.mask);
  std::memset(si->pCombinedBitmapInfo->pBitmapData->data(), 7,
              si->pCombinedBitmapInfo->pBitmapData->byteCount());
  const std::vector<std::uint8_t> compositeBefore = bytes(*si->pCombinedBitmapInfo->pBitmapData);
  const std::vector<std::uint8_t> matteBefore = bytes(*si->pBackgroundBitmapInfo->pBitmapData);

  MainViewController window;
  ViewInput input;
  window.setSystemInfo(*si, input);
  MainWindowHost host(*si, window);
  struct Shown {
    int rows;
    std::vector<std::uint8_t> composite, matte;
  };
  std::vector<Shown> shown;  // on the main thread only
  WaitingHost waiting(host, [&](int rows) {
    const ViewFrame& frame = window.mainView()->frame();
    ASSERT_TRUE(!frame.lowRes && frame.compositeAt(0) && frame.matteAt(0));
    shown.push_back({rows, shownBytes(frame, false), shownBytes(frame, true)});
    // What a mail or a print takes meanwhile is the whole picture of before, never these rows.
    ASSERT_TRUE(si->pShownComposite);
    EXPECT_TRUE(bytes(*si->pShownComposite) == compositeBefore) << rows;
  });

  std::atomic<bool> done{false};
  bool finished = false;
  std::thread renderer([&] {
    PassContext context{*si, &waiting};
    si->bShowLowRes = false;
    waiting.redraw();  // the picture of before
    CombineOptions options;
    options.threads = std::max(4, processorCount());
    finished = Combine(context, Resolution::Full, options);
    done = true;
  });
  EXPECT_TRUE(pumpUntil([&] { return done.load(); }));
  renderer.join();
  ASSERT_TRUE(finished);

  const std::vector<std::uint8_t> composite = bytes(*si->pCombinedBitmapInfo->pBitmapData);
  const std::vector<std::uint8_t> matte = bytes(*si->pBackgroundBitmapInfo->pBitmapData);
  ASSERT_NE(composite, compositeBefore);
  ASSERT_EQ(shown.size(), 10u);
  const std::size_t stride = std::size_t(w) * 4;
  for (const Shown& s : shown) {
    ASSERT_EQ(s.composite.size(), composite.size()) << s.rows;
    ASSERT_EQ(s.matte.size(), matte.size()) << s.rows;
    const std::size_t top = stride * std::size_t(s.rows);
    EXPECT_TRUE(std::equal(composite.begin(), composite.begin() + top, s.composite.begin())) << s.rows;
    EXPECT_TRUE(std::equal(compositeBefore.begin() + top, compositeBefore.end(), s.composite.begin() + top))
        << s.rows;
    EXPECT_TRUE(std::equal(matte.begin(), matte.begin() + top, s.matte.begin())) << s.rows;
    EXPECT_TRUE(std::equal(matteBefore.begin() + top, matteBefore.end(), s.matte.begin() + top)) << s.rows;
  }
  EXPECT_EQ(shown.back().rows, h);
}

// Many redraws asked before the main thread comes: the view then shows the newest (that one block is
// posted is the hand-over's own test above).
TEST(FrameHandOver, TheApplicationsHostPostsOneBlockForManyRedraws) {
  constexpr int w = 40, h = 30;
  auto si = compositeComposition(w, h, 4, 3);
  MainViewController window;
  MainWindowHost host(*si, window);
  std::thread renderer([&] {
    si->bShowLowRes = false;
    for (int i = 1; i <= 20; ++i) {
      fillBuffer(*si->pCombinedBitmapInfo->pBitmapData, i, i, i);
      host.redraw();
    }
    host.writtenRowsStarted();
    fillBuffer(*si->pCombinedBitmapInfo->pBitmapData, 21, 21, 21);
    for (int rows = 0; rows <= 10; ++rows) host.redrawWrittenRows(rows);
    host.writtenRowsEnded();
  });
  renderer.join();

  EXPECT_TRUE(pumpUntil([&] { return window.mainView()->frame().full != nullptr; }));
  const ViewFrame& frame = window.mainView()->frame();
  ASSERT_TRUE(frame.full);
  // The rows loop ended before the main thread came: the newest whole picture, none of its rows.
  EXPECT_EQ(frame.full->row(0)[0], 20);
  EXPECT_EQ(frame.full->row(h - 1)[0], 20);
}

// The file a mail attaches, or empty.
std::string fileBytes(const std::string& path) {
  QFile file(QString::fromStdString(path));
  return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

// A finished picture that the next pass's preview replaced in the slot before the main thread came is
// shown only under that preview, yet it is the one a mail and a print take, the first picture too.
TEST(FrameHandOver, AFinishedPictureAPreviewReplacedInTheSlotIsWhatAMailAndAPrintTake) {
  constexpr int w = 40, h = 50;
  auto si = compositeComposition(w, h, 4, 5);
  si->iPrinterPageCount = 1;
  si->oPrinterPages[0] = page("Slot", 100, 125, {slot(0, 0, 100, 125)});
  globalPrintInfo().setPaper({612, 792});
  RecordingAlerts alerts;
  MainViewController window;
  ViewInput input;
  window.setSystemInfo(*si, input);
  MainWindowHost host(*si, window);
  const PixelBufferPtr finished = PixelBuffer::create(w, h);
  fillBuffer(*finished, 200, 120, 40);
  std::thread renderer([&] {
    fillBuffer(*si->pCombinedBitmapInfo->pBitmapData, 200, 120, 40);
    si->bShowLowRes = false;
    host.redraw();
    // The next pass's preview; its full pass writes the combined layer again.
    fillBuffer(*si->pCombinedBitmapInfo->pBitmapDataLowRes, 9, 9, 9);
    si->bShowLowRes = true;
    host.redraw();
    fillBuffer(*si->pCombinedBitmapInfo->pBitmapData, 1, 1, 1);
  });
  renderer.join();
  EXPECT_TRUE(pumpUntil([&] { return window.mainView()->frame().preview != nullptr; }));
  ASSERT_TRUE(window.mainView()->frame().lowRes);

  QTemporaryDir folder;
  const std::string mailed = folder.filePath("mailed.jpg").toStdString();
  const std::string expected = folder.filePath("expected.jpg").toStdString();
  EXPECT_TRUE(writeShownComposite(*si, mailed, kImageFileJpeg));
  ASSERT_TRUE(writeImageFile(*finished, expected, kImageFileJpeg, si->iOutputImageDPI));
  EXPECT_TRUE(fileBytes(mailed) == fileBytes(expected)) << "the mail is not the finished picture";

  RecordingSink printed, expectedPrint;
  EXPECT_EQ(printComposite(*si, 0, printed, nullptr), PrintOutcome::Printed);
  EXPECT_TRUE(alerts.titles().empty());
  QImage canvas;
  ASSERT_EQ(
      printOnTemplate(canvas, si->oPrinterPages[0], std::as_const(*finished).image(), 1, {}, expectedPrint),
      PrintOutcome::Printed);
  ASSERT_EQ(printed.pages().size(), 1u);
  EXPECT_TRUE(printed.pages()[0].canvas == expectedPrint.pages()[0].canvas)
      << "the print is not the finished picture";
}

// A finished picture is captured into the one the view showed two passes before, once the view has
// let it go, not into fresh memory.
TEST(FrameHandOver, AFinishedPictureIsCapturedIntoOneTheViewLetGo) {
  constexpr int w = 40, h = 30;
  auto si = compositeComposition(w, h, 4, 3);
  MainViewController window;
  MainWindowHost host(*si, window);
  const auto onRenderer = [](const std::function<void()>& fn) {
    std::thread renderer(fn);
    renderer.join();
    QCoreApplication::processEvents();
  };
  std::vector<const PixelBuffer*> shown;
  for (int pass = 1; pass <= 4; ++pass) {
    onRenderer([&] {
      si->bShowLowRes = true;
      host.redraw();
    });
    onRenderer([&] {
      si->bShowLowRes = false;
      fillBuffer(*si->pCombinedBitmapInfo->pBitmapData, pass, pass, pass);
      host.redraw();
    });
    const ViewFrame& frame = window.mainView()->frame();
    ASSERT_TRUE(frame.full);
    EXPECT_EQ(frame.full->row(h - 1)[0], pass);
    shown.push_back(frame.full.get());
  }
  EXPECT_NE(shown[1], shown[0]);
  EXPECT_EQ(shown[2], shown[0]);
  EXPECT_EQ(shown[3], shown[1]);
}

}  // namespace
}  // namespace plovik::test
