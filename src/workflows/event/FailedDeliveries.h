#pragma once
// The record of the event's failed deliveries, beside its photos: one line per failure, the time, the
// photo's name and the cause, separated by tabs. It lasts across runs and restarts, where an alert
// would be gone, and its name is one the event's scans never take for a photo or a job. It never holds
// a guest's address: that stays in the job's own project file.
#include <QDateTime>
#include <string>

namespace plovik {

inline constexpr char kFailedDeliveriesName[] = "Failed Deliveries.txt";

std::string failedDeliveriesPath(const std::string& outputFolder);

// Adds the line of photo's failed delivery to the record of outputFolder, replacing the file whole;
// line breaks in cause become blanks. False, logging why, when the record could not be written.
bool recordFailedDelivery(const std::string& outputFolder, const std::string& photo, const std::string& cause,
                          const QDateTime& when = QDateTime::currentDateTime());

}  // namespace plovik
