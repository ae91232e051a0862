/*
 * Filters handed-over paths and passes each accepted list to the receiver, or keeps it until
 * attach supplies one.
 */
#include "workflows/HandOverInbox.h"

#include <QtGlobal>
#include <filesystem>
#include <system_error>
#include <utility>

#include "workflows/SourceFileTypes.h"

namespace plovik {

bool isHandOverPath(const std::string& path) {
  std::error_code error;
  const std::filesystem::path file(path);
  // The error code overload makes a path that cannot be examined count as refused instead of
  // throwing.
  return std::filesystem::is_regular_file(file, error) && isSourceImageName(file.filename().string());
}

void HandOverInbox::handOver(const std::vector<std::string>& paths) {
  std::vector<std::string> accepted;
  for (const std::string& path : paths) {
    if (isHandOverPath(path))
      accepted.push_back(path);
    else
      qWarning("Handed-over file refused, not an image file: %s", path.c_str());
  }
  if (accepted.empty()) return;
  if (receiver_)
    receiver_(accepted);
  else
    kept_.push_back(std::move(accepted));
}

void HandOverInbox::attach(Receiver receiver) {
  receiver_ = std::move(receiver);
  // kept_ is emptied before the first delivery, so nothing is delivered twice.
  for (const auto& paths : std::exchange(kept_, {})) receiver_(paths);
}

}  // namespace plovik
