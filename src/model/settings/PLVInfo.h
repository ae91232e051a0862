#pragma once
// The application settings, read from the settings file "PLV14.xml" in the support folder when a
// composition is created and written back whole after every change. The member names are the element
// names of the file. The SMTP password lives in the credential store, never in the file.
#include <string>

#include "model/Relaxed.h"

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
  Relaxed<int> iSelectedPrinterTemplate = 0;  // chosen again from the title at load
  std::string sSelectedBatchPrinterName, sSelectedBatchPrinterTemplate;
  Relaxed<int> iSelectedBatchPrinterTemplate = 0;
  std::string sBatchPrintFolder;
  Relaxed<bool> bWatchPrintFolder = true;
  std::string sLastBatchForeground, sLastBatchBackground, sLastBatchPLV, sLastBatchOutput;
  Relaxed<bool> bLastBatchOutputLowResolution = false;
  Relaxed<bool> bLastBatchCheckForNewFiles = true;
  Relaxed<bool> bLastBatchAutoStart = false, bLastBatchHideScreen = false;  // carried in the file only
  Relaxed<int> iLastBatchLastOutputFileType = 0, iLastBatchLastOutputStyle = 0;
  Relaxed<bool> bUseBackgroundSubfolders = false, bUseBatchXMLFile = false;
  std::string sEventModeForegroundFolder, sEventModeBackgroundVertFolder, sEventModeBackgroundHorzFolder,
      sEventModeOutputFolder;
  std::string sEventModeEmailBody, sEventModeEmailTitle;
  std::string sEventModeSelectedTemplate, sEventModePrinterName;
  Relaxed<int> iEventModeSelectedTemplate = 0, iEventModePrinterName = 0;
  std::string sEventFontName, sEventLabelSize, sEventFontColor;
  Relaxed<bool> bEventDropShadow = false;
  Relaxed<bool> bAutoPLVSave = false;  // save a project beside every saved image
  Relaxed<bool> bDefaultSMTPServer = false;
  Relaxed<bool> bSMTPTSL = false, bSMTPSSL = false;  // STARTTLS, implicit TLS
  std::string sSMTPHost, sSMTPAccountName;
  std::string sSMTPort;  // text, as typed
  // The file's password element: always written empty. A clear-text password that an older version
  // left there is moved out at load (see LoadPLVFile), so this stays empty; set the password with
  // SetSMTPPassword.
  std::string sSMTPAccoutPassword;

  // The defaults of a new composition.
  void ResetPLVInfo();
  // Reads every setting of the file; a missing or unreadable file, or one without PLVSettings, reads as
  // an empty element (every listed setting "", 0 or false). A file that exists but cannot be read,
  // parsed or has no PLVSettings is renamed aside ("PLV14.xml.unreadable"), with a message, so that no
  // save replaces it; any password element is dropped from it first.
  // A clear-text password leaves the file: it moves into the credential store, or, when the store
  // refuses it, is kept in memory until quit and the user is told once to enter it again; the file is
  // rewritten at once without it. Answers whether the file was read.
  bool LoadPLVFile();
  // Rewrites the file (mode 0600, in a folder of mode 0700). Answers false, logging, when it could not;
  // the old file then stays as it was.
  bool SavePLVFile() const;

  // The SMTP password of sSMTPAccountName: the one kept for this run when the store refused it, else
  // the credential store's.
  std::string SMTPPassword() const;
  // Stores the password for sSMTPAccountName in the credential store (an empty one removes it). Answers
  // false when the store refused it: it is then kept for this session only and never written.
  bool SetSMTPPassword(const std::string& password);

  bool operator==(const PLVInfo&) const = default;
};

// Forgets the passwords kept in memory for this run, and lets the next refused migration tell the user
// again: the state of a new run.
void forgetSessionPasswords();

// The settings file: <support>/PLVXML/PLV14.xml.
std::string settingsFilePath();

}  // namespace plovik
