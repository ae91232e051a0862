#pragma once
// Marks drawn into a composition's combined layer that are not part of the picture: the brush
// editor's checker over the pixels its colour-range selection protects. Whatever writes or prints the
// composite on the main thread lifts them for the time of its work (MarksLifted).
namespace plovik {

class SystemInfo;

class CompositeMarks {
 public:
  virtual ~CompositeMarks() = default;
  // Takes the marks out of the composite; false when there were none.
  virtual bool liftMarks() = 0;
  virtual void restoreMarks() = 0;
};

// Lifts the composition's marks while it lives. Off the main thread it does nothing: the editor that
// draws them works on the main thread only, and a pass closes it (lifting them) before it starts.
class MarksLifted {
 public:
  explicit MarksLifted(SystemInfo& composition);
  ~MarksLifted();
  MarksLifted(const MarksLifted&) = delete;
  MarksLifted& operator=(const MarksLifted&) = delete;

 private:
  CompositeMarks* lifted_ = nullptr;
};

}  // namespace plovik
