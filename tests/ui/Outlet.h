#pragma once
// A page's widget by its objectName: the outlet names are a page's interface to its form.
#include <gtest/gtest.h>

#include <QObject>

namespace plovik::test {

// The child of page named name; fails the test when there is none.
template <class W>
W* outletOf(const QObject& page, const char* name) {
  W* widget = page.findChild<W*>(name);
  EXPECT_NE(widget, nullptr) << name;
  return widget;
}

}  // namespace plovik::test
