/*
 * Builds the composition first, then hands the window its peers and the composition, and empties
 * the peers' log last, so that a test reads just the calls its own actions caused. Tests drive
 * real controls found by object name and then check the composition, the peers' log and the count
 * of requested passes. Work posted from another thread shows up in the controls once runPosted has
 * run on the test's thread.
 */
#pragma once
// A composition with a small size list and two print templates, shown in a control window whose peers
// record what they are asked.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QCoreApplication>
#include <QSlider>
#include <QStackedWidget>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/composition/SystemInfo.h"
#include "support/TempHome.h"
#include "ui/control/AdjustmentControler.h"
#include "ui/control/ControlWindowPeers.h"

namespace plovik::test {

class RecordingPeers : public ControlWindowPeers {
 public:
  bool isEditorOpen() const override { return editorOpen; }
  void enterEditorMode() override { calls.push_back("enterEditor"); }
  void exitEditorMode() override {
    calls.push_back("exitEditor");
    // Closing here makes isEditorOpen answer false afterwards, so a test that needs an open editor
    // again must set the flag itself.
    editorOpen = false;
  }
  void updateEditorUI() override { calls.push_back("updateEditorUI"); }
  void batchButtonClicked() override { calls.push_back("batch"); }
  void setAllSelectiveColorText() override {
    calls.push_back("selectiveColor");
    // The call is logged first and then forwarded, so the base class still does its work.
    ControlWindowPeers::setAllSelectiveColorText();
  }
  void updateUIForColorOverlayPanel() override {
    calls.push_back("colorOverlay");
    ControlWindowPeers::updateUIForColorOverlayPanel();
  }
  void imageSizeChange() override {
    calls.push_back("imageSizeChange");
    ControlWindowPeers::imageSizeChange();
  }
  void refillTemplateLists() override {
    calls.push_back("refillTemplateLists");
    ControlWindowPeers::refillTemplateLists();
  }
  void redrawScaleView() override {
    calls.push_back("redrawScale");
    ControlWindowPeers::redrawScaleView();
  }

  bool editorOpen = false;
  std::vector<std::string> calls;
};

struct SizeEntry {
  std::string name;
  std::string defaultTemplate;
};

class ControlWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    composition = std::make_unique<SystemInfo>();
    // The third size names a template that matches neither page title set below.
    setSizes({{"4x6", "Two Up"}, {"5x7", "One Up"}, {"8x10", "Missing Template"}});
    composition->iPrinterPageCount = 2;
    composition->oPrinterPages[0].sPageTitle = "One Up";
    composition->oPrinterPages[1].sPageTitle = "Two Up";
    composition->iSelecteImageSize = 0;
    composition->sImageSizeName = "4x6";
    composition->bChangeImageSize = false;
    composition->bNewOutputSize = false;
    controller = std::make_unique<AdjustmentControler>();
    controller->setPeers(&peers);
    controller->setSystemInfo(*composition);
    peers.calls.clear();
  }

  // Sets just names and default templates; a test that needs dimensions writes them itself.
  void setSizes(const std::vector<SizeEntry>& sizes) {
    composition->iImageSizeCount = static_cast<int>(sizes.size());
    for (std::size_t i = 0; i < sizes.size(); ++i) {
      composition->oImageSize[i].sName = sizes[i].name;
      composition->oImageSize[i].sDefaultPrinterPage = sizes[i].defaultTemplate;
    }
  }

  // A control of the window by its outlet name.
  template <class T>
  T* outlet(const char* name) const {
    T* control = controller->window()->findChild<T*>(name);
    // Throwing names the misspelled outlet in the test failure instead of crashing on a null
    // pointer later.
    if (control == nullptr) throw std::runtime_error(std::string("no outlet ") + name);
    return control;
  }
  int requests() const { return composition->iNewThreadCount.load(); }
  static void runPosted() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
  }

  // Members are destroyed from the bottom up: the window goes first, while its peers and
  // composition still exist.
  TempHome home;
  std::unique_ptr<SystemInfo> composition;
  RecordingPeers peers;
  std::unique_ptr<AdjustmentControler> controller;
};

}  // namespace plovik::test
