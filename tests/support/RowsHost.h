#pragma once
// A host that hands a full pass's redraws and written rows to another (the main window's, in the tests
// and benchmarks that watch those) and does nothing else a pass asks of it. Tests derive from it to
// watch or pace one of the calls.
#include <memory>
#include <string>

#include "engine/passes/RenderHost.h"

namespace plovik::test {

class RowsHost : public RenderHost {
 public:
  explicit RowsHost(RenderHost& inner) : inner_(inner) {}
  void redraw() override { inner_.redraw(); }
  void writtenRowsStarted() override { inner_.writtenRowsStarted(); }
  void redrawWrittenRows(int rows) override { inner_.redrawWrittenRows(rows); }
  void writtenRowsEnded() override { inner_.writtenRowsEnded(); }
  void passStarted(const std::string&) override {}
  void passEnded(const std::string&) override {}
  void resizeMainWindow(const WindowFrame&) override {}
  void refreshScalePanel() override {}
  void exitEditorMode() override {}
  void layOutTextLabel(SystemInfo&, std::shared_ptr<FontObject>) override {}
  void alert(const std::string&, const std::string&) override {}

 protected:
  RenderHost& inner_;
};

}  // namespace plovik::test
