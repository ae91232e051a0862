// The scale page's and the label page's miniatures in the real control window, driven with mouse
// events and checked on what they draw.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QImage>
#include <QMouseEvent>
#include <QTest>
#include <cmath>

#include "model/looks/FontObjectList.h"
#include "ui/production/BatchPage.h"
#include "ui/control/ControlWindowFixture.h"
#include "ui/view/PLVView.h"
#include "ui/PlovikAppDelegate.h"
#include "ui/view/ScaleView.h"
#include "ui/view/TextScaleView.h"

namespace plovik::test {
namespace {

// These sizes fix the expected numbers below: a 3000 x 2000 output fitted to 180 points, nine
// tenths of 200, is 120 high, which leaves margins of 10 and 15 points and a view scale of 180 /
// 3000 = 0.06.
constexpr int kViewWidth = 200, kViewHeight = 150;

// The bounding box of the pixels of colour in image, in Qt coordinates; empty when there are none.
QRect boxOf(const QImage& image, QColor colour) {
  // A default QRect is null, and uniting it with a pixel's rectangle gives that rectangle, so the
  // first match needs no special case.
  QRect box;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixelColor(x, y) == colour) box |= QRect(x, y, 1, 1);
  return box;
}

// A press at (x, y) points from the view's bottom-left, and drags with the button held.
void press(QWidget& view, double x, double y) {
  // Turns the height above the bottom into Qt's distance from the top: in a view 150 high, y = 60
  // becomes 90.
  QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(int(x), view.height() - int(y)));
}
void dragTo(QWidget& view, double x, double y) {
  // A move event names no button as its cause but carries the left one as held, which is what
  // makes it a drag. sendEvent delivers it before returning, so callers can check the result at
  // once.
  const QPointF at(x, view.height() - y);
  QMouseEvent move(QEvent::MouseMove, at, view.mapToGlobal(at), Qt::NoButton, Qt::LeftButton, {});
  QCoreApplication::sendEvent(&view, &move);
}

class PlacementViewsTest : public ControlWindowTest {
 protected:
  // The base set-up has to run first, since the controller and the window's outlets are used right
  // after it. The layer's starting values then give each test the same blue square to measure
  // from.
  void SetUp() override {
    ControlWindowTest::SetUp();
    scale = &controller->scaleView();
    text = outlet<TextScaleView>("myTextScaleView");
    peers.scaleView = scale;
    peers.textScaleView = text;
    text->setSystemInfo(*composition);
    setOutput(3000, 2000, 10, 300);
    // Fixed, so that the pages' layouts leave the views at this size.
    for (QWidget* view : {static_cast<QWidget*>(scale), static_cast<QWidget*>(text)})
      view->setFixedSize(kViewWidth, kViewHeight);
    BitmapInfo& fg = foreground();
    fg.iOrgWidth = fg.iOrgHeight = 500;
    fg.fOrgScale = 2.0;  // 60 x 60 points at the view scale 0.06
    fg.fScale = 1.0;
    fg.iOrgXoff = 250;
    fg.iOrgYoff = 300;
    // Cleared, so that a test finding it set knows that its own drag did it.
    fg.bScaleChange = false;
  }

  // Writes the output fields directly and announces nothing to the views. The height in inches
  // follows from the pixel proportions, 10 x 2000 / 3000 = 6.67 for the default; a width of 0
  // gives 0 instead of a division by zero.
  void setOutput(int width, int height, double inches, int dpi) {
    composition->iOutputPixelWidth = width;
    composition->iOutputPixelHeight = height;
    composition->dOutputImageWidthInInches = inches;
    composition->dOutputImageHeightInInches = width > 0 ? inches * height / width : 0;
    composition->iOutputImageDPI = dpi;
  }
  BitmapInfo& foreground() { return *composition->pForegroundBitmapInfo; }
  // grab() paints the widget at once. The fitted page is brought up to date by that painting, so
  // tests draw before they read the page or drag.
  static QImage drawn(QWidget& view) { return view.grab().toImage(); }

  // Appends a label of 144 x 72 points, which is 2 x 1 inches, and selects it: the selection takes
  // the count from before the increment, the new label's index.
  std::shared_ptr<FontObject> addLabel(const std::string& level) {
    auto label = std::make_shared<FontObject>();
    label->xPos = 2;
    label->yPos = 1;
    label->rectSizeWidth = 144;
    label->rectSizeHeight = 72;
    label->sLevel = level;
    composition->oFontObject[static_cast<std::size_t>(composition->iFontObjectCount)] = label;
    composition->iSelectedFontObject = composition->iFontObjectCount++;
    return label;
  }

  ScaleView* scale = nullptr;
  TextScaleView* text = nullptr;
};

