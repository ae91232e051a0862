#pragma once
// Frames on their way from the rendering threads to the main thread's image view.
//
// A frame the worker captured waits in one slot, and a newer one replaces it: the main thread never
// works through a queue of stale pictures, and at most one frame's memory waits. During a full pass the
// rows the pass has written are copied by the main thread itself, each row once, into the full picture
// it handed the view before, which is kept from pass to pass: a redraw asked by a row thread costs a
// store and at most one post, and the view shows the rows written so far over the picture of before.
#include <atomic>
#include <mutex>
#include <optional>

#include "ui/view/ViewFrame.h"

namespace plovik {

class FrameHandOver {
 public:
  // Rendering thread: frame replaces the one waiting. Returns true when the caller must post take()
  // to the main thread, none being on its way.
  bool put(ViewFrame frame);
  // Rendering thread: a full picture and matte the view showed before and nothing holds any more, to
  // capture the next frame into instead of fresh memory; an empty frame when there is none.
  ViewFrame takeSpare();

  // Rendering thread, before a full pass writes its rows: from now until closeRows the composite and
  // the matte of composition may be read from the top, as far as rowsWritten says.
  void openRows(const SystemInfo& composition);
  // Any row thread, one call at a time, rows never fewer than before: the first rows rows are final.
  // Returns as put.
  bool rowsWritten(int rows);
  // Rendering thread, once the rows loop ended: when this returns the main thread reads none of the
  // rows any more, and rows it has not copied yet stay as they were in the view.
  void closeRows();

  // Main thread, from the posted block: the frame the view is to show now, when anything changed.
  std::optional<ViewFrame> take();

 private:
  bool copyWrittenRows();

  std::atomic<bool> posted_{false};

  std::mutex slotMutex_;
  std::optional<ViewFrame> waiting_;  // under slotMutex_
  ViewFrame spare_;                   // under slotMutex_

  // The main thread copies under rowsMutex_ a band at a time, so closeRows waits for one band at most.
  std::mutex rowsMutex_;
  PixelBufferPtr liveComposite_, liveMatte_;  // under rowsMutex_; none while closed
  OutputGeometry liveOutput_;                 // under rowsMutex_
  int copied_ = 0;                            // under rowsMutex_
  std::atomic<int> written_{0};

  // What the main thread handed the view last, and the full picture and matte it handed before that,
  // given back as spare once the view has let them go; only the main thread touches them.
  ViewFrame shown_, retired_;
  // The full picture of the newest whole frame taken; only the main thread touches it.
  PixelBufferPtr whole_;
};

}  // namespace plovik
