#include "model/settings/PLVInfo.h"

#include <unistd.h>

#include <QtGlobal>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <utility>

#include "model/xml/FieldRanges.h"
#include "model/xml/FieldTable.h"
#include "model/xml/SupportXml.h"
#include "platform/Alerts.h"
#include "platform/CredentialStore.h"
#include "platform/GuardedRead.h"
#include "platform/WholeFile.h"

namespace plovik {

namespace {

constexpr char kSettingsFile[] = "PLV14.xml";
constexpr char kRoot[] = "PLVSettings";
constexpr char kPasswordElement[] = "sSMTPAccoutPassword";

using P = PLVInfo;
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
    {"iLastBatchLastOutputFileType", &P::iLastBatchLastOutputFileType, ranges::kOutputType},
    {"iLastBatchLastOutputStyle", &P::iLastBatchLastOutputStyle, ranges::kOutputStyle},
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
    {kPasswordElement, &P::sSMTPAccoutPassword},
    {"sSMTPort", &P::sSMTPort},
};
static_assert(everyNumberBounded(kSettingsFields));

// Passwords the credential store refused, by account: held in memory for the rest of the run, shared
// by both compositions, never written anywhere.
struct SessionPasswords {
  std::mutex mutex;
  std::map<std::string, std::string> byAccount;
  bool reentryTold = false;
};

SessionPasswords& sessionPasswords() {
  static SessionPasswords passwords;
  return passwords;
}

std::optional<std::string> sessionPassword(const std::string& account) {
  SessionPasswords& session = sessionPasswords();
  std::lock_guard lock(session.mutex);
  const auto found = session.byAccount.find(account);
  if (found == session.byAccount.end()) return std::nullopt;
  return found->second;
}

void keepForSession(const std::string& account, std::optional<std::string> password) {
  SessionPasswords& session = sessionPasswords();
  std::lock_guard lock(session.mutex);
  if (password) {
    session.byAccount[account] = std::move(*password);
  } else {
    session.byAccount.erase(account);
  }
}

// Once a run: the first refused migration tells the user; a second composition reading the same old
// file does not tell again.
void tellPasswordMustBeEnteredAgain() {
  {
    SessionPasswords& session = sessionPasswords();
    std::lock_guard lock(session.mutex);
    if (session.reentryTold) return;
    session.reentryTold = true;
  }
  showAlert("Mail password",
            "The mail password of the old settings file could not be put into the keyring. It is used "
            "until Plovik quits and is no longer in the settings file: enter it again in the mail "
            "settings.");
}

// The bytes of text without any password element, also one cut off by the end of the file.
std::string withoutPasswordElements(std::string text) {
  const std::string open = std::string("<") + kPasswordElement,
                    close = std::string("</") + kPasswordElement + ">";
  for (std::size_t at = text.find(open); at != std::string::npos; at = text.find(open, at)) {
    const std::size_t after = at + open.size();
    if (after < text.size() && std::string_view(">/ \t\r\n").find(text[after]) == std::string_view::npos) {
      at = after;  // another element whose name only starts the same
      continue;
    }
    const std::size_t tagEnd = text.find('>', after);
    std::size_t end = std::string::npos;
    if (tagEnd != std::string::npos && text[tagEnd - 1] == '/') {
      end = tagEnd + 1;
    } else if (tagEnd != std::string::npos) {
      end = text.find(close, tagEnd);
      if (end != std::string::npos) end += close.size();
    }
    text.erase(at, end == std::string::npos ? std::string::npos : end - at);
  }
  return text;
}

// The bytes of the settings file, or none when it is no regular file or cannot be read: a pipe
// planted at its name is never waited on.
std::optional<std::string> fileBytes(const std::string& path) {
  GuardedRead read = readGuardedFile(path, kGuardedReadDefaultCap, LinkAtName::Follow);
  if (!read.ok()) return std::nullopt;
  return std::move(read.bytes);
}

// A settings file that cannot be read as settings is renamed beside itself, so the defaults never
// replace it. A clear-text password an older version left in it goes first: the copy kept aside is
// for the user to recover settings from, and may outlive every other copy of the password.
void keepUnreadableFileAside(const std::string& path) {
  if (const std::optional<std::string> bytes = fileBytes(path)) {
    const std::string kept = withoutPasswordElements(*bytes);
    // A full disk may refuse the cleaned copy: the file is then kept aside as it is, never lost.
    if (kept != *bytes && !writeWholeFile(path, kept, 0600))
      qWarning("The settings file %s holds a password that could not be removed from it", path.c_str());
  }
  const KeptAside kept = keepAside(path, [&](int number) {
    return path + ".unreadable" + (number > 1 ? "-" + std::to_string(number) : std::string());
  });
  if (!kept.path.empty()) {
    qWarning("The settings file %s could not be read; it is kept as %s", path.c_str(), kept.path.c_str());
    showAlert("Settings file unreadable", "The settings file " + path +
                                              " could not be read. It was kept as " + kept.path +
                                              " and the settings start from their defaults.");
    return;
  }
  qWarning("The unreadable settings file %s could not be kept aside: %s", path.c_str(), kept.error.c_str());
  showAlert("Settings file unreadable", "The settings file " + path +
                                            " could not be read and could not be kept aside; the next "
                                            "settings change replaces it.");
}

}  // namespace