TEST_F(PlacementViewsTest, ALandscapePageIsFittedToNineTenthsOfTheWidthAndCentred) {
  const QImage image = drawn(*scale);
  EXPECT_EQ(scale->pageRect(), (UpRect{10, 15, 180, 120}));
  EXPECT_DOUBLE_EQ(scale->viewScale(), 0.06);
  EXPECT_EQ(image.pixelColor(2, 2), QColor(Qt::gray));
  // One more than 180 x 120, because a one-pixel outline covers both its first and its last line.
  EXPECT_EQ(boxOf(image, Qt::red), QRect(10, 15, 181, 121));
  // Offsets 250 and 300 thousandths: 45 and 36 points in from the page's bottom-left corner.
  EXPECT_EQ(boxOf(image, Qt::blue), QRect(55, 150 - 15 - 36 - 60, 60, 60));

  drawn(*text);
  EXPECT_EQ(text->pageRect(), (UpRect{10, 15, 180, 120}));
  // 180 points for 10 inches; the font scale below is these 18 points over the 72 of a typographic
  // inch.
  EXPECT_DOUBLE_EQ(text->viewPixelPerInch(), 18);
  EXPECT_DOUBLE_EQ(text->fontScale(), 0.25);
}

TEST_F(PlacementViewsTest, ZoomGrowsTheLayerAboutItsCentreAndTheBackgroundIsGreen) {
  const QRect plain = boxOf(drawn(*scale), Qt::blue);
  foreground().fScale = 2.0;
  scale->update();
  const QRect zoomed = boxOf(drawn(*scale), Qt::blue);
  EXPECT_EQ(zoomed.size(), plain.size() * 2);
  // The square grows from 60 to 120 a side, that is by 30 on each edge, and so keeps its centre.
  EXPECT_EQ(zoomed.center(), plain.center());

  // Makes the background the layer shown: its box is drawn in green and the foreground's blue one
  // disappears.
  composition->iActiveBitmap = 1;
  BitmapInfo& bg = *composition->pBackgroundBitmapInfo;
  bg.iOrgWidth = 3000;
  bg.iOrgHeight = 2000;
  bg.fOrgScale = 1.0;
  bg.fScale = 0.5;  // half the page, about its centre
  const QImage image = drawn(*scale);
  EXPECT_TRUE(boxOf(image, Qt::blue).isEmpty());
  // 3000 x 0.5 x 0.06 = 90 and 2000 x 0.5 x 0.06 = 60, leaving 45 and 30 points of the page on
  // either side.
  EXPECT_EQ(boxOf(image, Qt::green), QRect(55, 45, 90, 60));
}

TEST_F(PlacementViewsTest, DraggingTheLayerMovesItByThousandthsOfThePage) {
  drawn(*scale);
  const int before = requests();
  press(*scale, 80, 60);
  // 18 points of a page 180 wide are 100 thousandths; the 12 points up in the next drag are as
  // many of its height of 120.
  dragTo(*scale, 98, 60);
  EXPECT_EQ(foreground().iOrgXoff, 350);
  EXPECT_EQ(foreground().iOrgYoff, 300);
  dragTo(*scale, 98, 72);  // up raises the offset
  EXPECT_EQ(foreground().iOrgXoff, 350);
  EXPECT_EQ(foreground().iOrgYoff, 400);
  EXPECT_TRUE(foreground().bScaleChange.load());
  // One request for each of the two drags, none for the press.
  EXPECT_EQ(requests(), before + 2);
  EXPECT_EQ(boxOf(drawn(*scale), Qt::blue).topLeft(), QPoint(55 + 18, 150 - 15 - 48 - 60));
}

TEST_F(PlacementViewsTest, ALabelDragMovesTheSelectedLabelInInches) {
  const auto label = addLabel("Frame Layer");
  const QImage image = drawn(*text);
  // 2 x 1 inches in, 2 x 1 inches large, at 18 points an inch.
  EXPECT_EQ(boxOf(image, Qt::blue), QRect(10 + 36, 150 - 15 - 18 - 18, 36, 18));
  const int before = requests();
  press(*text, 50, 40);
  // 18 points right add 1 inch and 9 points down take off half an inch; the press lies inside the
  // label's box, 46..82 across and 33..51 up.
  dragTo(*text, 68, 31);
  // The moved label is a copy in the list's place of the one pressed.
  const auto moved = fontObjectAt(*composition, composition->iSelectedFontObject);
  EXPECT_NE(moved, label);
  EXPECT_DOUBLE_EQ(moved->xPos, 3.0);
  EXPECT_DOUBLE_EQ(moved->yPos, 0.5);
  EXPECT_DOUBLE_EQ(label->xPos, 2.0);
  EXPECT_EQ(requests(), before + 1);
  // Drawn with the composite, not into the background.
  EXPECT_FALSE(composition->pBackgroundBitmapInfo->bScaleChange.load());
}

