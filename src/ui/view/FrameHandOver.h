#pragma once
// Frames on their way from the rendering threads to the main thread's image view.
//
// A frame the worker captured waits in one slot, and a newer one replaces it: the main thread never
// works through a queue of stale pictures, and at most one frame's memory waits. During a full pass the
// main thread itself copies the rows the pass has written, each row once, into a picture of its own
// kept from pass to pass, and the view shows them over the whole picture it was handed before, which
// is neither copied nor written: a redraw asked by a row thread costs a store and at most one post,
// and the main thread makes no full-size buffer in a steady run of passes.
#include <atomic>
#include <functional>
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

  // What the hand-over has cost so far; on the main thread.
  struct Costs {
    int freshBuffers = 0;      // full-size buffers the main thread made to copy a pass's rows into
    long long rowsCopied = 0;  // rows it copied, the composite's and the matte's counted once
    int closeWaits = 0;        // times closeRows found the main thread at the rows and waited
  };
  Costs costs() const;
  // For tests: run on the main thread after each row it copies, holding nothing.
  void setRowCopiedHook(std::function<void()> hook) { rowCopied_ = std::move(hook); }

 private:
  bool copyWrittenRows();
  // The buffers a pass's rows are copied into, made again only when the pass has another size; no
  // lock is held meanwhile.
  bool keepPassBuffers();

  std::atomic<bool> posted_{false};

  std::mutex slotMutex_;
  std::optional<ViewFrame> waiting_;  // under slotMutex_
  ViewFrame spare_;                   // under slotMutex_

  // The main thread copies under rowsMutex_ a row at a time, so closeRows waits for one row at most.
  std::mutex rowsMutex_;
  PixelBufferPtr liveComposite_, liveMatte_;  // under rowsMutex_; none while closed
  OutputGeometry liveOutput_;                 // under rowsMutex_
  int copied_ = 0;                            // under rowsMutex_
  std::atomic<int> written_{0};
  std::atomic<int> closeWaits_{0};

  // What the main thread handed the view last, and the full picture and matte it handed before that,
  // given back as spare once the view has let them go; only the main thread touches them.
  ViewFrame shown_, retired_;
  // Where a pass's rows are copied, kept from pass to pass; only the main thread touches them. The
  // view shows them while a pass runs, and they are never sent, printed or given back as spare.
  PixelBufferPtr passComposite_, passMatte_;
  Costs costs_;  // but closeWaits, counted in closeWaits_
  std::function<void()> rowCopied_;
};

}  // namespace plovik