std::string settingsFilePath() { return supportXmlPath(kSettingsFile); }

void PLVInfo::ResetPLVInfo() { *this = PLVInfo(); }

bool PLVInfo::LoadPLVFile() {
  const std::string path = settingsFilePath();
  ProcessXML xml;
  bool found = false;
  if (xml.OpenXMLFile(path)) {
    const auto roots = xml.FindNodesForPath(std::string(".//") + kRoot);
    found = !roots.empty();
    if (found) xml.SetActiveElement(roots.front());
  }
  // A file that is no settings file would read as all empty and be replaced at the next save.
  if (!found && ::access(path.c_str(), F_OK) == 0) {
    xml.CloseXMLFile();
    keepUnreadableFileAside(path);
  }
  // Without an element every getter answers "", 0 or false, as for an empty element.
  readFields<PLVInfo>(xml, *this, kSettingsFields);

  // A file written before the keyring held passwords: the password leaves the file now, whether or
  // not the store takes it. Every password element counts, not only the one the fields read (a later
  // empty one, or one outside the settings element, would leave the others in clear text).
  std::string password = std::exchange(sSMTPAccoutPassword, std::string());
  for (const XmlElement& element : xml.FindNodesForPath(std::string(".//") + kPasswordElement)) {
    std::string value = unescapeXmlValue(element.child_value());
    if (password.empty() && !value.empty()) password = std::move(value);
  }
  if (!password.empty()) {
    if (credentialStore().store(sSMTPAccountName, password)) {
      keepForSession(sSMTPAccountName, std::nullopt);
    } else {
      keepForSession(sSMTPAccountName, password);
      qWarning("The mail password could not be moved into the credential store; it is kept until quit");
      tellPasswordMustBeEnteredAgain();
    }
    if (!SavePLVFile())
      qWarning("The settings file still holds the mail password: it could not be rewritten");
  }
  return found;
}

bool PLVInfo::SavePLVFile() const {
  ProcessXML xml;
  if (!startSupportXmlSave(xml, kSettingsFile, 0600)) return false;
  // The password element is written empty whatever the field holds: the password lives in the
  // credential store or, for this run only, in memory.
  PLVInfo written = *this;
  written.sSMTPAccoutPassword.clear();
  xml.OpenNode(kRoot);
  writeFields<PLVInfo>(xml, written, kSettingsFields);
  xml.CloseNode(kRoot);
  return xml.EndXMLSave();
}

std::string PLVInfo::SMTPPassword() const {
  if (std::optional<std::string> kept = sessionPassword(sSMTPAccountName)) return *kept;
  return credentialStore().lookup(sSMTPAccountName).value_or(std::string());
}

bool PLVInfo::SetSMTPPassword(const std::string& password) {
  keepForSession(sSMTPAccountName, std::nullopt);
  CredentialStore& store = credentialStore();
  if (password.empty() ? store.remove(sSMTPAccountName) : store.store(sSMTPAccountName, password))
    return true;
  keepForSession(sSMTPAccountName, password);
  qWarning("No credential store took the mail password: it is kept for this session only");
  return false;
}

void forgetSessionPasswords() {
  SessionPasswords& session = sessionPasswords();
  std::lock_guard lock(session.mutex);
  session.byAccount.clear();
  session.reentryTold = false;
}

}  // namespace plovik
