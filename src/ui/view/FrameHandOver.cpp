#include "ui/view/FrameHandOver.h"

#include <algorithm>
#include <utility>

namespace plovik {

namespace {

// Rows the main thread copies at a time: small enough that the end of a pass's rows loop, which waits
// for the band being copied, is not held up.
constexpr int kBandRows = 64;

bool sameSize(const PixelBufferPtr& shown, const PixelBuffer& live) {
  return shown && shown->width() == live.width() && shown->height() == live.height();
}

// Where a pass's rows go: a copy of the picture shown before when it has live's size, otherwise a clear
// one, nothing of that size having been shown. The picture shown before itself stays whole: it may be
// the one a mail or a print is taking.
PixelBufferPtr rowsTarget(const PixelBufferPtr& shown, const PixelBuffer& live) {
  if (sameSize(shown, live)) return copyOf(shown);
  return PixelBuffer::create(live.width(), live.height());
}

}  // namespace

bool FrameHandOver::put(ViewFrame frame) {
  std::optional<ViewFrame> replaced;  // freed after the lock is given back
  {
    std::lock_guard lock(slotMutex_);
    if (waiting_) keepFullPicture(frame, *waiting_);
    replaced = std::exchange(waiting_, std::move(frame));
  }
  return !posted_.exchange(true);
}

ViewFrame FrameHandOver::takeSpare() {
  std::lock_guard lock(slotMutex_);
  return std::exchange(spare_, ViewFrame{});
}

void FrameHandOver::openRows(const SystemInfo& composition) {
  std::lock_guard lock(rowsMutex_);
  liveComposite_ = composition.pCombinedBitmapInfo->pBitmapData;
  liveMatte_ = composition.pBackgroundBitmapInfo->pBitmapData;
  liveOutput_ = captureOutputGeometry(composition);
  copied_ = 0;
  written_.store(0, std::memory_order_relaxed);
}

bool FrameHandOver::rowsWritten(int rows) {
  // Release: the rows this thread saw finished are seen by the main thread that reads the count.
  written_.store(rows, std::memory_order_release);
  return !posted_.exchange(true);
}

void FrameHandOver::closeRows() {
  std::lock_guard lock(rowsMutex_);
  liveComposite_.reset();
  liveMatte_.reset();
  written_.store(0, std::memory_order_relaxed);
}

std::optional<ViewFrame> FrameHandOver::take() {
  // Cleared first: a frame or rows arriving from now on post again.
  posted_.store(false);
  // The view let go of the retired picture when it was given the frame that replaced it; anyone else
  // who held it is on this thread too.
  const bool retiredFree = retired_.full && retired_.background && retired_.full.use_count() == 1 &&
                           retired_.background.use_count() == 1;
  std::optional<ViewFrame> waiting;
  ViewFrame unusedSpare;  // freed after the lock is given back
  {
    std::lock_guard lock(slotMutex_);
    waiting.swap(waiting_);
    if (retiredFree) unusedSpare = std::exchange(spare_, std::exchange(retired_, ViewFrame{}));
  }
  bool changed = false;
  if (waiting) {
    keepFullPicture(*waiting, shown_);
    if (waiting->full != shown_.full) {
      retired_.full = std::move(shown_.full);
      retired_.background = std::move(shown_.background);
    }
    // A whole picture taken together with the rows of the next pass is shown only under them, but is
    // still the newest one a mail or a print may take.
    if (!waiting->lowRes && waiting->full) whole_ = waiting->full;
    shown_ = std::move(*waiting);
    changed = true;
  }
  if (copyWrittenRows()) changed = true;
  if (!changed) return std::nullopt;
  ViewFrame frame = shown_;
  if (frame.partial) frame.whole = whole_;
  return frame;
}

bool FrameHandOver::copyWrittenRows() {
  bool copied = false;
  for (;;) {
    std::lock_guard lock(rowsMutex_);
    if (!liveComposite_ || !liveMatte_) return copied;
    const int rows = std::min(written_.load(std::memory_order_acquire), liveComposite_->height());
    if (rows <= copied_) return copied;
    if (copied_ == 0 || !sameSize(shown_.full, *liveComposite_) || !sameSize(shown_.background, *liveMatte_)) {
      PixelBufferPtr full = rowsTarget(shown_.full, *liveComposite_);
      PixelBufferPtr background = rowsTarget(shown_.background, *liveMatte_);
      if (!full || !background) return copied;
      retired_.full = std::exchange(shown_.full, std::move(full));
      retired_.background = std::exchange(shown_.background, std::move(background));
      copied_ = 0;
    }
    shown_.lowRes = false;
    shown_.partial = true;
    shown_.output = liveOutput_;
    const int last = std::min(rows, copied_ + kBandRows);
    copyRows(*liveComposite_, *shown_.full, copied_, last);
    copyRows(*liveMatte_, *shown_.background, copied_, last);
    copied_ = last;
    copied = true;
  }
}

}  // namespace plovik