TEST_F(PlacementViewsTest, AnImageLabelIsSizedByTheOutputResolution) {
  const auto label = addLabel("Foreground");
  label->isImage = true;
  label->imageSizeWidth = 600;  // 2 inches at 300 dpi
  label->imageSizeHeight = 300;
  // Half of 2 x 1 inches is 1 x 0.5 inch, drawn as 18 x 9 points.
  label->dGlobalScaleX = label->dGlobalScaleY = 0.5;
  // An image label is selected through an index of its own, so the text selection is emptied to
  // show that the box comes from the image one.
  composition->iSelectedImageObject = composition->iSelectedFontObject;
  composition->iSelectedFontObject = -1;
  EXPECT_EQ(boxOf(drawn(*text), Qt::blue).size(), QSize(18, 9));
}

TEST_F(PlacementViewsTest, LabelsDrawnIntoTheBackgroundRebuildIt) {
  for (const char* level : {"Background", "Background Layer"}) {
    // Cleared in each round, or the first level's drag would answer for the second.
    composition->pBackgroundBitmapInfo->bScaleChange = false;
    addLabel(level);
    drawn(*text);
    press(*text, 50, 40);
    // A single point is enough: the flag depends on the label's level, not on the distance.
    dragTo(*text, 51, 40);
    EXPECT_TRUE(composition->pBackgroundBitmapInfo->bScaleChange.load()) << level;
  }
}

TEST_F(PlacementViewsTest, APressHidesTheMainViewsLabelFrameAndWithoutASelectionChangesNothing) {
  PLVView mainView;
  ViewInput input;
  mainView.setSystemInfo(*composition, input);
  mainView.resize(300, 200);
  input.iEventMouseMode = 5;
  const auto label = addLabel("Frame Layer");
  // The label covers 60..120 x 30..60 points at 30 points an inch.
  QTest::mousePress(&mainView, Qt::LeftButton, {}, QPoint(90, 200 - 45));
  ASSERT_TRUE(mainView.showsTextCursor());
  text->setMainView(&mainView);

  // Pressing the main view needed a selected label; the selection is removed only now, so that the
  // drag in the miniature has nothing to move while the press still hides the frame.
  composition->iSelectedFontObject = -1;
  drawn(*text);
  const int before = requests();
  press(*text, 50, 40);
  dragTo(*text, 80, 80);
  EXPECT_FALSE(mainView.showsTextCursor());
  EXPECT_EQ(label->xPos, 2);
  EXPECT_EQ(label->yPos, 1);
  EXPECT_EQ(requests(), before);
}

// Outputs and views in which nothing can be placed: grey only, and drags change nothing.
struct EmptyPage {
  const char* name;
  int width, height;
  double inches;
  int dpi;
  int viewWidth;
};

class EmptyPages : public PlacementViewsTest, public ::testing::WithParamInterface<EmptyPage> {};

TEST_P(EmptyPages, DrawGreyOnlyAndDragsChangeNothing) {
  const EmptyPage& c = GetParam();
  setOutput(c.width, c.height, c.inches, c.dpi);
  // A label of this level would mark the background for a rebuild if it moved, so the flag checked
  // at the end would show even an unwanted move.
  const auto label = addLabel("Background");
  scale->setFixedSize(c.viewWidth, kViewHeight);
  text->setFixedSize(c.viewWidth, kViewHeight);
  const int before = requests();
  for (QWidget* view : {static_cast<QWidget*>(scale), static_cast<QWidget*>(text)}) {
    const QImage image = drawn(*view);
    // The scale view still draws its page when just the inches or the resolution are missing, so
    // the check for grey only leaves it out there.
    const bool scaleDrawn = c.width > 0 && c.height > 0 && c.viewWidth > 1 && view == scale;
    if (!scaleDrawn) {
      EXPECT_TRUE(boxOf(image, Qt::red).isEmpty()) << view->objectName().toStdString();
      EXPECT_TRUE(boxOf(image, Qt::blue).isEmpty());
    }
    // The press lies outside the page, which starts at (10, 15) in the full-size view; the scale
    // view's drag moves the layer all the same.
    press(*view, 5, 5);
    dragTo(*view, 25, 35);
  }
  const bool scaleMoves = c.width > 0 && c.height > 0 && c.viewWidth > 1;
  // Where the layer moves, 20 points of 180 are about 111 thousandths, so the offset cannot still
  // be 250.
  EXPECT_EQ(foreground().iOrgXoff == 250, !scaleMoves);
  EXPECT_EQ(label->xPos, 2);
  EXPECT_EQ(label->yPos, 1);
  EXPECT_FALSE(composition->pBackgroundBitmapInfo->bScaleChange.load());
  // The label view adds no request in any case; the one expected comes from the scale view's drag.
  EXPECT_EQ(requests(), before + (scaleMoves ? 1 : 0));
}

