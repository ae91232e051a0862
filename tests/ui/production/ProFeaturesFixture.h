#pragma once
// The control window with the production controller built on its composition, and its controls found
// by outlet name in the windows a test names.
#include <QAbstractButton>
#include <QLabel>
#include <QSlider>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "../control/ControlWindowFixture.h"
#include "engine/passes/IdleSteps.h"
#include "ui/production/ProFeaturesController.h"

namespace plovik::test {

class ProFeaturesFixture : public ControlWindowTest {
 protected:
  void SetUp() override {
    ControlWindowTest::SetUp();
    pro = std::make_unique<ProFeaturesController>(*controller, idleSteps);
    pro->setSystemInfo(*composition);
  }
  void TearDown() override { pro.reset(); }

  // The windows searched for an outlet, in order.
  virtual std::vector<QWidget*> roots() const = 0;

  template <class T>
  T* find(const char* name) const {
    for (QWidget* root : roots())
      if (T* control = root->findChild<T*>(name)) return control;
    throw std::runtime_error(std::string("no outlet ") + name);
  }
  QAbstractButton* button(const char* name) const { return find<QAbstractButton>(name); }
  QSlider* slider(const char* name) const { return find<QSlider>(name); }
  QLabel* label(const char* name) const { return find<QLabel>(name); }

  IdleSteps idleSteps;
  std::unique_ptr<ProFeaturesController> pro;
};

}  // namespace plovik::test
