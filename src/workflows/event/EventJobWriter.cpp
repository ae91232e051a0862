/*
 * Turns a request from the event tab into a job file. requestEventJob checks the address, puts the
 * mode and address into the composition, and calls eventModeSaveNow, which tests the preconditions
 * and writes the file. The outcome tells the caller which step ended the request, and each refusal
 * has already been shown as an alert.
 */
#include "workflows/event/EventJobWriter.h"

#include <QtGlobal>

#include "model/composition/SystemInfo.h"
#include "platform/Alerts.h"
#include "platform/MailTransport.h"
#include "workflows/event/EventRules.h"

namespace plovik {

EventJobResult eventModeSaveNow(const SystemInfo& composition, const std::string& outputFolder,
                                const std::function<long long()>& stamp) {
  EventJobResult result;
  if (!composition.oPLVInfo->bAutoPLVSave) {
    showAlert("Job Not Saved", "Turn on the automatic project save to save, print or send in event mode.");
    return result;
  }
  if (outputFolder.empty()) {
    result.outcome = EventJobOutcome::NoFolder;
    showAlert("Job Not Saved", "Choose the event output folder in the event setup first.");
    return result;
  }
  // stamp is called only once the option and folder tests have passed, so a refused request never
  // asks for one.
  const std::string name = eventJobName(composition.pForegroundBitmapInfo->sourceImageFullPath(), stamp());
  qInfo("Path file  %s.", outputFolder.c_str());
  qInfo("Path file  %s.", name.c_str());
  const std::string path = outputFolder + "/" + name + ".plv";
  if (!composition.saveImageStateToXML(path, true)) {
    result.outcome = EventJobOutcome::WriteFailed;
    showAlert("Job Not Saved", "The job could not be written to " + outputFolder + ".");
    return result;
  }
  result.outcome = EventJobOutcome::Written;
  result.path = path;
  return result;
}

EventJobResult requestEventJob(SystemInfo& composition, int mode, const std::string& typed,
                               const std::string& outputFolder, const std::function<long long()>& stamp) {
  constexpr int kSaveAndMail = 3, kSaveAndPrint = 2;
  constexpr char kBlanks[] = " \t\r\n";
  const std::size_t first = typed.find_first_not_of(kBlanks);
  // For " a@b " the first kept character is at 1 and the last at 3, so 3 + 1 - 1 = 3 characters
  // are taken. A text of blanks alone is caught beforehand, because npos is no valid start for
  // substr.
  const std::string address = first == std::string::npos
                                  ? std::string()
                                  : typed.substr(first, typed.find_last_not_of(kBlanks) + 1 - first);
  if (mode == kSaveAndMail && address.find('@') == std::string::npos) {
    showAlert("Bad Email Address", "No @ found in email address.");
    return {EventJobOutcome::BadAddress, {}};
  }
  // A name with the address in angle brackets, a second address or a blank inside would be refused
  // only at the send, long after the guest has gone.
  if (mode == kSaveAndMail && !isPlainMailAddress(address)) {
    showAlert("Bad Email Address",
              "Type the guest's address alone, such as guest@example.com: without a name, blanks, commas or "
              "angle brackets.");
    return {EventJobOutcome::BadAddress, {}};
  }
  {
    // Mode and address change under one lock, so a reader holding it cannot pair a new mode with
    // the previous guest's address. Requests other than mail clear the address. The block ends the
    // lock before the file is written.
    std::lock_guard lock(settingsMutex());
    composition.iEventSaveMode = mode;
    composition.sEventEmail = mode == kSaveAndMail ? address : std::string();
  }
  EventJobResult result = eventModeSaveNow(composition, outputFolder, stamp);
  // Reset after the write, so the composition still holds the requested count while the job is
  // being saved. This happens even if the job was not written.
  if (mode == kSaveAndPrint) composition.iEventPrintCount = 1;
  return result;
}

}  // namespace plovik
