#include "platform/WholeFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QtGlobal>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <optional>
#include <utility>
#include <vector>

namespace plovik {

namespace {

// What no user writes into a file name: every temporary file of ours carries it, then this host's
// identity, the process id and a number: "<target>.plovik~<identity>.<pid>.<n>".
constexpr std::string_view kTemporaryMark = ".plovik~";
constexpr std::size_t kIdentityDigits = 16;
// A save in progress touches its file all the time; one older than this was left by a process gone.
constexpr std::time_t kLeftoverAge = 60;
// The "folders" naming style writes two levels of subfolders (background, then settings).
constexpr int kSweptSubfolderLevels = 2;

std::string folderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool allDigits(std::string_view text) {
  if (text.empty()) return false;
  for (const char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

std::string firstLineOf(const char* path) {
  std::string line;
  if (std::FILE* file = std::fopen(path, "re")) {
    char buffer[128] = {};
    if (std::fgets(buffer, sizeof buffer, file) != nullptr) line = buffer;
    std::fclose(file);
  }
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  return line;
}

// A process id names a process only on this host, in this boot and in this process namespace (a
// container or a sandboxed package has its own): the identity tells all three apart, so a sweep never
// judges a temporary file of another station or namespace by a process id it cannot see.
std::string makeIdentity() {
  char host[256] = {};
  ::gethostname(host, sizeof host - 1);
  char pidNamespace[64] = {};
  if (::readlink("/proc/self/ns/pid", pidNamespace, sizeof pidNamespace - 1) < 0) pidNamespace[0] = 0;
  const std::string seed =
      std::string(host) + '\n' + firstLineOf("/proc/sys/kernel/random/boot_id") + '\n' + pidNamespace;
  std::uint64_t hash = 14695981039346656037ull;
  for (const char c : seed) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  char digits[kIdentityDigits + 1] = {};
  std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(hash));
  return digits;
}

const std::string& identity() {
  static const std::string own = makeIdentity();
  return own;
}

// A temporary file of ours in a folder: the name it stands for and the process that wrote it.
struct Leftover {
  std::string_view name;
  std::string_view identity;
  pid_t pid = 0;
};
std::optional<Leftover> leftoverOf(std::string_view entry) {
  const std::size_t mark = entry.rfind(kTemporaryMark);
  if (mark == std::string_view::npos || mark == 0) return std::nullopt;
  const std::string_view rest = entry.substr(mark + kTemporaryMark.size());
  if (rest.size() <= kIdentityDigits || rest[kIdentityDigits] != '.') return std::nullopt;
  const std::string_view owner = rest.substr(0, kIdentityDigits);
  if (owner.find_first_not_of("0123456789abcdef") != std::string_view::npos) return std::nullopt;
  const std::string_view numbers = rest.substr(kIdentityDigits + 1);
  const std::size_t dot = numbers.find('.');
  if (dot == std::string_view::npos || !allDigits(numbers.substr(0, dot)) ||
      !allDigits(numbers.substr(dot + 1)))
    return std::nullopt;
  pid_t pid = 0;
  const auto [end, error] = std::from_chars(numbers.data(), numbers.data() + dot, pid);
  if (error != std::errc() || end != numbers.data() + dot || pid <= 0) return std::nullopt;
  return Leftover{entry.substr(0, mark), owner, pid};
}

bool processRuns(pid_t pid) { return ::kill(pid, 0) == 0 || errno != ESRCH; }

std::atomic<unsigned> saveCounter{0};

int createExclusive(const char* path, mode_t mode) {
  return ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
}

// Creates a temporary file of this process for target with create: its descriptor, and its name in
// path, or -1 with errno set. Every save and copy writes under a name of its own, so two writers of
// one file (two processes, or two compositions) never write into or rename each other's temporary file.
int createTemporary(const std::string& target, mode_t mode, FileInstallCalls::Create create,
                    std::string& path) {
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    path = temporaryPathFor(target);
    fd = create(path.c_str(), mode);
    // A name left by a crashed process of the same id is taken: try the next one.
    if (fd < 0 && errno != EEXIST) break;
  }
  return fd;
}

bool writeAll(int fd, std::string_view data, FileInstallCalls::Write write = ::write) {
  while (!data.empty()) {
    const ssize_t written = write(fd, data.data(), data.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// Makes the rename itself durable; a folder that cannot be synced changes nothing about the result.
void syncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Removes, in the folder open as folderFd, the temporary files of this host's processes that are gone
// and left them over a minute ago: of the file called name or, without one, of any. Goes down levels
// more levels of real subfolders (never through a link).
void removeLeftovers(int folderFd, const std::string& folder, std::optional<std::string_view> name,
                     int levels) {
  DIR* listing = ::fdopendir(folderFd);
  if (listing == nullptr) {
    ::close(folderFd);
    return;
  }
  const std::time_t now = std::time(nullptr);
  std::vector<std::string> subfolders;
  while (const dirent* entry = ::readdir(listing)) {
    const std::string_view entryName = entry->d_name;
    if (entryName == "." || entryName == "..") continue;
    struct stat info {};
    if (::fstatat(folderFd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISDIR(info.st_mode)) {
      if (levels > 0) subfolders.emplace_back(entryName);
      continue;
    }
    const std::optional<Leftover> leftover = leftoverOf(entryName);
    if (!leftover || (name && leftover->name != *name) || leftover->identity != identity()) continue;
    // A save of this process may be under way on another thread; a live process's save is its own.
    if (leftover->pid == ::getpid() || processRuns(leftover->pid)) continue;
    if (!(S_ISREG(info.st_mode) || S_ISLNK(info.st_mode)) || now - info.st_mtime <= kLeftoverAge) continue;
    if (::unlinkat(folderFd, entry->d_name, 0) == 0)
      qInfo("Removed %s/%s, left by an interrupted save", folder.c_str(), entry->d_name);
  }
  for (const std::string& subfolder : subfolders) {
    const int fd = ::openat(folderFd, subfolder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) removeLeftovers(fd, folder + "/" + subfolder, name, levels - 1);
  }
  ::closedir(listing);
}

void removeLeftovers(const std::string& folder, std::optional<std::string_view> name, int levels) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) removeLeftovers(fd, folder, name, levels);
}

}  // namespace

std::string temporaryPathFor(const std::string& target) {
  return target + std::string(kTemporaryMark) + identity() + "." + std::to_string(::getpid()) + "." +
         std::to_string(saveCounter.fetch_add(1));
}

void removeLeftoversOf(const std::string& target) { removeLeftovers(folderOf(target), nameOf(target), 0); }

void removeLeftoversIn(const std::string& folder) {
  if (!folder.empty()) removeLeftovers(folder, std::nullopt, kSweptSubfolderLevels);
}

WholeFileWriter::~WholeFileWriter() { abandon(); }

void WholeFileWriter::abandon() {
  if (fd_ < 0) return;
  ::close(fd_);
  fd_ = -1;
  ::unlink(temporary_.c_str());
}

bool WholeFileWriter::fail(int error) {
  if (!failed_) error_ = std::strerror(error);
  failed_ = true;
  return false;
}

bool WholeFileWriter::open(const std::string& target, mode_t mode) {
  abandon();
  target_ = target;
  error_.clear();
  failed_ = false;
  removeLeftoversOf(target);
  // The last rename of two savers of one file wins whole.
  fd_ = createTemporary(target, mode, createExclusive, temporary_);
  if (fd_ < 0) return fail(errno);
  // The permissions the user gave the file survive its replacement (a private project stays private).
  struct stat existing {};
  if (::lstat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode))
    ::fchmod(fd_, existing.st_mode & mode & 0777);
  return true;
}

bool WholeFileWriter::write(std::string_view bytes) {
  if (fd_ < 0 || failed_) return false;
  return writeAll(fd_, bytes) || fail(errno);
}

bool WholeFileWriter::commit() { return finish(true); }

bool WholeFileWriter::commitUnlessPresent() { return finish(false); }

namespace {

int renameNoReplace(const char* from, const char* to) {
  return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
}

std::atomic<FileInstallCalls::Rename> installRename{renameNoReplace};
std::atomic<FileInstallCalls::Link> installLink{::link};
std::atomic<FileInstallCalls::Create> installCreate{createExclusive};
std::atomic<FileInstallCalls::Write> installWrite{::write};

// Copies the regular file from into a new temporary file of to (temporaryPathFor), written whole and
// synced, with from's permissions. Answers 0 and the copy's path, or the error (and no copy is left).
int copyBeside(const std::string& from, const std::string& to, std::string& copy) {
  const int source = ::open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (source < 0) return errno;
  struct stat info {};
  const int examined = ::fstat(source, &info) == 0 ? 0 : errno;
  if (examined != 0 || !S_ISREG(info.st_mode)) {
    ::close(source);
    return examined != 0 ? examined : EINVAL;
  }
  const int target = createTemporary(to, info.st_mode & 0777, installCreate.load(), copy);
  if (target < 0) {
    const int error = errno;
    ::close(source);
    return error;
  }
  int error = 0;
  char buffer[65536];
  while (error == 0) {
    const ssize_t got = ::read(source, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      if (got < 0) error = errno;
      break;
    }
    if (!writeAll(target, std::string_view(buffer, static_cast<std::size_t>(got)), installWrite.load()))
      error = errno;
  }
  if (error == 0 && ::fsync(target) != 0) error = errno;
  if (::close(target) != 0 && error == 0) error = errno;
  ::close(source);
  if (error != 0) ::unlink(copy.c_str());
  return error;
}

// Puts the whole temporary file copy at to unless something stands there: a hard link or, where links
// are refused, a rename over an empty file created exclusively at to, which keeps the name from anyone
// else meanwhile. Answers 0 or the error; copy stays either way.
int placeCopy(const std::string& copy, const std::string& to) {
  if (installLink.load()(copy.c_str(), to.c_str()) == 0) return 0;
  if (errno == EEXIST) return EEXIST;
  const int claim = installCreate.load()(to.c_str(), 0600);
  if (claim < 0) return errno;
  ::close(claim);
  if (::rename(copy.c_str(), to.c_str()) == 0) return 0;
  const int error = errno;
  ::unlink(to.c_str());
  return error;
}

// moveWithoutReplacing; from is copied only when it is not already a whole temporary file of ours
// for to, which may be put in place itself.
int install(const std::string& from, const std::string& to, bool fromIsOurTemporary) {
  if (installRename.load()(from.c_str(), to.c_str()) == 0) return 0;
  if (errno == EEXIST) return EEXIST;
  if (installLink.load()(from.c_str(), to.c_str()) == 0) return ::unlink(from.c_str()) == 0 ? 0 : errno;
  if (errno == EEXIST) return EEXIST;
  std::string copy = from;
  if (!fromIsOurTemporary)
    if (const int error = copyBeside(from, to, copy); error != 0) return error;
  const int error = placeCopy(copy, to);
  if (!fromIsOurTemporary || error == 0) ::unlink(copy.c_str());
  if (error != 0) return error;
  if (!fromIsOurTemporary && ::unlink(from.c_str()) != 0) return errno;
  return 0;
}

}  // namespace

int moveWithoutReplacing(const std::string& from, const std::string& to) {
  const int error = install(from, to, false);
  if (error == 0) syncFolder(folderOf(to));
  return error;
}

KeptAside keepAside(const std::string& path, const std::function<std::string(int number)>& nameFor) {
  for (int number = 1; number < 1000; ++number) {
    const std::string to = nameFor(number);
    const int error = moveWithoutReplacing(path, to);
    if (error == 0) return {to, {}};
    if (error != EEXIST) return {{}, std::strerror(error)};
  }
  return {{}, "every name for it is taken"};
}

KeptAside keepAside(const std::string& path) {
  const std::string name = nameOf(path);
  const std::size_t dot = name.rfind('.');
  const std::string stem = dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
  const std::string extension = name.substr(stem.size());
  const std::string folder = path.substr(0, path.size() - name.size());
  return keepAside(path, [&](int number) {
    return folder + stem + " (unreadable" + (number > 1 ? ' ' + std::to_string(number) : std::string()) +
           ")" + extension;
  });
}

FileInstallCalls fileInstallCalls() {
  return {installRename.load(), installLink.load(), installCreate.load(), installWrite.load()};
}

void setFileInstallCalls(const FileInstallCalls& calls) {
  installRename = calls.rename;
  installLink = calls.link;
  installCreate = calls.create;
  installWrite = calls.write;
}

bool WholeFileWriter::finish(bool replace) {
  if (fd_ < 0) return false;
  const int fd = std::exchange(fd_, -1);
  if (!failed_ && ::fsync(fd) != 0) fail(errno);
  if (::close(fd) != 0 && !failed_) fail(errno);
  if (!failed_ && replace && ::rename(temporary_.c_str(), target_.c_str()) != 0) fail(errno);
  if (!failed_ && !replace)
    if (const int error = install(temporary_, target_, true); error != 0) fail(error);
  if (failed_) {
    ::unlink(temporary_.c_str());
    return false;
  }
  syncFolder(folderOf(target_));
  return true;
}

bool writeWholeFile(const std::string& path, std::string_view bytes, mode_t mode) {
  WholeFileWriter file;
  if (file.open(path, mode) && file.write(bytes) && file.commit()) return true;
  qWarning("Could not write %s: %s", path.c_str(), file.error().c_str());
  return false;
}

}  // namespace plovik
