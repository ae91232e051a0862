/*
 * Turns result entries into hashed text lines and reads a record back, be it a journal or an older
 * property list. Writing escapes the text fields, adds the numbers and closes the line with a hash
 * of its bytes; reading checks that hash before it splits the line, makes the names plain and
 * passes the entry to the caller's function. A journal is read in pieces through one open
 * descriptor and ends in a mark. No state is kept between calls: the caller holds the mark and
 * passes it back to read on. Entries are handed over while reading, before the final status is
 * known.
 */
#include "workflows/batch/BatchResultsFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QtGlobal>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <pugixml.hpp>

#include "platform/GuardedRead.h"

namespace fs = std::filesystem;

namespace plovik {

namespace {

// The line end belongs to the header, so its length, 32 bytes, is also the offset of the first
// entry.
constexpr std::string_view kHeader = "Plovik batch results, journal 1\n";
// No entry the batch writes comes near it; a longer line is damage, and is skipped without being kept.
constexpr std::size_t kLongestLine = 1u << 20;
// Smaller than the longest line allowed, so one line may take several reads to arrive.
constexpr std::size_t kPiece = 256u << 10;
// The header alone is this long, so even a journal without entries gives a mark with its full 32
// bytes.
constexpr std::size_t kMarkBytes = 32;
constexpr std::size_t kCheckDigits = 8;
// Each file of a made entry: name, device, inode, size, modification and change times.
constexpr std::size_t kFieldsPerFile = 6;

// The cast keeps bytes above 127 from being sign-extended where char is signed; without it the
// same name would hash differently from one platform to another.
std::uint32_t checkOf(std::string_view bytes) {
  std::uint32_t hash = 2166136261u;
  for (const char c : bytes) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
  return hash;
}

// The percent sign is escaped too, so that reading back is unambiguous: a name holding the text
// %09 is written %2509 and comes back as %09, not as a tab.
void appendEscaped(std::string& out, std::string_view text) {
  for (const char c : text) {
    switch (c) {
      case '%':
        out += "%25";
        break;
      case '\t':
        out += "%09";
        break;
      case '\n':
        out += "%0A";
        break;
      case '\r':
        out += "%0D";
        break;
      default:
        out += c;
    }
  }
}

// Undoes appendEscaped, accepting a percent sign before any two hex digits. A malformed escape
// refuses the whole text, since a half-decoded name could point at another file.
std::optional<std::string> unescaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    unsigned value = 0;
    // Both digits must lie inside the text: for "%2" the test is 2 >= 2 and refuses, for "%25" it
    // is 2 >= 3 and goes on.
    if (i + 2 >= text.size()) return std::nullopt;
    const auto [end, error] = std::from_chars(text.data() + i + 1, text.data() + i + 3, value, 16);
    // The parser stops at the first character that is no hex digit, so "%2G" yields a value but
    // ends one character early, and is refused here.
    if (error != std::errc() || end != text.data() + i + 3) return std::nullopt;
    out += char(value);
    i += 2;
  }
  return out;
}

