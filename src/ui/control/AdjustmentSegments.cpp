/*
 * Looks up the tab item number for a selector segment in a fixed table per selector, through one
 * shared bounds check; a segment outside its table gives item 0.
 */
#include "ui/control/AdjustmentSegments.h"

#include <array>

namespace plovik {

namespace {

template <std::size_t N>
int itemFor(const std::array<int, N>& items, int segment) {
  if (segment < 0 || segment >= static_cast<int>(N)) return 0;
  return items[static_cast<std::size_t>(segment)];
}

}  // namespace

int adjustmentItemForSegment(int segment) {
  static constexpr std::array<int, 7> kItems{0, 1, 2, 4, 3, 5, 6};
  return itemFor(kItems, segment);
}

int effectsItemForSegment(int segment) {
  static constexpr std::array<int, 5> kItems{12, 7, 8, 10, 11};
  return itemFor(kItems, segment);
}

}  // namespace plovik
