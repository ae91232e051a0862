/*
 * Checks how a layer's source is scaled into its preview and full-page buffers, and how a print
 * template's canvas is made or refused. The scaling tests put a source into orgBitmapData, call
 * ChangeBitmapScale and look for red pixels over a backdrop that has no red, so placement is read
 * from the pixels themselves. The template tests call ChangeTemplateBitmap and compare the canvas
 * pointer, the current index and the pixel sizes before and after, along with the alerts raised.
 */
#include <gtest/gtest.h>

#include <QPointF>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

#include "model/catalogues/OutputPixels.h"
#include "model/composition/SystemInfo.h"
#include "support/RecordingAlerts.h"
#include "support/SizedComposition.h"

namespace plovik {
namespace {

constexpr Rgba8 kRed{200, 0, 0, 255};

// A composition whose layers have buffers of the given sizes, and a backdrop colour without red.
std::unique_ptr<SystemInfo> composition(int width, int height, int previewWidth, int previewHeight) {
  auto si = test::compositionWithBuffers(width, height, previewWidth, previewHeight);
  si->baseRed = 0;
  si->baseGreen = 140;
  si->baseBlue = 30;
  return si;
}

PixelBufferPtr solid(int width, int height, Rgba8 colour) {
  PixelBufferPtr buffer = PixelBuffer::create(width, height);
  fillPixels(*buffer, colour);
  return buffer;
}

// The limits leave room for blended edges. An even mix of kRed and the backdrop is (100, 70, 15),
// which fails both tests, so a pixel has to be more than half source to count.
bool isRed(const PixelBuffer& buffer, int x, int y) {
  const std::uint8_t* px = buffer.row(y) + 4 * x;
  return px[0] > 100 && px[1] < 70;
}

// The placed size is the source size times scale: 200 x 400 at 0.75 is 150 x 300.
struct FitCase {
  const char* name;
  bool foreground;
  int sourceWidth, sourceHeight, pageWidth, pageHeight;
  int placedWidth, placedHeight;  // before the page crops it
  double scale;
};

// GoogleTest finds this overload by argument lookup and prints the case name; without it a failure
// would show the struct's raw bytes.
void PrintTo(const FitCase& c, std::ostream* os) { *os << c.name; }

class FitOrCover : public ::testing::TestWithParam<FitCase> {};

// With no offset the placed source starts at the page's bottom-left corner, so its size shows as the
// red run along the bottom row and up the left column.
TEST_P(FitOrCover, PlacesTheSourceFromTheBottomLeft) {
  const FitCase c = GetParam();
  // Page and preview have the same size here, so one set of expected runs serves both buffers.
  auto si = composition(c.pageWidth, c.pageHeight, c.pageWidth, c.pageHeight);
  BitmapInfo& layer = c.foreground ? *si->pForegroundBitmapInfo : *si->pBackgroundBitmapInfo;
  layer.orgBitmapData = solid(c.sourceWidth, c.sourceHeight, kRed);

  si->ChangeBitmapScale(layer);

  for (const PixelBufferPtr& page : {layer.pBitmapDataLowRes, layer.pBitmapData}) {
    int redWidth = 0, redHeight = 0;
    for (int x = 0; x < c.pageWidth; ++x) redWidth += isRed(*page, x, c.pageHeight - 1);
    for (int y = 0; y < c.pageHeight; ++y) redHeight += isRed(*page, 0, y);
    EXPECT_EQ(redWidth, std::min(c.placedWidth, c.pageWidth));
    // What is placed beyond the page is cropped: 300 x 600 on a page 400 high leaves a red column
    // of 400.
    EXPECT_EQ(redHeight, std::min(c.placedHeight, c.pageHeight));
  }
  EXPECT_DOUBLE_EQ(layer.fOrgScale, c.scale);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, FitOrCover,
    ::testing::Values(
        FitCase{"PortraitSubjectOnLandscapeShowsItsHeight", true, 200, 400, 400, 300, 150, 300, 0.75},
        FitCase{"PortraitSubjectOnSquareShowsItsHeight", true, 200, 400, 300, 300, 150, 300, 0.75},
        FitCase{"PortraitSubjectOnPortraitCovers", true, 200, 400, 300, 400, 300, 600, 1.5},
        FitCase{"PortraitBackgroundOnLandscapeCovers", false, 200, 400, 400, 300, 400, 800, 2},
        FitCase{"LandscapeSubjectCoversByHeight", true, 400, 200, 400, 300, 600, 300, 1.5},
        FitCase{"SquareSubjectOnSquareCovers", true, 200, 200, 300, 300, 300, 300, 1.5}),
    [](const auto& info) { return std::string(info.param.name); });

// Offsets are in thousandths of the page and positive Y points up: X 500 moves the marker 100 of
// 200 pixels to the right, and Y -250 moves it 25 of 100 pixels down.
struct MarkerCase {
  const char* name;
  int xOffset, yOffset;
  double zoom;
  double x, y;  // the marker's centre on the 200 x 100 page, from the top-left
};

void PrintTo(const MarkerCase& c, std::ostream* os) { *os << c.name; }

class Placement : public ::testing::TestWithParam<MarkerCase> {};

// The centre of the red pixels, from the top-left.
QPointF redCentre(const PixelBuffer& page) {
  double sumX = 0, sumY = 0;
  int n = 0;
  for (int y = 0; y < page.height(); ++y)
    for (int x = 0; x < page.width(); ++x)
      if (isRed(page, x, y)) {
        // Half a pixel is added to measure from pixel centres, so columns 20 to 29 average to 25.
        sumX += x + 0.5;
        sumY += y + 0.5;
        ++n;
      }
  // With no red at all, (-1, -1) lies outside the tolerance of each expected position, so a lost
  // marker fails the test.
  return n ? QPointF(sumX / n, sumY / n) : QPointF(-1, -1);
}

// A blue 100 x 50 source with a red 10 x 10 marker centred 25 from its left and 30 from its top,
// on a 200 x 100 page (preview 100 x 50): the source covers the page at twice its size.
TEST_P(Placement, MovesAndZoomsTheMarker) {
  const MarkerCase c = GetParam();
  auto si = composition(200, 100, 100, 50);
  BitmapInfo& layer = *si->pForegroundBitmapInfo;
  layer.orgBitmapData = solid(100, 50, {0, 0, 220, 255});
  for (int y = 25; y < 35; ++y)
    for (int x = 20; x < 30; ++x) std::memcpy(layer.orgBitmapData->row(y) + 4 * x, &kRed, 4);
  layer.iOrgXoff = c.xOffset;
  layer.iOrgYoff = c.yOffset;
  layer.fScale = c.zoom;

  si->ChangeBitmapScale(layer);

  const QPointF full = redCentre(*layer.pBitmapData);
  EXPECT_NEAR(full.x(), c.x, 1.0);
  EXPECT_NEAR(full.y(), c.y, 1.0);
  // The preview is half the page in each direction, so the same placement must land at half the
  // coordinates.
  const QPointF preview = redCentre(*layer.pBitmapDataLowRes);
  EXPECT_NEAR(preview.x(), c.x / 2, 1.0);
  EXPECT_NEAR(preview.y(), c.y / 2, 1.0);
}

// Zoom works about the page centre (100, 50), and the offset is added afterwards without being
// zoomed. For X 500 at zoom 2, the marker at (50, 60) goes to x = 100 + 2 * (50 - 100) + 100 = 100
// and y = 50 + 2 * (60 - 50) = 70.
INSTANTIATE_TEST_SUITE_P(Offsets, Placement,
                         ::testing::Values(MarkerCase{"InPlace", 0, 0, 1, 50, 60},
                                           MarkerCase{"HalfThePageRight", 500, 0, 1, 150, 60},
                                           MarkerCase{"HalfThePageRightZoomedTwice", 500, 0, 2, 100, 70},
                                           MarkerCase{"NegativeYMovesDown", 0, -250, 1, 50, 85},
                                           MarkerCase{"QuarterRightZoomedTwice", 250, 0, 2, 50, 70}),
                         [](const auto& info) { return std::string(info.param.name); });

enum class View { None, Up, Down };

class MouseDown : public ::testing::TestWithParam<View> {};

// Only the composition a view shows skips its full page while the button is held there.
TEST_P(MouseDown, SkipsTheFullPageOnlyWhileTheViewIsDragged) {
  const View view = GetParam();
  auto si = composition(40, 20, 20, 10);
  std::atomic<bool> button{view == View::Down};
  // The composition holds only a pointer to the flag, so the flag must stay alive through the
  // call. For None no flag is attached, and the full page is expected to be drawn.
  if (view != View::None) si->pViewMouseDown = &button;
  BitmapInfo& layer = *si->pForegroundBitmapInfo;
  layer.orgBitmapData = solid(40, 20, kRed);

  si->ChangeBitmapScale(layer);

  EXPECT_TRUE(isRed(*layer.pBitmapDataLowRes, 10, 5));
  EXPECT_EQ(isRed(*layer.pBitmapData, 20, 10), view != View::Down);
  // Green 140 is the backdrop set by composition(), so during a drag the full page is still filled
  // with it and only the source is left out. Otherwise the source's green, 0, shows.
  EXPECT_EQ(layer.pBitmapData->row(10)[4 * 20 + 1], view == View::Down ? 140 : 0);
}

INSTANTIATE_TEST_SUITE_P(Views, MouseDown, ::testing::Values(View::None, View::Up, View::Down));

TEST(ChangeBitmapScale, WithoutASourceFillsWithTheBackdropColour) {
  auto si = composition(8, 6, 4, 3);
  // Backdrop channels are rounded and then limited to a byte: 12.6 becomes 13, where cutting off
  // would give 12, 300 becomes 255 and -4 becomes 0.
  si->baseRed = 12.6;
  si->baseGreen = 300;
  si->baseBlue = -4;
  BitmapInfo& layer = *si->pBackgroundBitmapInfo;
  si->ChangeBitmapScale(layer);
  for (const PixelBufferPtr& page : {layer.pBitmapDataLowRes, layer.pBitmapData})
    for (int y = 0; y < page->height(); ++y)
      for (int x = 0; x < page->width(); ++x) {
        const std::uint8_t* px = page->row(y) + 4 * x;
        ASSERT_EQ((std::array<int, 4>{px[0], px[1], px[2], px[3]}), (std::array<int, 4>{13, 255, 0, 255}));
      }
}

// A damaged project can hold any placement; a missing buffer is passed over.
TEST(ChangeBitmapScale, SurvivesWildPlacementsAndMissingBuffers) {
  auto si = composition(40, 20, 20, 10);
  BitmapInfo& layer = *si->pForegroundBitmapInfo;
  layer.orgBitmapData = solid(30, 30, kRed);
  layer.iOrgXoff = std::numeric_limits<int>::max();
  layer.iOrgYoff = std::numeric_limits<int>::min();
  // NaN needs its own case because each ordered comparison with it is false, so a check such as
  // zoom <= 0 would let it through.
  for (double zoom : {0.0, -2.0, std::nan("")}) {
    layer.fScale = zoom;
    si->ChangeBitmapScale(layer);
    EXPECT_FALSE(isRed(*layer.pBitmapData, 0, 19)) << zoom;
  }
  // Zoomed far enough, even the farthest offsets leave the source over the whole page.
  layer.fScale = 1e9;
  si->ChangeBitmapScale(layer);
  EXPECT_TRUE(isRed(*layer.pBitmapData, 0, 19));
  EXPECT_TRUE(isRed(*layer.pBitmapData, 39, 0));
  // With the full page gone, the preview must still be drawn. The offsets go back to 0 so that the
  // source covers the preview's bottom-left corner, (0, 9).
  layer.pBitmapData.reset();
  layer.fScale = 1;
  layer.iOrgXoff = layer.iOrgYoff = 0;
  si->ChangeBitmapScale(layer);
  EXPECT_TRUE(isRed(*layer.pBitmapDataLowRes, 0, 9));
}

TEST(ChangeBitmapScale, AFrameHandedOnOutlivesAResize) {
  auto si = composition(40, 20, 20, 10);
  BitmapInfo& layer = *si->pForegroundBitmapInfo;
  layer.orgBitmapData = solid(40, 20, kRed);
  si->ChangeBitmapScale(layer);
  // This second owner keeps the old buffer alive. The resize must give the layer a new buffer
  // rather than change this one, or a frame already handed on would change under its reader.
  const PixelBufferPtr shown = layer.pBitmapData;
  si->iOutputPixelWidth = 80;
  si->ChangeOutputSize(layer);
  EXPECT_NE(layer.pBitmapData, shown);
  EXPECT_EQ(layer.pBitmapData->width(), 80);
  EXPECT_TRUE(isRed(*shown, 39, 19));
}

class TemplateCanvas : public ::testing::Test {
 protected:
  void SetUp() override {
    si = std::make_unique<SystemInfo>();
    si->iPrinterPageCount = 2;
    si->oPrinterPages[0].iPageWidth = 100;
    si->oPrinterPages[0].iPageHeight = 50;
    // 2^40 does not fit in 32 bits. Narrowed before the size check it would become 0, and the page
    // would be refused silently, as one without width is, instead of with an alert.
    si->oPrinterPages[1].iPageWidth = std::int64_t{1} << 40;
    si->oPrinterPages[1].iPageHeight = 100;
  }
  std::unique_ptr<SystemInfo> si;
};

TEST_F(TemplateCanvas, WhiteAtSixHundredDpiAndMadeOncePerIndex) {
  si->ChangeTemplateBitmap(0);
  ASSERT_TRUE(si->pBitmapTemplateData);
  EXPECT_EQ(si->iCurrentTemplateIndex, 0);
  EXPECT_EQ(si->iTemplateImageDPI, 600);
  // Page sizes are in hundredths of an inch, so 100 x 50 is 1 x 0.5 inch, or 600 x 300 pixels at
  // 600 dpi.
  EXPECT_EQ(si->iTemplatePixelWidth, 600);
  EXPECT_EQ(si->iTemplatePixelHeight, 300);
  const PixelBuffer& canvas = *si->pBitmapTemplateData;
  EXPECT_EQ(canvas.width(), 600);
  for (std::size_t i = 0; i < canvas.byteCount(); ++i) ASSERT_EQ(canvas.data()[i], 255);

  const PixelBufferPtr first = si->pBitmapTemplateData;
  // Asking again for the current index returns early in effect: the wider page would need 1200
  // pixels, yet the canvas and its width of 600 stay.
  si->oPrinterPages[0].iPageWidth = 200;
  si->ChangeTemplateBitmap(0);
  EXPECT_EQ(si->pBitmapTemplateData, first);
  EXPECT_EQ(si->iTemplatePixelWidth, 600);
}

// Each refused page keeps the canvas and index of the template before it, without allocating a new
// canvas; a page too large is told to the user with its size.
TEST_F(TemplateCanvas, ARefusedPageKeepsThePreviousCanvasAndIndexAndNamesItsSize) {
  // Appends a page and returns its index. The braced list below is evaluated from left to right,
  // so the pages get indices 2 to 5 and the count ends at 6, which leaves 7 without a template.
  const auto page = [&](const char* title, std::int64_t width, std::int64_t height) {
    PrinterPage& made = si->oPrinterPages[static_cast<std::size_t>(si->iPrinterPageCount++)];
    made.sPageTitle = title;
    made.iPageWidth = width;
    made.iPageHeight = height;
    return si->iPrinterPageCount - 1;
  };
  const struct {
    const char* what;
    int index;
    std::string told;  // in the alert; empty for none
  } cases[] = {
      {"absurd", 1, "Print template too large"},
      {"banner", page("Banner", 400, 100000),
       "\"Banner\", 4 x 1000 inches, would be a canvas of 2400 x 600000"},
      {"poster", page("Poster", 2400, 3600),
       "\"Poster\", 24 x 36 inches, would be a canvas of 14400 x 21600"},
      {"square", page("One Sixty", 6000, 6000), "36000 x 36000 pixels at 600 dpi (1296 megapixels)"},
      {"no width", page("Empty", 0, 600), ""},
      {"unknown", 7, ""},
      {"negative", -5, ""},
  };
  // A canvas has to exist first, so that each refusal has something to keep.
  si->ChangeTemplateBitmap(0);
  ASSERT_EQ(si->iCurrentTemplateIndex, 0);
  const PixelBufferPtr canvas = si->pBitmapTemplateData;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new recorder for each row makes the count of one alert apply to that row alone.
    test::RecordingAlerts alerts;
    si->ChangeTemplateBitmap(c.index);
    EXPECT_EQ(si->pBitmapTemplateData, canvas);
    EXPECT_EQ(si->iCurrentTemplateIndex, 0);
    EXPECT_EQ(si->iTemplatePixelWidth, 600);
    if (c.told.empty()) {
      EXPECT_TRUE(alerts.shown().empty());
      continue;
    }
    ASSERT_EQ(alerts.shown().size(), 1u);
    EXPECT_NE((alerts.shown()[0].title + " " + alerts.shown()[0].message).find(c.told), std::string::npos)
        << alerts.shown()[0].message;
  }
  // A 20 x 30 inch page, 216 megapixels, is within the bound.
  PrinterPage largest;
  largest.iPageWidth = 2000;
  largest.iPageHeight = 3000;
  const std::optional<TemplateCanvasPixels> pixels = templateCanvasPixels(largest);
  ASSERT_TRUE(pixels);
  EXPECT_EQ(pixels->width, 12000);
  EXPECT_EQ(pixels->height, 18000);
  // An empty text means the page is accepted. The poster above, 14400 x 21600 or about 311
  // megapixels, is refused, so the bound lies between the two.
  EXPECT_EQ(templateOversizeRefusal(largest), "");
}

}  // namespace
}  // namespace plovik