// Accepts the text only as a number from its first to its last character: "12x", a leading space
// and a value too large for Number are refused, and so is a minus sign for an unsigned type.
template <typename Number>
std::optional<Number> numberOf(std::string_view text) {
  Number value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Empty fields are kept, so "a", two tabs and "b" give three fields and an entry without sources
// still has its columns in place. The result has at least one field, and the views point into
// line, so they last no longer than its bytes.
std::vector<std::string_view> fieldsOf(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  for (;;) {
    const std::size_t tab = line.find('\t', start);
    fields.push_back(
        line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
    if (tab == std::string_view::npos) return fields;
    start = tab + 1;
  }
}

// The entry a line holds; none when it is damaged.
std::optional<BatchResultsEntry> entryOf(std::string_view line) {
  // The shortest line that passes is a tab and the eight digits, nine characters in all; this also
  // keeps the subtractions below from wrapping around.
  if (line.size() < kCheckDigits + 1 || line[line.size() - kCheckDigits - 1] != '\t') return std::nullopt;
  const std::string_view body = line.substr(0, line.size() - kCheckDigits - 1);
  const auto check = [&]() -> std::optional<std::uint32_t> {
    std::uint32_t value = 0;
    const std::string_view digits = line.substr(line.size() - kCheckDigits);
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
    if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return value;
  }();
  // The hash shows that the bytes are those written, not that their form is known, so the kind,
  // the field count and the numbers are still tested below.
  if (!check || *check != checkOf(body)) return std::nullopt;
  const std::vector<std::string_view> fields = fieldsOf(body);
  BatchResultsEntry entry;
  std::size_t first = 0;
  // The smallest begun entry has a kind, a token, sources and one name. A made entry has two
  // fields and then six for each file, so 8, 14 or 20 fields fit and 13 do not.
  if (fields[0] == "begun" && fields.size() >= 4) {
    const auto token = numberOf<std::uint64_t>(fields[1]);
    if (!token) return std::nullopt;
    entry.token = *token;
    first = 3;
  } else if (fields[0] == "made" && fields.size() >= 2 + kFieldsPerFile &&
             (fields.size() - 2) % kFieldsPerFile == 0) {
    entry.made = true;
    first = 2;
  } else {
    return std::nullopt;
  }
  // In both forms the sources stand just before the first name: field 2 of a begun entry, field 1
  // of a made one, counting from 0.
  auto madeFrom = unescaped(fields[first - 1]);
  if (!madeFrom) return std::nullopt;
  entry.madeFrom = std::move(*madeFrom);
  // The count test above keeps i + 5 in range: a made entry of 14 fields is visited at 2 and 8,
  // and the last field read is 13.
  for (std::size_t i = first; i < fields.size(); i += entry.made ? kFieldsPerFile : 1) {
    auto name = unescaped(fields[i]);
    if (!name) return std::nullopt;
    entry.names.push_back(std::move(*name));
    if (!entry.made) continue;
    const auto device = numberOf<std::uint64_t>(fields[i + 1]);
    const auto inode = numberOf<std::uint64_t>(fields[i + 2]);
    const auto size = numberOf<std::int64_t>(fields[i + 3]);
    const auto modified = numberOf<std::int64_t>(fields[i + 4]);
    const auto changed = numberOf<std::int64_t>(fields[i + 5]);
    if (!device || !inode || !size || !modified || !changed) return std::nullopt;
    entry.identities.push_back(
        FileIdentity{dev_t(*device), ino_t(*inode), off_t(*size), *modified, *changed});
  }
  return entry;
}

// The entry's name made plain, or none when it would leave the record's folder: an absolute name or
// one that climbs out of it names a file of some other folder, which the record must never hide.
std::optional<std::string> nameInside(const std::string& name) {
  // Works on the text alone, without looking at the disk: "a/../b" becomes "b", "a/.." becomes "."
  // and is refused, and "a/../../b" keeps a leading ".." and is refused.
  const fs::path path = fs::path(name).lexically_normal();
  if (name.empty() || path.is_absolute() || path.empty() || path == ".") return std::nullopt;
  for (const fs::path& part : path)
    if (part == "..") return std::nullopt;
  return path.string();
}

// Keeps the names of entry that stay inside the folder; false when none is left.
bool keepInside(BatchResultsEntry& entry, std::size_t& outside) {
  // Moves the kept names forward in place, each with its identity, so that both lists stay matched
  // by index. With the second of three names outside, the third moves to index 1 and both lists
  // are cut to two.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < entry.names.size(); ++i) {
    const std::optional<std::string> inside = nameInside(entry.names[i]);
    if (!inside) {
      ++outside;
      continue;
    }
    entry.names[kept] = *inside;
    if (entry.made) entry.identities[kept] = entry.identities[i];
    ++kept;
  }
  entry.names.resize(kept);
  if (entry.made) entry.identities.resize(kept);
  // An entry left without names is not counted as damaged; its names are already counted in
  // outside.
  return kept > 0;
}

// errno is cleared first because strtoll sets it on overflow but leaves an old value standing on
// success. An empty text, trailing characters and an element of another kind give none.
std::optional<long long> integerOf(const pugi::xml_node& node) {
  if (std::string_view(node.name()) != "integer") return std::nullopt;
  const char* text = node.child_value();
  char* end = nullptr;
  errno = 0;
  const long long value = std::strtoll(text, &end, 10);
  if (errno != 0 || end == text || *end != '\0') return std::nullopt;
  return value;
}

// One dictionary of a property-list record; none when a field is missing. It has no change time.
std::optional<BatchResultsEntry> legacyEntryOf(const pugi::xml_node& dict) {
  BatchResultsEntry entry;
  entry.made = true;
  std::optional<std::string> name;
  std::optional<long long> device, inode, size, modified;
  // Takes the node right after a key as its value. Unknown keys are passed over, and a key at the
  // end gets a null node, whose empty name fails the type tests.
  for (pugi::xml_node key = dict.child("key"); key; key = key.next_sibling("key")) {
    const pugi::xml_node value = key.next_sibling();
    const std::string_view field = key.child_value();
    if (field == "name" && std::string_view(value.name()) == "string") {
      name = value.child_value();
    } else if (field == "made from" && std::string_view(value.name()) == "string") {
      entry.madeFrom = value.child_value();
    } else if (field == "device") {
      device = integerOf(value);
    } else if (field == "inode") {
      inode = integerOf(value);
    } else if (field == "size") {
      size = integerOf(value);
    } else if (field == "modified") {
      modified = integerOf(value);
    }
  }
  // The sources may be missing, and then stay empty; without any one of these five the file cannot
  // be identified.
  if (!name || !device || !inode || !size || !modified) return std::nullopt;
  entry.names.push_back(*name);
  entry.identities.push_back(
      FileIdentity{dev_t(*device), ino_t(*inode), off_t(*size), std::int64_t(*modified), 0});
  return entry;
}

// A record in an earlier version's form: a property list, read whole.
BatchResultsReading readLegacy(const std::string& folder, const std::string& path, const std::string& bytes,
                               const std::function<void(BatchResultsEntry&&)>& take) {
  // The journal flag and the mark stay unset here, so a property list gives no place to read on
  // from.
  BatchResultsReading reading;
  pugi::xml_document document;
  // Whitespace inside a name is part of it; the DOCTYPE is skipped, never fetched.
  const pugi::xml_node array =
      document.load_buffer(bytes.data(), bytes.size(), pugi::parse_default | pugi::parse_ws_pcdata)
          ? document.child("plist").find_child(
                [](const pugi::xml_node& node) { return node.type() == pugi::node_element; })
          : pugi::xml_node();
  // A failed parse arrives here as a null node, so broken XML and a root of another kind are
  // refused alike.
  if (!array || std::string_view(array.name()) != "array") {
    reading.status = BatchResultsReading::Status::Unreadable;
    reading.problem = "\"" + path + "\" is not a record of batch results";
    return reading;
  }
  reading.status = BatchResultsReading::Status::Read;
  for (const pugi::xml_node& node : array.children()) {
    // Whitespace between the elements is kept as text nodes by the parse options, and must not be
    // counted as damaged entries.
    if (node.type() != pugi::node_element) continue;
    std::optional<BatchResultsEntry> entry;
    if (std::string_view(node.name()) == "string") {
      // A name alone: the file standing at the name now is taken for that result.
      const std::optional<std::string> inside = nameInside(node.child_value());
      if (!inside) {
        ++reading.outside;
        continue;
      }
      const std::optional<FileIdentity> identity =
          fileIdentityOf((fs::path(folder) / *inside).string(), LinkAtName::Refuse);
      // With no file at the name there is nothing to identify, so the name is dropped without
      // being counted.
      if (!identity) continue;
      entry = BatchResultsEntry{true, 0, std::string(), {*inside}, {*identity}};
    } else if (std::string_view(node.name()) == "dict") {
      entry = legacyEntryOf(node);
    }
    if (!entry) {
      ++reading.damaged;
    } else if (keepInside(*entry, reading.outside)) {
      take(std::move(*entry));
    }
  }
  return reading;
}

// Builds a fresh reading, without a mark or counts. Entries may already have been handed over when
// a later read fails, so a caller must look at the status before keeping them.
BatchResultsReading refused(const std::string& path, const std::string& why) {
  BatchResultsReading reading;
  reading.status = BatchResultsReading::Status::Unreadable;
  reading.problem = "\"" + path + "\" was not read: " + why + ".";
  return reading;
}

// Reads into buffer up to want bytes more; answers how many came, or -1 with errno.
ssize_t readSome(int fd, std::string& buffer, std::size_t want) {
  // The buffer is grown for the read and cut back to what came, so at the end of the file or on an
  // error it holds just what it held before.
  const std::size_t had = buffer.size();
  buffer.resize(had + want);
  for (;;) {
    const ssize_t got = ::read(fd, buffer.data() + had, want);
    if (got < 0 && errno == EINTR) continue;
    buffer.resize(had + std::size_t(std::max<ssize_t>(got, 0)));
    return got;
  }
}

}  // namespace

