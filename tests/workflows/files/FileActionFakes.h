/*
 * Takes the place of the user and the window in tests of the file actions. A test queues answers,
 * runs an action, then looks at the recorded requests and counters. The open, save and folder
 * panels share one queue, so answers must be queued in the order in which the action asks.
 */
#pragma once
// Fakes for the file actions: dialogs that answer from a queue and record what they were asked, and
// panels that record the calls.
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "model/looks/FontObject.h"
#include "workflows/files/FileActionPanels.h"
#include "workflows/files/FileDialogs.h"

namespace plovik::test {

class FakeDialogs final : public FileDialogs {
 public:
  std::deque<std::optional<std::string>> answers;  // the next answer of any panel; empty: cancelled
  std::vector<OpenFileRequest> opened;
  std::vector<std::pair<std::string, std::string>> saved;  // start folder, proposed name

  // The request is recorded before the answer is taken, so a cancelled panel still counts as
  // asked.
  std::optional<std::string> openFile(const OpenFileRequest& request) override {
    opened.push_back(request);
    return next();
  }
  std::optional<std::string> saveFile(const std::string& startFolder,
                                      const std::string& proposedName) override {
    saved.emplace_back(startFolder, proposedName);
    return next();
  }
  std::optional<std::string> FindFolder(const std::string&, const std::string& start) override {
    folderStarts.push_back(start);
    return next();
  }
  std::vector<std::string> folderStarts;

 private:
  // Taken by copy, since pop_front destroys the entry. A queued nullopt cancels one panel and
  // leaves later answers in place.
  std::optional<std::string> next() {
    if (answers.empty()) return std::nullopt;
    auto answer = answers.front();
    answers.pop_front();
    return answer;
  }
};

// The two reset flags are inputs that a test sets; the other fields are results. Methods with an
// empty body leave no trace, so no test can check them here.
class RecordingPanels final : public FileActionPanels {
 public:
  bool foregroundReset = false, backgroundReset = false;
  int allUpdates = 0, overlayUpdates = 0, reviewsSaved = 0, raised = 0;
  std::vector<EffectImage> effects;
  std::vector<int> layerRefreshes;

  bool resetOnForeground() const override { return foregroundReset; }
  bool resetOnBackground() const override { return backgroundReset; }
  void updateAllUI() override { ++allUpdates; }
  void setGreenGuardStatusVisible(bool) override {}
  void updateOverlayUI() override { ++overlayUpdates; }
  void effectImageChosen(EffectImage image) override { effects.push_back(image); }
  void labelImageChosen(FontObject&) override {}
  void refreshLayerPanels(int activeBitmap) override { layerRefreshes.push_back(activeBitmap); }
  void reviewResultSaved() override { ++reviewsSaved; }
  void showHelp() override {}
  void socialPageBack() override {}
  void raiseMainWindow() override { ++raised; }
};

}  // namespace plovik::test
