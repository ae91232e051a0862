#pragma once
// The compare page: a strip of a folder's photos that the user drags into five large slots to compare,
// double-clicking the one that becomes the foreground. The page is written into the temporary folder;
// its photo links are indices into this object's own list, built with the page.
#include <optional>
#include <string>
#include <vector>

#include "model/composition/SystemInfo.h"
#include "workflows/files/FileActionPanels.h"
#include "workflows/files/FileDialogs.h"
#include "workflows/pages/PageText.h"

namespace plovik {

// The strip shows at most this many of the listed photos.
inline constexpr int kMaxComparePhotos = 1000;

// "CompareFiles.htm" in the temporary folder.
std::string comparePagePath();
// The page for the photos (full paths); the strip is stripWidth pixels wide and starts scrolled to
// scrollPosition.
std::string comparePageText(const std::vector<std::string>& photos, int stripWidth, int scrollPosition);

class ComparePage {
 public:
  // The composition outlives the page.
  explicit ComparePage(SystemInfo& composition) : si_(composition) {}

  // Lists folder and writes the page. No photo or a page that cannot be written give a page saying so.
  PageToShow setupCompareFiles(const std::string& folder);
  // The page for the folder of the settings' start-up foreground.
  PageToShow showCompareFiles();

  // The page itself is followed; every other link is the page's work.
  static bool followsLink(const std::string& url);
  // A photo link makes that photo the foreground (Done: the panel goes). Ignored for a link that names
  // no listed photo, and for the folder change, which openFolderChange serves.
  LinkOutcome openLink(const std::string& url, FileActionPanels& panels);
  // True for the page's "Change Image Folder" link.
  static bool isFolderChange(const std::string& url);
  // Asks for another folder and builds its page; nothing when the user cancels. The start-up
  // foreground stays what it is.
  std::optional<PageToShow> openFolderChange(FileDialogs& dialogs);

  // The strip's width on the page: nine tenths of the screen's width, set by the panel.
  void setStripWidth(int width) { stripWidth_ = width; }
  const std::vector<std::string>& myFileNames() const { return myFileNames_; }
  const std::string& folder() const { return folder_; }

 private:
  SystemInfo& si_;
  std::vector<std::string> myFileNames_;
  std::string folder_;
  int stripWidth_ = 0;
  // Where the strip starts scrolled; nothing records the user's scrolling, so it stays 0.
  int iLastScrollHtmlFileChooser = 0;
};

}  // namespace plovik
