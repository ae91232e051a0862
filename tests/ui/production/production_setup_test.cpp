// How the production controller is put together on the control window: the order it takes the
// composition in, and the refresh of every panel after a project load.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <regex>
#include <sstream>

#include "ProFeaturesFixture.h"
#include "support/Files.h"
#include "ui/view/MainViewController.h"
#include "ui/menus/WindowFileActionPanels.h"

namespace plovik {
namespace {

using test::readFileBytes;

enum class Unusual {
  // Flags and 0/1 values swap, other integers grow by one and decimals by a half.
  NextValue,
  // Flags and 0/1 values swap, other numbers go past any range (the loader keeps the top of each).
  TopOfRange
};

// Every number and flag of a project file changed. Strings stay, so no source is named.
std::string unusualProject(const std::string& project, Unusual how) {
  static const std::regex value(R"(^(\s*<(\w+)>)(-?\d+)(\.\d+)?(</\2>)$)");
  std::istringstream lines(project);
  std::string out, line;
  int changed = 0;
  while (std::getline(lines, line)) {
    std::smatch m;
    if (std::regex_match(line, m, value)) {
      const long long whole = std::stoll(m[3]);
      std::string number;
      if (!m[4].matched && (whole == 0 || whole == 1)) {
        number = std::to_string(1 - whole);
      } else if (how == Unusual::TopOfRange) {
        number = "2000000000";
      } else if (m[4].matched) {
        number = std::to_string(std::stod(m[3].str() + m[4].str()) + 0.5);
      } else {
        number = std::to_string(whole + 1);
      }
      line = m[1].str() + number + m[5].str();
      ++changed;
    }
    out += line + "\n";
  }
  EXPECT_GT(changed, 300) << "the project's values were not found";
  return out;
}

class ProductionSetupTest : public test::ProFeaturesFixture {
 protected:
  std::vector<QWidget*> roots() const override { return {controller->window()}; }

  std::string saved(const char* name) const {
    const auto path = home.root() / name;
    EXPECT_TRUE(composition->saveImageStateToXML(path.string()));
    return readFileBytes(path);
  }
};

class UnusualProjectTest : public ProductionSetupTest, public ::testing::WithParamInterface<Unusual> {};

TEST_P(UnusualProjectTest, RefreshingEveryPanelAfterALoadChangesNoValueAndTheProductionPanelsRequestOnePass) {
  const std::string defaults = saved("defaults.plv");
  const auto project = home.root() / "unusual.plv";
  test::writeFileBytes(project, unusualProject(defaults, GetParam()));
  ASSERT_TRUE(composition->LoadImageStateFromXML(project.string(), kLoadEverything));
  composition->adoptPendingObjects();
  // The title's and the note's point size and fill follow their size and colour names: the label
  // refresher derives them first.
  pro->updateLabelSettings();
  const std::string before = saved("before.plv");
  ASSERT_NE(before, defaults);

  // As a load refreshes them: the adjustment panel's pages (which request passes of their own), then
  // the production panels.
  MainViewController mainWindow;
  WindowFileActionPanels panels(*controller, mainWindow, pro.get());
  panels.updateAllUI();
  EXPECT_EQ(saved("after.plv"), before);

  const int requestsBefore = requests();
  pro->UpdateAllUI();
  EXPECT_EQ(requests(), requestsBefore + 1);
  EXPECT_EQ(saved("again.plv"), before);
}

INSTANTIATE_TEST_SUITE_P(Values, UnusualProjectTest, ::testing::Values(Unusual::NextValue, Unusual::TopOfRange),
                         [](const auto& info) {
                           return info.param == Unusual::NextValue ? std::string("NextValue")
                                                                   : std::string("TopOfRange");
                         });

TEST_F(ProductionSetupTest, TheCompositionComesAfterTheAdjustmentPanelHasItAndOnlyOnce) {
  auto other = std::make_unique<SystemInfo>();
  AdjustmentControler controls;
  IdleSteps steps;
  ProFeaturesController production(controls, steps);

  production.setSystemInfo(*other);
  EXPECT_EQ(other->idProFeaturesController.load(), nullptr);
  EXPECT_EQ(production.eventSystemInfo(), nullptr);

  controls.setSystemInfo(*other);
  production.setSystemInfo(*other);
  ProFeaturesLink* link = &production;
  EXPECT_EQ(other->idProFeaturesController.load(), link);
  SystemInfo* event = production.eventSystemInfo();
  ASSERT_NE(event, nullptr);
  EXPECT_EQ(event->idProFeaturesController.load(), link);

  // A second time makes no second event composition.
  production.setSystemInfo(*other);
  EXPECT_EQ(production.eventSystemInfo(), event);
}

// The event template chosen in its panel is what the setup panel shows and what closing it keeps.
TEST_F(ProductionSetupTest, TheEventTemplateChoiceIsShownAndKeptWhenTheSetupPanelCloses) {
  PLVInfo& settings = *composition->oPLVInfo;
  ASSERT_EQ(settings.sEventModeSelectedTemplate, "");
  find<QAbstractButton>("buttonShowEventSetup")->click();
  auto* field = find<QLineEdit>("textFieledEventSelectedTemplate");
  ASSERT_TRUE(field->isVisible());

  find<QAbstractButton>("buttonShowEventTemplate")->click();
  QComboBox* list = nullptr;
  for (QWidget* window : QApplication::topLevelWidgets())
    if (window->isVisible() && window->objectName() == "EventPrinterTemplatePanel")
      list = window->findChild<QComboBox*>("comboEventPrinterTemplate");
  ASSERT_NE(list, nullptr);
  list->setCurrentIndex(1);
  emit list->activated(1);
  EXPECT_EQ(field->text(), "Two Up");

  find<QAbstractButton>("HideEventSetup")->click();
  EXPECT_EQ(settings.sEventModeSelectedTemplate, "Two Up");
  EXPECT_EQ(settings.iEventModeSelectedTemplate, 1);
  PLVInfo saved;
  ASSERT_TRUE(saved.LoadPLVFile());
  EXPECT_EQ(saved.sEventModeSelectedTemplate, "Two Up");
}

}  // namespace
}  // namespace plovik
