#pragma once
// The record of the event's failed deliveries, beside its photos: one line per failure, the time, the
// photo's name and the cause, separated by tabs. It lasts across runs and restarts, where an alert
// would be gone, and its name is one the event's scans never take for a photo or a job. It never holds
// a guest's address, which stays in the job's own project file, nor any text of a mail server, which
// may repeat that address in any form: a cause is our own words, with a server's codes.
#include <QDateTime>
#include <cstddef>
#include <optional>
#include <string>

namespace plovik {

inline constexpr char kFailedDeliveriesName[] = "Failed Deliveries.txt";
// Far more than an event's failures; a larger file is not ours to grow.
inline constexpr std::size_t kFailedDeliveriesCap = 16u << 20;

std::string failedDeliveriesPath(const std::string& outputFolder);

// Appends the line of photo's failed delivery to the record of outputFolder. cause is fixed words of
// ours (MailFailure::summary for a mail). Every control character in photo and cause (line and
// paragraph separators and escapes among them) becomes a blank. The record is written only when it is
// a plain file of its own (a link, a pipe or a device at its name is refused without waiting) under
// kFailedDeliveriesCap. Answers why the line could not be added (also logged), or nothing when it was.
std::optional<std::string> recordFailedDelivery(const std::string& outputFolder, const std::string& photo,
                                                const std::string& cause,
                                                const QDateTime& when = QDateTime::currentDateTime());

}  // namespace plovik
