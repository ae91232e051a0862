#include <gtest/gtest.h>

#include <thread>

#include "model/composition/SystemInfo.h"
#include "support/Files.h"
#include "support/FixtureFiles.h"
#include "support/RecordingAlerts.h"
#include "support/TempHome.h"
#include "workflows/print/PrintFixtures.h"
#include "workflows/print/GlobalPrintInfo.h"
#include "workflows/print/TemplateCanvas.h"
#include "workflows/print/TemplatePrint.h"

namespace plovik {
namespace {

using test::fourColourPicture;
using test::kBottomLeft;
using test::kBottomRight;
using test::kTopLeft;
using test::kTopRight;
using test::near;

constexpr PaperSize kLetter{612, 792};

struct TurnCase {
  const char* name;
  int pictureWidth, pictureHeight;
  std::int64_t slotWidth, slotHeight;  // hundredths of an inch
  bool turned;
};

void PrintTo(const TurnCase& c, std::ostream* out) { *out << c.name; }

class SlotTurn : public ::testing::TestWithParam<TurnCase> {};

// One slot at (10, 20) hundredths from the bottom-left of a 1 x 1 inch page: the quadrants show whether
// the picture was turned a quarter turn clockwise (its top along the slot's right edge), and the grey
// around the slot shows where it lies.
TEST_P(SlotTurn, FollowsThePictureAndTheSlot) {
  const TurnCase& c = GetParam();
  const PrinterPage page = test::page("one", 100, 100, {test::slot(10, 20, c.slotWidth, c.slotHeight)});
  QImage canvas;
  ASSERT_TRUE(drawTemplateCanvas(canvas, page, fourColourPicture(c.pictureWidth, c.pictureHeight)));
  ASSERT_EQ(canvas.size(), QSize(600, 600));
  const int w = static_cast<int>(c.slotWidth * 6), h = static_cast<int>(c.slotHeight * 6);
  const test::Quadrants seen = test::quadrantsOf(canvas, 60, 120, w, h);
  const test::Quadrants expected = c.turned ? test::Quadrants{kBottomLeft, kTopLeft, kBottomRight, kTopRight}
                                            : test::Quadrants{kTopLeft, kTopRight, kBottomLeft, kBottomRight};
  EXPECT_EQ(seen.topLeft, expected.topLeft);
  EXPECT_EQ(seen.topRight, expected.topRight);
  EXPECT_EQ(seen.bottomLeft, expected.bottomLeft);
  EXPECT_EQ(seen.bottomRight, expected.bottomRight);
  const QColor grey(kTemplateCanvasGrey, kTemplateCanvasGrey, kTemplateCanvasGrey);
  const int top = 600 - 120 - h;
  EXPECT_EQ(canvas.pixelColor(59, top + h / 2), grey) << "left of the slot";
  EXPECT_EQ(canvas.pixelColor(60 + w, top + h / 2), grey) << "right of the slot";
  EXPECT_EQ(canvas.pixelColor(60 + w / 2, top + h), grey) << "below the slot";
  EXPECT_NE(canvas.pixelColor(60 + w / 2, top + h - 1), grey) << "the slot's bottom row";
}

INSTANTIATE_TEST_SUITE_P(PictureBySlot, SlotTurn,
                         ::testing::Values(TurnCase{"PortraitInPortrait", 40, 60, 40, 60, false},
                                           TurnCase{"PortraitInLandscape", 40, 60, 60, 40, true},
                                           TurnCase{"PortraitInSquare", 40, 60, 50, 50, false},
                                           TurnCase{"LandscapeInPortrait", 60, 40, 40, 60, true},
                                           TurnCase{"LandscapeInLandscape", 60, 40, 60, 40, false},
                                           TurnCase{"LandscapeInSquare", 60, 40, 50, 50, false},
                                           TurnCase{"SquareInPortrait", 50, 50, 40, 60, true},
                                           TurnCase{"SquareInLandscape", 50, 50, 60, 40, true},
                                           TurnCase{"SquareInSquare", 50, 50, 50, 50, false}),
                         [](const ::testing::TestParamInfo<TurnCase>& info) {
                           return std::string(info.param.name);
                         });

TEST(TemplateCanvas, SlotsAreHundredthsOfAnInchAt600Dpi) {
  const SlotPixels pixels = slotPixels(test::slot(33, 0, 400, 600));
  EXPECT_EQ(pixels.x, 198);
  EXPECT_EQ(pixels.y, 0);
  EXPECT_EQ(pixels.width, 2400);
  EXPECT_EQ(pixels.height, 3600);

  // A slot covering a 4 x 6 page fills the canvas to its last pixel.
  QImage canvas;
  ASSERT_TRUE(drawTemplateCanvas(canvas, test::page("4x6", 400, 600, {test::slot(0, 0, 400, 600)}),
                                 fourColourPicture(40, 60)));
  ASSERT_EQ(canvas.size(), QSize(2400, 3600));
  EXPECT_EQ(canvas.pixelColor(0, 0), kTopLeft);
  EXPECT_EQ(canvas.pixelColor(2399, 3599), kBottomRight);
}

TEST(TemplateCanvas, EmptySlotsAndPagesDrawNothing) {
  QImage canvas;
  ASSERT_TRUE(drawTemplateCanvas(
      canvas, test::page("flat", 100, 100, {test::slot(0, 0, 100, 0), test::slot(0, 0, 0, 100)}),
      fourColourPicture(40, 60)));
  EXPECT_EQ(canvas.pixelColor(300, 300),
            QColor(kTemplateCanvasGrey, kTemplateCanvasGrey, kTemplateCanvasGrey));
  EXPECT_FALSE(drawTemplateCanvas(canvas, test::page("no page", 0, 600, {}), fourColourPicture(4, 6)));
}

TEST(PrintLayout, MarginsCentreTheCanvasOnThePaper) {
  const PrintMargins fourBySix = printMargins(kLetter, 2400, 3600);
  EXPECT_FLOAT_EQ(fourBySix.horizontal, 162);
  EXPECT_FLOAT_EQ(fourBySix.vertical, 180);
  const PrintMargins larger = printMargins(kLetter, 6000, 3600);
  EXPECT_FLOAT_EQ(larger.horizontal, 0);
  EXPECT_FLOAT_EQ(larger.vertical, 180);
}

TEST(PrintLayout, CopiesAreOneToTen) {
  struct Case {
    int stored, copies, storedAfter;
  };
  for (const Case c : {Case{0, 1, 1}, Case{-2, 1, 1}, Case{3, 3, 3}, Case{25, 10, 25}}) {
    Relaxed<int> stored = c.stored;
    EXPECT_EQ(takePrintCopies(stored), c.copies) << c.stored;
    EXPECT_EQ(stored, c.storedAfter) << c.stored;
  }
}

class PanelRecorder final : public PrintPanel {
 public:
  bool run(PrintPage& page) override {
    ++runs;
    page.printerName = "Chosen";
    return !cancel;
  }
  int runs = 0;
  bool cancel = false;
};

class TemplatePrints : public test::TempHomeTest {
 protected:
  void SetUp() override {
    globalPrintInfo().setPaper(kLetter);
    composition_ = std::make_unique<SystemInfo>();
    SystemInfo& si = *composition_;
    si.iPrinterPageCount = 3;
    si.oPrinterPages[0] = test::page("A", 400, 600, {test::slot(0, 0, 400, 600)});
    si.oPrinterPages[1] =
        test::page("B", 200, 300, {test::slot(0, 0, 100, 150), test::slot(100, 150, 100, 150)});
    si.oPrinterPages[2] = test::page("Sizeless", 0, 0, {});
  }
  std::unique_ptr<SystemInfo> composition_;
  test::RecordingSink sink_;
};

TEST_F(TemplatePrints, AnInteractivePrintShowsThePanelOnceAndPrintsEveryCopyOfTheComposite) {
  SystemInfo& si = *composition_;
  si.pShownComposite = PixelBuffer::adopt(fourColourPicture(40, 60));
  si.iEventPrintCount = 3;
  PanelRecorder panel;
  EXPECT_EQ(printComposite(si, 1, sink_, &panel), PrintOutcome::Printed);
  EXPECT_EQ(panel.runs, 1);
  const auto pages = sink_.pages();
  ASSERT_EQ(pages.size(), 3u);
  for (const auto& printed : pages) {
    EXPECT_EQ(printed.page.printerName, "Chosen");
    EXPECT_EQ(printed.page.dpi, 600);
    EXPECT_FLOAT_EQ(printed.page.leftMarginPoints, 234);  // (8.5 - 2) / 2 inches
    EXPECT_FLOAT_EQ(printed.page.topMarginPoints, 288);   // (11 - 3) / 2 inches
    ASSERT_EQ(printed.canvas.size(), QSize(1200, 1800));
    // The second slot lies at the top right, the first at the bottom left.
    const test::Quadrants upper = test::quadrantsOf(printed.canvas, 600, 900, 600, 900);
    EXPECT_EQ(upper.topLeft, kTopLeft);
    EXPECT_EQ(upper.bottomRight, kBottomRight);
    EXPECT_EQ(test::quadrantsOf(printed.canvas, 0, 0, 600, 900).topRight, kTopRight);
  }
  // The print drew on the composition's own canvas, which the panels show.
  EXPECT_EQ(si.iCurrentTemplateIndex, 1);

  panel.cancel = true;
  EXPECT_EQ(printComposite(si, 1, sink_, &panel), PrintOutcome::Cancelled);
  EXPECT_EQ(sink_.pages().size(), 3u);
}

TEST_F(TemplatePrints, NothingIsPrintedWithoutATemplatePageAndTheUserIsTold) {
  SystemInfo& si = *composition_;
  si.pShownComposite = PixelBuffer::adopt(fourColourPicture(40, 60));
  for (const int index : {-1, 2, 3, 99}) {
    test::RecordingAlerts alerts;
    EXPECT_EQ(printComposite(si, index, sink_, nullptr), PrintOutcome::NoTemplate) << index;
    EXPECT_EQ(alerts.shown().size(), 1u) << index;
  }
  EXPECT_TRUE(sink_.pages().empty());
}

TEST_F(TemplatePrints, ARefusedJobStopsTheCopiesAndIsReported) {
  SystemInfo& si = *composition_;
  si.pShownComposite = PixelBuffer::adopt(fourColourPicture(40, 60));
  si.iEventPrintCount = 4;
  sink_.refuse = true;
  test::RecordingAlerts alerts;
  EXPECT_EQ(printComposite(si, 0, sink_, nullptr), PrintOutcome::Refused);
  EXPECT_EQ(sink_.pages().size(), 1u);
  EXPECT_EQ(alerts.shown().size(), 1u);
}

// The event print runs on the event thread with the event composition: it finds its template by title
// in that composition's own table, names the event printer and makes the job's copies.
TEST_F(TemplatePrints, AnEventPrintFindsItsTemplateByTitleAndNamesItsPrinter) {
  SystemInfo& si = *composition_;
  const QString photo = QString::fromStdString((temp_.root() / "shot.jpg").string());
  ASSERT_TRUE(testimages::writeImageFile(fourColourPicture(40, 60), photo));
  si.oPLVInfo->sEventModeSelectedTemplate = "B";
  si.oPLVInfo->iEventModeSelectedTemplate = 0;
  si.oPLVInfo->sEventModePrinterName = "Event printer";
  si.iEventPrintCount = 2;
  PrintOutcome outcome{};
  std::thread eventThread([&] {
    QImage canvas;
    outcome = printEventFile(si, photo.toStdString(), canvas, sink_);
  });
  eventThread.join();
  EXPECT_EQ(outcome, PrintOutcome::Printed);
  const auto pages = sink_.pages();
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[0].page.printerName, "Event printer");
  EXPECT_EQ(pages[0].canvas.size(), QSize(1200, 1800));
  EXPECT_NE(pages[0].thread, std::this_thread::get_id());
  // The composition's own canvas, which the main thread's panels use, was not touched.
  EXPECT_FALSE(si.pBitmapTemplateData);
}

TEST_F(TemplatePrints, AFileThatCannotBeDecodedPrintsNoPage) {
  const std::string bad = (temp_.root() / "broken.jpg").string();
  test::writeFileBytes(bad, "not a picture");
  QImage canvas;
  EXPECT_EQ(printImageFile(*composition_, 0, bad, {}, 1, canvas, sink_), PrintOutcome::NoPicture);
  EXPECT_EQ(printImageFile(*composition_, 0, (temp_.root() / "missing.jpg").string(), {}, 1, canvas, sink_),
            PrintOutcome::NoPicture);
  EXPECT_TRUE(sink_.pages().empty());
}

// A landscape photo marked to be shown turned a quarter clockwise is a portrait picture: it goes into
// a portrait slot unturned, upright as its viewer shows it.
TEST_F(TemplatePrints, AFilesOrientationIsAppliedBeforeTheTurn) {
  const QString photo = QString::fromStdString((temp_.root() / "turned.jpg").string());
  ASSERT_TRUE(testimages::writeImageFile(fourColourPicture(60, 40), photo, 100));
  ASSERT_TRUE(testimages::setExifOrientation(photo, 6));
  QImage canvas;
  ASSERT_EQ(printImageFile(*composition_, 0, photo.toStdString(), {}, 1, canvas, sink_),
            PrintOutcome::Printed);
  const test::Quadrants seen = test::quadrantsOf(sink_.pages().at(0).canvas, 0, 0, 2400, 3600);
  // Shown upright, the stored picture's bottom-left quadrant is the top-left.
  EXPECT_TRUE(near(seen.topLeft, kBottomLeft)) << seen.topLeft.name().toStdString();
  EXPECT_TRUE(near(seen.topRight, kTopLeft)) << seen.topRight.name().toStdString();
  EXPECT_TRUE(near(seen.bottomRight, kTopRight)) << seen.bottomRight.name().toStdString();
}

// A large photo is decoded no larger than the slots draw it: each slot still gets at least its own
// pixel count in both directions, the turn is what the whole picture would get, and the orientation
// is applied to the smaller picture as to the whole one.
TEST(PictureSizeFor, CoversEverySlotAndNeverGrows) {
  // Slots in hundredths of an inch; pictures in pixels. 600 dpi: 100 hundredths are 600 pixels.
  const PrinterPage portrait = test::page("P", 200, 300, {test::slot(0, 0, 100, 150)});  // 600 x 900
  const PrinterPage two = test::page("T", 500, 300, {test::slot(0, 0, 100, 150), test::slot(0, 0, 300, 100)});
  const struct {
    const PrinterPage& page;
    QSize picture, expected;
  } cases[] = {
      {portrait, {1200, 1800}, {600, 900}},  // same aspect: exactly the slot
      {portrait, {3000, 2000}, {900, 600}},   // turned: its width lies along the slot's 900-pixel height
      {portrait, {400, 600}, {400, 600}},     // smaller than the slot: never enlarged
      {two, {6000, 4000}, {1800, 1200}},      // the landscape slot of 1800 x 600 asks the most
      {portrait, {0, 0}, {0, 0}},
  };
  for (const auto& c : cases) EXPECT_EQ(pictureSizeFor(c.page, c.picture), c.expected) << c.picture.width();
}

TEST_F(TemplatePrints, ALargeTurnedPhotoIsDecodedAtTheSizeItPrints) {
  const QString photo = QString::fromStdString((temp_.root() / "large.jpg").string());
  ASSERT_TRUE(testimages::writeImageFile(fourColourPicture(1800, 1200), photo, 100));
  ASSERT_TRUE(testimages::setExifOrientation(photo, 6));
  // Page B: two 1 x 1.5 inch slots, 600 x 900 pixels; the picture shown is 1200 x 1800.
  const QImage picture = decodePrintPicture(photo.toStdString(), composition_->oPrinterPages[1]);
  EXPECT_GE(picture.width(), 600);
  EXPECT_GE(picture.height(), 900);
  EXPECT_LT(picture.width(), 1200);
  const QImage whole = decodePrintPicture(photo.toStdString());
  ASSERT_EQ(whole.size(), QSize(1200, 1800));
  const test::Quadrants small = test::quadrantsOf(picture, 0, 0, picture.width(), picture.height());
  EXPECT_TRUE(near(small.topLeft, kBottomLeft)) << small.topLeft.name().toStdString();
  EXPECT_TRUE(near(small.topRight, kTopLeft)) << small.topRight.name().toStdString();
  EXPECT_TRUE(near(small.bottomRight, kTopRight)) << small.bottomRight.name().toStdString();
}

}  // namespace
}  // namespace plovik
