#include <gtest/gtest.h>

#include "ui/view/ViewFixture.h"

namespace plovik::test {
namespace {

// The full-resolution picture the worker hands to the view is the composition's shown composite, which
// the print-template panels draw and the mail and the print take; a preview or the rows of a pass under
// way handed over later leave it, a full frame without a picture clears it.
TEST_F(ViewFixture, TheFullPictureHandedToTheViewIsTheShownComposite) {
  ViewFrame full;
  full.full = PixelBuffer::create(4, 4);
  view.showFrame(full);
  EXPECT_EQ(si->pShownComposite, full.full);

  ViewFrame preview;
  preview.lowRes = true;
  preview.preview = PixelBuffer::create(2, 2);
  view.showFrame(preview);
  EXPECT_EQ(si->pShownComposite, full.full);

  // The rows of a pass under way are shown, never mailed or printed.
  ViewFrame rows;
  rows.passComposite = PixelBuffer::create(4, 4);
  rows.passRows = 2;
  view.showFrame(rows);
  EXPECT_EQ(si->pShownComposite, full.full);
  // A whole picture that reached the view only under such rows is the one sent and printed.
  rows.whole = PixelBuffer::create(4, 4);
  view.showFrame(rows);
  EXPECT_EQ(si->pShownComposite, rows.whole);

  view.showFrame(ViewFrame{});
  EXPECT_EQ(si->pShownComposite, nullptr);
}

}  // namespace
}  // namespace plovik::test