std::size_t batchResultsHeaderSize() { return kHeader.size(); }

// Bytes shorter than the header compare unequal, as substr stops at their end.
bool startsAsBatchResultsJournal(std::string_view bytes) {
  return bytes.substr(0, kHeader.size()) == kHeader;
}

// The order of the fields must match entryOf, and a made entry must have an identity for each
// name, as they are indexed together without a test.
std::string batchResultsLine(const BatchResultsEntry& entry) {
  std::string line = entry.made ? "made" : "begun";
  if (!entry.made) line += '\t' + std::to_string(entry.token);
  line += '\t';
  appendEscaped(line, entry.madeFrom);
  for (std::size_t i = 0; i < entry.names.size(); ++i) {
    line += '\t';
    appendEscaped(line, entry.names[i]);
    if (!entry.made) continue;
    const FileIdentity& id = entry.identities[i];
    for (const std::string& number :
         {std::to_string(std::uint64_t(id.device)), std::to_string(std::uint64_t(id.inode)),
          std::to_string(std::int64_t(id.size)), std::to_string(id.modifiedNanoseconds),
          std::to_string(id.changedNanoseconds)})
      line += '\t' + number;
  }
  // Room for the tab, eight digits and the closing zero that snprintf writes.
  char check[kCheckDigits + 2];
  std::snprintf(check, sizeof check, "\t%08x", unsigned(checkOf(line)));
  return line + check + '\n';
}

