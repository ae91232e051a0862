#pragma once
// The job writer of event mode: a request becomes a project file of the main composition in the
// event output folder, named after the shot and the moment of the request.
#include <functional>
#include <string>

namespace plovik {

class SystemInfo;

enum class EventJobOutcome {
  Written,
  OptionOff,    // the automatic project save is off: no job
  NoFolder,     // no event output folder is set
  WriteFailed,  // the project file could not be written
  BadAddress,   // a mail request without "@": no job
};

struct EventJobResult {
  EventJobOutcome outcome = EventJobOutcome::OptionOff;
  std::string path;  // the job file when written
};

// Main thread. Writes the composition, including what a background choice left for the worker to
// adopt, as outputFolder/<shot>_<stamp>.plv; stamp() gives the hundredths of a second since
// 2010-01-01 04:00:00 +0900. A job that is not written is told to the user.
EventJobResult eventModeSaveNow(const SystemInfo& composition, const std::string& outputFolder,
                                const std::function<long long()>& stamp);

// The requests of the event tab: 1 save, 2 save and print, 3 save and mail (typed is the address
// field's text, taken without the blanks around it). The delivery mode and address become the
// composition's, then the job is written; after a print request the print count goes back to 1. A
// mail address without "@", or that is not one plain address ("Name <guest@example.com>", two
// addresses, a blank inside), shows "Bad Email Address" and writes nothing. (The text-message request
// sets its own mode and address and calls eventModeSaveNow.)
EventJobResult requestEventJob(SystemInfo& composition, int mode, const std::string& typed,
                               const std::string& outputFolder, const std::function<long long()>& stamp);

}  // namespace plovik
