/*
 * Loads and saves the application settings as one flat XML element, and moves the mail password
 * out of it when the credential store takes it. One table drives both directions. The password can
 * sit in three places, which SMTPPassword asks in order: the session copy, the clear-text member,
 * then the store. LoadPLVFile and SetSMTPPassword therefore clear the copies that would hide a
 * newer password.
 */
#include "model/PLVInfo.h"

#include <QtGlobal>

#include "model/FieldTable.h"
#include "model/SupportXml.h"
#include "platform/CredentialStore.h"

namespace plovik {

namespace {

constexpr char kSettingsFile[] = "PLV14.xml";
constexpr char kRoot[] = "PLVSettings";

using P = PLVInfo;
// Members not listed, such as bWatchPrintFolder and the template indexes, are not saved, and a
// load leaves them alone. sSMTPAccoutPassword is listed so that a password in an older file is
// found and can be moved.
constexpr Field<P> kSettingsFields[] = {
    {"sForegroundPath", &P::sForegroundPath},
    {"sBackgroundPath", &P::sBackgroundPath},
    {"sSavePath", &P::sSavePath},
    {"sPLVPath", &P::sPLVPath},
    {"sPicturePath", &P::sPicturePath},
    {"sStartupFileForegroundPath", &P::sStartupFileForegroundPath},
    {"sStartupFileBackgroundPath", &P::sStartupFileBackgroundPath},
    {"sImagePath", &P::sImagePath},
    {"sPickDirectory", &P::sPickDirectory},
    {"sOverlayDir", &P::sOverlayDir},
    {"sDefaultPLVFilePath", &P::sDefaultPLVFilePath},
    {"sPrefix", &P::sPrefix},
    {"sSelectedPrinterTemplate", &P::sSelectedPrinterTemplate},
    {"sSelectedBatchPrinterName", &P::sSelectedBatchPrinterName},
    {"sSelectedBatchPrinterTemplate", &P::sSelectedBatchPrinterTemplate},
    {"sBatchPrintFolder", &P::sBatchPrintFolder},
    {"sLastBatchForeground", &P::sLastBatchForeground},
    {"sLastBatchBackground", &P::sLastBatchBackground},
    {"sLastBatchPLV", &P::sLastBatchPLV},
    {"sLastBatchOutput", &P::sLastBatchOutput},
    {"bLastBatchOutputLowResolution", &P::bLastBatchOutputLowResolution},
    {"bLastBatchCheckForNewFiles", &P::bLastBatchCheckForNewFiles},
    {"bLastBatchAutoStart", &P::bLastBatchAutoStart},
    {"bLastBatchHideScreen", &P::bLastBatchHideScreen},
    {"iLastBatchLastOutputFileType", &P::iLastBatchLastOutputFileType},
    {"iLastBatchLastOutputStyle", &P::iLastBatchLastOutputStyle},
    {"bUseBackgroundSubfolders", &P::bUseBackgroundSubfolders},
    {"bUseBatchXMLFile", &P::bUseBatchXMLFile},
    {"sEventModeForegroundFolder", &P::sEventModeForegroundFolder},
    {"sEventModeBackgroundVertFolder", &P::sEventModeBackgroundVertFolder},
    {"sEventModeBackgroundHorzFolder", &P::sEventModeBackgroundHorzFolder},
    {"sEventModeOutputFolder", &P::sEventModeOutputFolder},
    {"sEventModeEmailBody", &P::sEventModeEmailBody},
    {"sEventModeEmailTitle", &P::sEventModeEmailTitle},
    {"sEventModeSelectedTemplate", &P::sEventModeSelectedTemplate},
    {"sEventModePrinterName", &P::sEventModePrinterName},
    {"sEventFontName", &P::sEventFontName},
    {"sEventLabelSize", &P::sEventLabelSize},
    {"sEventFontColor", &P::sEventFontColor},
    {"bEventDropShadow", &P::bEventDropShadow},
    {"bAutoPLVSave", &P::bAutoPLVSave},
    {"bDefaultSMTPServer", &P::bDefaultSMTPServer},
    {"bSMTPTSL", &P::bSMTPTSL},
    {"bSMTPSSL", &P::bSMTPSSL},
    {"sSMTPHost", &P::sSMTPHost},
    {"sSMTPAccountName", &P::sSMTPAccountName},
    {"sSMTPAccoutPassword", &P::sSMTPAccoutPassword},
    {"sSMTPort", &P::sSMTPort},
};

}  // namespace

std::string settingsFilePath() { return supportXmlPath(kSettingsFile); }

// Also drops the session password; nothing is written to disk.
void PLVInfo::ResetPLVInfo() { *this = PLVInfo(); }

bool PLVInfo::LoadPLVFile() {
  ProcessXML xml;
  bool found = false;
  if (xml.OpenXMLFile(settingsFilePath())) {
    const auto roots = xml.FindNodesForPath(std::string(".//") + kRoot);
    found = !roots.empty();
    if (found) xml.SetActiveElement(roots.front());
  }
  // Without an element every getter answers "", 0 or false, as for an empty element.
  readFields<PLVInfo>(xml, *this, kSettingsFields);
  // The session copy is not in the table, and SMTPPassword would prefer it to what was just
  // loaded.
  sessionPassword_.reset();

  if (!sSMTPAccoutPassword.empty()) {
    // The order matters: store, clear, rewrite. Clearing before the store has accepted could lose
    // the only copy, and SavePLVFile writes whatever the member holds. If the rewrite fails, a
    // later load finds the password in the file and tries the move again.
    if (credentialStore().store(sSMTPAccountName, sSMTPAccoutPassword)) {
      sSMTPAccoutPassword.clear();
      if (!SavePLVFile())
        qWarning("The settings file still holds the mail password: it could not be rewritten");
    } else {
      qWarning("The mail password could not be moved into the credential store; the settings file keeps it");
    }
  }
  return found;
}

bool PLVInfo::SavePLVFile() const {
  ProcessXML xml;
  if (!startSupportXmlSave(xml, kSettingsFile, 0600)) return false;
  xml.OpenNode(kRoot);
  writeFields<PLVInfo>(xml, *this, kSettingsFields);
  xml.CloseNode(kRoot);
  // The single writes are not checked one by one; this answer decides whether the save succeeded.
  return xml.EndXMLSave();
}

std::string PLVInfo::SMTPPassword() const {
  if (sessionPassword_) return *sessionPassword_;
  if (!sSMTPAccoutPassword.empty()) return sSMTPAccoutPassword;
  return credentialStore().lookup(sSMTPAccountName).value_or(std::string());
}

// Set sSMTPAccountName first, as the store entry is filed under it. The settings file is not
// rewritten here; a clear-text password in it goes with the next successful SavePLVFile.
bool PLVInfo::SetSMTPPassword(const std::string& password) {
  sSMTPAccoutPassword.clear();
  sessionPassword_.reset();
  CredentialStore& store = credentialStore();
  if (password.empty() ? store.remove(sSMTPAccountName) : store.store(sSMTPAccountName, password))
    return true;
  // An empty password whose removal failed is kept too: the optional then holds empty text, so
  // SMTPPassword answers that instead of asking the store.
  sessionPassword_ = password;
  qWarning("No credential store took the mail password: it is kept for this session only");
  return false;
}

}  // namespace plovik