INSTANTIATE_TEST_SUITE_P(Outputs, EmptyPages,
                         ::testing::Values(EmptyPage{"NoPixels", 0, 0, 10, 300, kViewWidth},
                                           EmptyPage{"NoWidth", 0, 2000, 10, 300, kViewWidth},
                                           EmptyPage{"NoInches", 3000, 2000, 0, 300, kViewWidth},
                                           EmptyPage{"NoResolution", 3000, 2000, 10, 0, kViewWidth},
                                           EmptyPage{"ViewTooNarrow", 3000, 2000, 10, 300, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlacementViewsTest, AnOutputSizeChangedUnannouncedIsRefittedAtTheNextDraw) {
  drawn(*scale);
  setOutput(2000, 3000, 6.5, 300);
  drawn(*scale);
  drawn(*text);
  // Now the height limits the fit: nine tenths of 150 is 135, two thirds of that is 90, and the
  // rest is split into margins of 55 and 7.5.
  EXPECT_EQ(scale->pageRect(), (UpRect{55, 7.5, 90, 135}));
  EXPECT_EQ(text->pageRect(), scale->pageRect());
  EXPECT_DOUBLE_EQ(text->viewPixelPerInch(), 90 / 6.5);
}

TEST_F(PlacementViewsTest, ALandscapeSizeChosenFromTheSizeListRefitsBothViews) {
  // 12 x 8 inches have the same 3 : 2 shape as the default output, so the page returns to 180 x
  // 120 while an inch becomes 180 / 12 = 15 points.
  ImageSize& wide = composition->oImageSize[1];
  wide.dWidth = 12;
  wide.dHeight = 8;
  wide.dotsPerInch = 20;
  // Starts from a portrait output, so that the chosen landscape size has to change the fitted
  // page.
  setOutput(2000, 3000, 6.5, 300);
  drawn(*scale);
  drawn(*text);
  ASSERT_FALSE(scale->refitPending() || text->refitPending());

  auto* sizes = outlet<QComboBox>("comboBoxImageSizes");
  sizes->setCurrentIndex(1);
  // Qt emits activated only for a choice by the user, not for setCurrentIndex, so the test emits
  // it itself.
  emit sizes->activated(1);
  EXPECT_TRUE(scale->refitPending());
  EXPECT_TRUE(text->refitPending());
  // The worker adopts the size.
  composition->ChangeImageSize();
  drawn(*scale);
  drawn(*text);
  EXPECT_EQ(scale->pageRect(), (UpRect{10, 15, 180, 120}));
  EXPECT_EQ(text->pageRect(), scale->pageRect());
  EXPECT_DOUBLE_EQ(text->viewPixelPerInch(), 15);
  // A label dragged now moves by the new page's inches.
  const auto label = addLabel("Frame Layer");
  drawn(*text);
  press(*text, 50, 40);
  // 15 points are one inch on the new page; at the 18 points of the default output the label would
  // end at 2.83.
  dragTo(*text, 65, 40);
  EXPECT_DOUBLE_EQ(fontObjectAt(*composition, composition->iSelectedFontObject)->xPos, 3.0);
}

// The launched application: the batch's size announcement reaches both miniatures.
TEST(LaunchedPlacementViews, ABatchSettingsFileWithAnotherSizeRefitsBothViews) {
  // The home and the lists are set up before the delegate is built and launched, so that the
  // launch finds them in place.
  TempHome home;
  installStandardLists();
  PlovikAppDelegate delegate(std::chrono::milliseconds(2));
  delegate.applicationDidFinishLaunching();
  const SystemInfo& si = *delegate.pMySystemInfo;
  // The launch's pass has adopted the output size.
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return si.iCurrentThreadCount.load() > si.iNewThreadCount.load(); }, 10000));
  QWidget* window = delegate.pMyAdjustmetnControler->window();
  ScaleView& scale = delegate.pMyAdjustmetnControler->scaleView();
  auto* text = window->findChild<TextScaleView*>("myTextScaleView");
  auto* batch = window->findChild<BatchPage*>();
  ASSERT_NE(text, nullptr);
  ASSERT_NE(batch, nullptr);
  // Painting settles any refit left from the launch, so the flags seen after the announcement stem
  // from it.
  scale.grab();
  text->grab();
  ASSERT_FALSE(scale.refitPending() || text->refitPending());

  batch->outputSizeChanged();  // as the batch step does, from its thread
  // The wait runs the event loop, so an announcement that arrives through queued events is
  // delivered too.
  ASSERT_TRUE(QTest::qWaitFor([&] { return scale.refitPending() && text->refitPending(); }, 5000));
}

}  // namespace
}  // namespace plovik::test
