#include "ui/view/FrameHandOver.h"

#include <algorithm>
#include <utility>

namespace plovik {

namespace {

bool sameSize(const PixelBufferPtr& kept, const PixelBuffer& live) {
  return kept && kept->width() == live.width() && kept->height() == live.height();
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
  std::unique_lock lock(rowsMutex_, std::try_to_lock);
  if (!lock.owns_lock()) {
    closeWaits_.fetch_add(1, std::memory_order_relaxed);
    lock.lock();
  }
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
  // A finished picture comes as a frame of its own or kept under a preview that replaced it in the
  // slot; either way, shown or not, it is the newest one a mail or a print may take.
  PixelBufferPtr finished;
  if (waiting) {
    finished = waiting->full;
    keepFullPicture(*waiting, shown_);
    if (waiting->full != shown_.full) {
      retired_.full = std::move(shown_.full);
      retired_.background = std::move(shown_.background);
    }
    shown_ = std::move(*waiting);
  }
  const bool rowsCopied = copyWrittenRows();
  if (!waiting && !rowsCopied) return std::nullopt;
  ViewFrame frame = shown_;
  frame.whole = std::move(finished);
  return frame;
}

FrameHandOver::Costs FrameHandOver::costs() const {
  Costs costs = costs_;
  costs.closeWaits = closeWaits_.load(std::memory_order_relaxed);
  return costs;
}

bool FrameHandOver::keepPassBuffers() {
  int compositeWidth = 0, compositeHeight = 0, matteWidth = 0, matteHeight = 0;
  {
    std::lock_guard lock(rowsMutex_);
    if (!liveComposite_ || !liveMatte_) return false;
    if (sameSize(passComposite_, *liveComposite_) && sameSize(passMatte_, *liveMatte_)) return true;
    compositeWidth = liveComposite_->width();
    compositeHeight = liveComposite_->height();
    matteWidth = liveMatte_->width();
    matteHeight = liveMatte_->height();
  }
  // The buffers of before may still be shown; the view lets them go with the next frame.
  passComposite_ = PixelBuffer::create(compositeWidth, compositeHeight);
  passMatte_ = PixelBuffer::create(matteWidth, matteHeight);
  costs_.freshBuffers += 2;
  if (!passComposite_ || !passMatte_) return false;
  // Every page touched here, once, rather than under the lock as rows first reach it.
  fillPixels(*passComposite_, {0, 0, 0, 0});
  fillPixels(*passMatte_, {0, 0, 0, 0});
  return true;
}

bool FrameHandOver::copyWrittenRows() {
  if (!keepPassBuffers()) return false;
  int copied = 0;
  OutputGeometry output;
  // A row at a time under the lock, so that closeRows waits for one row's copy at most.
  for (;;) {
    {
      std::lock_guard lock(rowsMutex_);
      // The pass may have ended, or another of another size begun, since the buffers were checked.
      if (!liveComposite_ || !liveMatte_ || !sameSize(passComposite_, *liveComposite_) ||
          !sameSize(passMatte_, *liveMatte_))
        break;
      const int rows = std::min(written_.load(std::memory_order_acquire), liveComposite_->height());
      if (copied_ >= rows) break;
      copyRows(*liveComposite_, *passComposite_, copied_, copied_ + 1);
      copyRows(*liveMatte_, *passMatte_, copied_, copied_ + 1);
      copied = ++copied_;
      output = liveOutput_;
    }
    ++costs_.rowsCopied;
    if (rowCopied_) rowCopied_();
  }
  if (copied == 0) return false;
  shown_.lowRes = false;
  shown_.passComposite = passComposite_;
  shown_.passMatte = passMatte_;
  shown_.passRows = copied;
  shown_.output = output;
  return true;
}

}  // namespace plovik
