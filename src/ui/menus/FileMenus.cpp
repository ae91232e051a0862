/*
 * Builds menus from a table and connects their items to file actions, and adds a hand-built menu
 * for two page panels. addFileActionMenus walks the rows from menuTables, makes a separator or a
 * named QAction of each, and lets the handler call the row's function on the shared FileActions
 * object. addPageMenu stands apart from the table because its items act on other objects than
 * FileActions.
 */
#include "ui/menus/FileMenus.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeySequence>
#include <QMenu>
#include <functional>

namespace plovik {

namespace {

// The run function decides what a row is: an empty one makes a separator, and the other fields are
// then ignored. The name of a real item should be unique within the bar, since other code finds
// the action by it.
struct MenuEntry {
  const char* name;  // objectName; empty for a separator
  const char* text;
  QKeySequence shortcut;
  std::function<void(FileActions&)> run;
};

struct MenuTable {
  const char* title;
  std::vector<MenuEntry> entries;
};

// Binds the image kind by value, so that one loader taking an argument fits the same signature as
// the plain actions.
std::function<void(FileActions&)> effect(EffectImage image) {
  return [image](FileActions& a) { a.loadEffectImage(image); };
}

std::function<void(FileActions&)> overlay(OverlayKind kind) {
  return [kind](FileActions& a) { a.loadOverlay(kind); };
}

// A member pointer such as &FileActions::saveImage converts to the std::function of a row, which
// calls it on the object passed to run. Standard keys such as QKeySequence::Open take the
// platform's own binding, while the sequences given as text are fixed.
std::vector<MenuTable> menuTables() {
  return {
      {"&File",
       {{"loadForeground", "Open &Foreground or Project...", QKeySequence::Open,
         &FileActions::loadForeground},
        {"loadBackground", "Open &Background...", QKeySequence("Ctrl+Shift+O"), &FileActions::loadBackground},
        {"saveImage", "&Save", QKeySequence::Save, &FileActions::saveImage},
        {"", "", {}, {}},
        {"saveColorPresets", "Save Color Presets...", QKeySequence("Ctrl+Alt+S"),
         &FileActions::saveColorPresets},
        {"loadColorPresets", "Load Color Presets...", QKeySequence("Ctrl+Alt+O"),
         &FileActions::loadColorPresets},
        {"", "", {}, {}},
        {"quit", "&Quit", QKeySequence("Ctrl+Q"), [](FileActions&) { QCoreApplication::quit(); }}}},
      {"&Images",
       {{"loadFrameImage", "Frame Image...", {}, effect(EffectImage::Frame)},
        {"loadSilhouetteImage", "Silhouette Image...", {}, effect(EffectImage::Silhouette)},
        {"loadTextureImageFrame", "Frame Texture...", {}, effect(EffectImage::FrameTexture)},
        {"loadTextureImageReflection", "Reflection Texture...", {}, effect(EffectImage::ReflectionTexture)},
        {"loadFrameImageOverlay", "Frame Overlay Image...", {}, effect(EffectImage::FrameOverlay)},
        {"loadTextureImageFrameOverlay",
         "Frame Overlay Texture...",
         {},
         effect(EffectImage::FrameOverlayTexture)},
        {"loadTextureImage", "Texture...", {}, effect(EffectImage::Texture)},
        {"loadImage", "Label Image...", QKeySequence("Ctrl+Shift+I"), &FileActions::loadImage}}},
      {"&Overlays",
       {{"loadFrameOverlay", "Frame Overlay...", {}, overlay(OverlayKind::Frame)},
        {"loadForegroundOverlay", "Foreground Overlay...", {}, overlay(OverlayKind::Foreground)},
        {"loadBackgroundOverlay", "Background Overlay...", {}, overlay(OverlayKind::Background)},
        {"loadAutomaticOverlays", "Automatic Overlays...", QKeySequence("Ctrl+Shift+A"),
         &FileActions::loadAutomaticOverlays}}},
      {"&Help",
       {{"showPLVHelp", "Plovik Help", QKeySequence::HelpContents, &FileActions::showPLVHelp},
        {"facebookBack", "Back", QKeySequence::Back, &FileActions::facebookBack}}},
  };
}

}  // namespace

void addFileActionMenus(QMenuBar& bar, FileActions& actions) {
  for (const MenuTable& table : menuTables()) {
    QMenu* menu = bar.addMenu(QMenu::tr(table.title));
    for (const MenuEntry& entry : table.entries) {
      // An empty std::function tests false; calling it would throw, so separators must leave the
      // loop here.
      if (!entry.run) {
        menu->addSeparator();
        continue;
      }
      QAction* action = menu->addAction(QMenu::tr(entry.text));
      action->setObjectName(entry.name);
      action->setShortcut(entry.shortcut);
      // The default context would answer only while the menu bar's own window is active.
      action->setShortcutContext(Qt::ApplicationShortcut);
      // The function is copied into the handler because the table is gone once this function
      // returns, while actions is held by reference. With action as the context object, the
      // connection ends with the menu item.
      QObject::connect(action, &QAction::triggered, action, [&actions, run = entry.run] { run(actions); });
    }
  }
}

void addPageMenu(QMenuBar& bar, ReviewBatchOutput& review, CompareFiles& compare) {
  QMenu* menu = bar.addMenu(QMenu::tr("&Pages"));
  QAction* showReview = menu->addAction(QMenu::tr("Review Batch Output..."));
  showReview->setObjectName("showReviewBatchOutput");
  // The panel itself is the receiver, so Qt drops the connection when either the item or the panel
  // is destroyed.
  QObject::connect(showReview, &QAction::triggered, &review, &ReviewBatchOutput::showReviewBatchOutput);
  QAction* showCompare = menu->addAction(QMenu::tr("Compare Foregrounds..."));
  showCompare->setObjectName("showCompareFiles");
  QObject::connect(showCompare, &QAction::triggered, &compare, &CompareFiles::showCompareFiles);
}

}  // namespace plovik
