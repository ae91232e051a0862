#pragma once
// What the batch tells its tab. Called from the main thread (the panel's actions) and from the worker
// (the batch step); implementations post every call to the main thread and return at once. A sink
// detaches itself from the batch before it goes; the batch then calls it no more.
#include <cstdint>

namespace plovik {

class BatchStatusSink {
 public:
  virtual ~BatchStatusSink() = default;
  // A recount: the batch total, and the results recorded (the next job's index for a job list).
  virtual void showBatchCounts(int32_t total, int32_t second) = 0;
  // The results of this run passed over rather than written over a file (0 at Start).
  virtual void showSkippedResults(int32_t skipped) = 0;
  // The batch stopped, by itself or on request: Start on, Stop off.
  virtual void batchStopped() = 0;
  // A settings file changed the output size: the placement views refit.
  virtual void outputSizeChanged() = 0;
};

}  // namespace plovik
