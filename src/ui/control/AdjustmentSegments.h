#pragma once
// Which AdjustmentTabView item each segment of the two page selectors shows.
namespace plovik {

// Adjustment selector: segments 3 and 4 cross over (3 shows the clip page, 4 the rotation page).
int adjustmentItemForSegment(int segment);
int effectsItemForSegment(int segment);

}  // namespace plovik