std::string batchResultsJournal(const std::vector<BatchResultsEntry>& entries) {
  std::string out(kHeader);
  for (const BatchResultsEntry& entry : entries) out += batchResultsLine(entry);
  return out;
}

BatchResultsReading readBatchResults(const std::string& folder, const std::string& path,
                                     const BatchResultsMark* from,
                                     const std::function<void(BatchResultsEntry&&)>& take) {
  // O_NONBLOCK makes opening a pipe with no writer return at once; O_NOFOLLOW refuses a final link.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    // Saved at once, because building the message may change errno.
    const int error = errno;
    if (error == ENOENT) return BatchResultsReading{};
    return refused(path, error == ELOOP ? "it is a symbolic link" : std::strerror(error));
  }
  struct FdCloser {
    int fd;
    ~FdCloser() { ::close(fd); }
  } closer{fd};
  struct stat info {};
  // Asks the open descriptor, not the path, so the file tested is the file read even if the name
  // is given to another meanwhile.
  if (::fstat(fd, &info) != 0) return refused(path, std::strerror(errno));
  if (!S_ISREG(info.st_mode)) return refused(path, "it is not a regular file");

  BatchResultsReading reading;
  reading.status = BatchResultsReading::Status::Read;
  std::string buffer;
  std::uint64_t offset = 0;  // of buffer's first byte in the file
  if (from != nullptr) {
    std::string last(from->lastBytes.size(), '\0');
    // A mark never holds more bytes than lie before its end, so this does not wrap. With an end of
    // 500 and 32 bytes, bytes 468 to 499 are compared and reading goes on at 500.
    const std::uint64_t at = from->end - last.size();
    // A new inode shows a replaced file, a smaller size a shortened one, and different last bytes
    // one rewritten in place. pread leaves the file position alone, so the lseek at the end is
    // what moves it to the mark.
    if (info.st_dev != from->device || info.st_ino != from->inode ||
        std::uint64_t(info.st_size) < from->end ||
        ::pread(fd, last.data(), last.size(), off_t(at)) != ssize_t(last.size()) || last != from->lastBytes ||
        ::lseek(fd, off_t(from->end), SEEK_SET) < 0) {
      reading.status = BatchResultsReading::Status::Replaced;
      return reading;
    }
    offset = from->end;
  } else {
    // A read may bring fewer bytes than asked for, so the header is judged only once enough have
    // come or the file has ended. An empty file goes on to the property-list reader, which refuses
    // it.
    while (buffer.size() < kHeader.size()) {
      const ssize_t got = readSome(fd, buffer, kPiece);
      if (got < 0) return refused(path, std::strerror(errno));
      if (got == 0) break;
    }
    if (!startsAsBatchResultsJournal(buffer)) {
      // An earlier version's record is a property list, read whole as it was then.
      while (buffer.size() <= kGuardedReadDefaultCap) {
        const ssize_t got = readSome(fd, buffer, kPiece);
        if (got < 0) return refused(path, std::strerror(errno));
        if (got == 0) break;
      }
      // The loop stops after the piece that passes the cap, so a huge file is refused without
      // being read to its end.
      if (buffer.size() > kGuardedReadDefaultCap)
        return refused(path, "it is larger than " + std::to_string(kGuardedReadDefaultCap) + " bytes");
      return readLegacy(folder, path, buffer, take);
    }
    // The first piece may already hold entries after the header; they stay in the buffer, and
    // offset moves along with its new first byte.
    buffer.erase(0, kHeader.size());
    offset = kHeader.size();
  }
  reading.journal = true;

  bool skipping = false;    // inside a line too long to be an entry
  std::size_t scanned = 0;  // bytes of buffer known to hold no line end
  for (;;) {
    std::size_t start = 0;
    // The search starts at scanned but the line at start, so a long line arriving in pieces is not
    // searched again from its beginning.
    for (std::size_t end; (end = buffer.find('\n', scanned)) != std::string::npos;
         scanned = start = end + 1) {
      // This line end closes an overlong line: its remaining bytes are dropped, it counts once as
      // damaged, and the next line is read normally.
      if (skipping) {
        skipping = false;
        ++reading.damaged;
      } else if (std::optional<BatchResultsEntry> entry =
                     entryOf(std::string_view(buffer).substr(start, end - start))) {
        if (keepInside(*entry, reading.outside)) take(std::move(*entry));
      } else {
        ++reading.damaged;
      }
    }
    // Erasing once for each piece, not for each line, keeps the unfinished tail from being moved
    // again and again.
    buffer.erase(0, start);
    offset += start;
    scanned = buffer.size();
    // Gives up the bytes of an overlong line but still counts them in offset. While skipping, this
    // can happen several times before the line ends.
    if (buffer.size() > kLongestLine) {
      skipping = true;
      offset += buffer.size();
      buffer.clear();
      scanned = 0;
    }
    const ssize_t got = readSome(fd, buffer, kPiece);
    if (got < 0) return refused(path, std::strerror(errno));
    if (got == 0) break;
  }
  // A short tail is reported as cut off but not as damaged, since it may be an entry still being
  // appended. offset stays before it, so a later read from the mark meets the line whole.
  reading.cutShort = skipping || !buffer.empty();
  // The loop counts an overlong line at its end, which this one never reached.
  if (skipping) ++reading.damaged;
  // The mark needs the bytes before the end read: read back what the pieces dropped.
  BatchResultsMark mark{info.st_dev, info.st_ino, offset, std::string()};
  mark.lastBytes.resize(std::min<std::uint64_t>(kMarkBytes, offset));
  if (::pread(fd, mark.lastBytes.data(), mark.lastBytes.size(), off_t(offset - mark.lastBytes.size())) !=
      ssize_t(mark.lastBytes.size()))
    return refused(path, std::strerror(errno));
  reading.mark = std::move(mark);
  return reading;
}

}  // namespace plovik
