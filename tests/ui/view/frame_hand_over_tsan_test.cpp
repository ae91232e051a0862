// The real worker renders with the main window's host while the main thread takes its frames and asks
// for passes: the row threads report rows, the main thread copies them into the picture it keeps and
// gives pictures back to be captured into. Under ThreadSanitizer any value two of those threads touch
// without an order between them is reported and ends the program.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <chrono>
#include <cstring>

#include "engine/passes/EngineOperations.h"
#include "engine/passes/RenderPasses.h"
#include "engine/passes/Worker.h"
#include "support/CompositeFixture.h"
#include "support/PumpEvents.h"
#include "support/TestImages.h"
#include "ui/view/MainViewController.h"
#include "ui/view/MainWindowHost.h"

namespace plovik::test {
namespace {

bool idle(const SystemInfo& si) { return si.iCurrentThreadCount.load() > si.iNewThreadCount.load(); }

TEST(FrameHandOverRace, TheViewTakesTheWorkersFramesWhilePassesRunAndStop) {
  constexpr int w = 240, h = 300;
  auto si = compositeComposition(w, h, w / 4, h / 4);
  const testimages::Portrait portrait = testimages::portrait(w, h, 3);
  setBackdropFromMask(*si, portrait.image, portrait.mask);
  si->pCombinedBitmapInfo->bHaveBaseGreen = true;
  fillBuffer(*si->pForegroundBitmapInfo->pBitmapData, portrait.image);
  fillBuffer(*si->pForegroundBitmapInfo->pBitmapDataLowRes, portrait.image);
  fillBuffer(*si->pBackgroundBitmapInfo->pBitmapData, testimages::scene(w, h, 3));
  fillBuffer(*si->pBackgroundBitmapInfo->pBitmapDataLowRes, testimages::scene(w, h, 3));

  MainViewController window;
  MainWindowHost host(*si, window);
  ViewInput view;
  EngineOperations operations;
  RenderPasses passes(operations);
  Worker worker(*si, view, passes, std::chrono::milliseconds(1));
  worker.attachHost(&host);
  worker.StartMainThread();

  // Requests at every moment of a pass: most stop the one running, a few let one end.
  for (int i = 0; i < 40; ++i) {
    si->StartUpdate();
    QCoreApplication::processEvents(QEventLoop::AllEvents, i % 8 == 0 ? 50 : 1);
  }
  ASSERT_TRUE(pumpUntil([&] { return idle(*si); }));
  // The worker is idle: the composite holds still, and the view ends with the finished picture.
  const PixelBuffer& composite = *si->pCombinedBitmapInfo->pBitmapData;
  ASSERT_TRUE(pumpUntil([&] {
    const ViewFrame& frame = window.mainView()->frame();
    return frame.full && !frame.lowRes && std::memcmp(frame.full->data(), composite.data(), composite.byteCount()) == 0;
  }));
  worker.stop();
}

}  // namespace
}  // namespace plovik::test
