/*
 * Checks captureWrittenRows, which puts a frame together while a full pass is still writing. Each
 * source is filled with a value of its own, so the first byte of a row tells where the row came
 * from. The cases vary the number of rows written and the height of the frame shown before, and
 * the picture and the background have to follow the same split.
 */
#include <gtest/gtest.h>

#include "support/CompositeFixture.h"
#include "ui/view/ViewFrame.h"

namespace plovik {
namespace {

// A frame taken during a full pass: rows the pass wrote come from the layer buffers, the rows below
// from the frame shown before when it has the same size, and are clear otherwise.
struct WrittenRowsCase {
  const char* name;
  int rows;
  int shownHeight;  // 0: no picture shown before
  // Counted from the top, buffer rows first and shown rows after them; what remains of the six
  // rows must be clear.
  int expectedFromBuffers, expectedFromShown;
};

class WrittenRows : public ::testing::TestWithParam<WrittenRowsCase> {};

TEST_P(WrittenRows, TakeEachRowFromWhereItIsFinal) {
  const WrittenRowsCase& c = GetParam();
  constexpr int w = 3, h = 6;
  auto si = test::compositeComposition(w, h, 2, 2);
  test::fillBuffer(*si->pCombinedBitmapInfo->pBitmapData, 10, 10, 10);
  test::fillBuffer(*si->pBackgroundBitmapInfo->pBitmapData, 20, 20, 20);
  ViewFrame shown;
  if (c.shownHeight > 0) {
    shown.full = PixelBuffer::create(w, c.shownHeight);
    shown.background = PixelBuffer::create(w, c.shownHeight);
    test::fillBuffer(*shown.full, 30, 30, 30);
    test::fillBuffer(*shown.background, 40, 40, 40);
  }

  const ViewFrame frame = captureWrittenRows(*si, c.rows, shown);
  ASSERT_TRUE(frame.full && frame.background && frame.preview);
  EXPECT_FALSE(frame.lowRes);
  for (int y = 0; y < h; ++y) {
    // With 4 rows written and a shown frame of height 5, rows 0 to 3 hold 10 and rows 4 and 5 hold
    // 0: a frame of another size lends no row, not even one it has.
    const bool fromBuffers = y < c.expectedFromBuffers;
    const bool fromShown = !fromBuffers && y < c.expectedFromBuffers + c.expectedFromShown;
    EXPECT_EQ(frame.full->row(y)[0], fromBuffers ? 10 : fromShown ? 30 : 0) << c.name << " row " << y;
    EXPECT_EQ(frame.background->row(y)[0], fromBuffers ? 20 : fromShown ? 40 : 0) << c.name << " row " << y;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, WrittenRows,
                         ::testing::Values(WrittenRowsCase{"none written", 0, 6, 0, 6},
                                           WrittenRowsCase{"some written", 4, 6, 4, 2},
                                           WrittenRowsCase{"all written", 6, 6, 6, 0},
                                           WrittenRowsCase{"past the end", 9, 6, 6, 0},
                                           WrittenRowsCase{"shown of another size", 4, 5, 4, 0},
                                           WrittenRowsCase{"nothing shown", 2, 0, 2, 0}),
                         [](const auto& info) {
                           // GoogleTest does not accept spaces in a parameter's name, so they
                           // become underscores.
                           std::string name = info.param.name;
                           for (char& ch : name)
                             if (ch == ' ') ch = '_';
                           return name;
                         });

}  // namespace
}  // namespace plovik
