#pragma once
// The adjustment pages, unparented, over a fresh composition.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QSlider>
#include <QWidget>
#include <memory>

#include "model/composition/SystemInfo.h"
#include "ui/control/AdjustmentPages.h"

namespace plovik::test {

class PagesFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    si = std::make_unique<SystemInfo>();
    pages.setSystemInfo(*si);
    pages.UpdateAllUI();
  }

  // The control named name on the page of item; fails the test when there is none.
  template <class T>
  T* control(int item, const char* name) {
    QWidget* page = pages.pageForItem(item);
    T* found = page ? page->findChild<T*>(name) : nullptr;
    EXPECT_NE(found, nullptr) << name;
    return found;
  }
  QSlider* slider(int item, const char* name) { return control<QSlider>(item, name); }
  QAbstractButton* button(int item, const char* name) { return control<QAbstractButton>(item, name); }

  BitmapInfo& foreground() { return *si->pForegroundBitmapInfo; }
  BitmapInfo& background() { return *si->pBackgroundBitmapInfo; }
  BitmapInfo& combined() { return *si->pCombinedBitmapInfo; }
  int requests() const { return si->iNewThreadCount.load(); }

  std::unique_ptr<SystemInfo> si;
  AdjustmentPages pages;
};

}  // namespace plovik::test
