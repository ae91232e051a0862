#pragma once
// The application settings, read from the settings file "PLV14.xml" in the support folder when a
// composition is created and written back whole after every change. The member names are the element
// names of the file. The SMTP password lives in the credential store, never in the file.
#include <optional>
#include <string>

namespace plovik {

struct PLVInfo {
  std::string sForegroundPath, sBackgroundPath;  // start folders of the source pickers
  std::string sSavePath;                         // start folder of the save panel
  std::string sPLVPath, sPicturePath;            // carried in the file only
  std::string sImagePath;                        // start folder of the label-image picker
  std::string sOverlayDir;                       // start folder of the overlay pickers
  std::string sDefaultPLVFilePath;               // project loaded at construction and on reset
  std::string sStartupFileForegroundPath, sStartupFileBackgroundPath;
  std::string sPickDirectory;  // folder of the background gallery
  std::string sPrefix;         // prefix of saved file names
  std::string sSelectedPrinterTemplate;
  int iSelectedPrinterTemplate = 0;  // chosen again from the title at load
  std::string sSelectedBatchPrinterName, sSelectedBatchPrinterTemplate;
  int iSelectedBatchPrinterTemplate = 0;
  std::string sBatchPrintFolder;
  bool bWatchPrintFolder = true;
  std::string sLastBatchForeground, sLastBatchBackground, sLastBatchPLV, sLastBatchOutput;
  bool bLastBatchOutputLowResolution = false;
  bool bLastBatchCheckForNewFiles = true;
  bool bLastBatchAutoStart = false, bLastBatchHideScreen = false;  // carried in the file only
  int iLastBatchLastOutputFileType = 0, iLastBatchLastOutputStyle = 0;
  bool bUseBackgroundSubfolders = false, bUseBatchXMLFile = false;
  std::string sEventModeForegroundFolder, sEventModeBackgroundVertFolder, sEventModeBackgroundHorzFolder,
      sEventModeOutputFolder;
  std::string sEventModeEmailBody, sEventModeEmailTitle;
  std::string sEventModeSelectedTemplate, sEventModePrinterName;
  int iEventModeSelectedTemplate = 0, iEventModePrinterName = 0;
  std::string sEventFontName, sEventLabelSize, sEventFontColor;
  bool bEventDropShadow = false;
  bool bAutoPLVSave = false;  // save a project beside every saved image
  bool bDefaultSMTPServer = false;
  bool bSMTPTSL = false, bSMTPSSL = false;  // STARTTLS, implicit TLS
  std::string sSMTPHost, sSMTPAccountName;
  std::string sSMTPort;  // text, as typed
  // A clear-text password read from an older settings file that the credential store has not taken
  // yet; it stays in the file until the store takes it, so the only copy is never lost. Otherwise empty,
  // so the file's element is written empty. Set the password with SetSMTPPassword.
  std::string sSMTPAccoutPassword;

  // The defaults of a new composition.
  void ResetPLVInfo();
  // Reads every setting of the file; a missing or unreadable file, or one without PLVSettings, reads as
  // an empty element (every listed setting "", 0 or false). A clear-text password moves into the
  // credential store and the file is rewritten at once without it. Answers whether the file was read.
  bool LoadPLVFile();
  // Rewrites the file (mode 0600, in a folder of mode 0700). Answers false, logging, when it could not;
  // the old file then stays as it was.
  bool SavePLVFile() const;

  // The SMTP password: from this session when the store refused it, else from the credential store.
  std::string SMTPPassword() const;
  // Stores the password for sSMTPAccountName in the credential store (an empty one removes it). Answers
  // false when the store refused it: it is then kept for this session only and never written.
  bool SetSMTPPassword(const std::string& password);

  bool operator==(const PLVInfo&) const = default;

 private:
  std::optional<std::string> sessionPassword_;
};

// The settings file: <support>/PLVXML/PLV14.xml.
std::string settingsFilePath();

}  // namespace plovik
