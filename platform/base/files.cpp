#include "platform/base/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <set>
#include <thread>
#include <utility>

#include "platform/base/reset.h"

namespace platform {
namespace {

constexpr std::string_view kScratchPrefix = ".zeph-scratch.";
// Keeps scratch names well inside the file-name limit whatever the target is called.
constexpr std::size_t kScratchNameTail = 96;
// Pieces are written to the file in blocks of this size; a file is handed to the disk
// every kWriteBackBytes.
constexpr std::size_t kWriteBlockBytes = std::size_t{256} << 10;
constexpr std::int64_t kWriteBackBytes = std::int64_t{8} << 20;

std::mutex& ObserverMutex() {
  static std::mutex m;
  return m;
}
std::function<void(std::string_view, const std::string&)>& Observer() {
  static std::function<void(std::string_view, const std::string&)> observer;
  return observer;
}
void Notify(std::string_view step, const std::string& path) {
  std::function<void(std::string_view, const std::string&)> observer;
  {
    const std::lock_guard<std::mutex> lock(ObserverMutex());
    observer = Observer();
  }
  if (observer) observer(step, path);
}

// Folders already swept in this run: a sweep is a directory scan, once is enough.
struct SweptFolders {
  std::mutex mutex;
  std::set<std::string> folders;
};
SweptFolders& Swept() {
  static SweptFolders* swept = [] {
    auto* s = new SweptFolders;
    AddResetHook([s] {
      {
        const std::lock_guard<std::mutex> lock(s->mutex);
        s->folders.clear();
      }
      SetFileReplaceObserver(nullptr);
    });
    return s;
  }();
  return *swept;
}

void SweepOnce(const std::string& folder) {
  SweptFolders& swept = Swept();
  {
    const std::lock_guard<std::mutex> lock(swept.mutex);
    if (!swept.folders.insert(folder).second) return;
  }
  RemoveStaleScratchFiles(folder);
}

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A target that is a symbolic link is replaced where the link points, so the link stays.
std::string ResolveTarget(const std::string& target) {
  struct stat info {};
  if (::lstat(target.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return target;
  char* resolved = ::realpath(target.c_str(), nullptr);
  if (resolved == nullptr) return target;
  std::string out(resolved);
  std::free(resolved);
  return out;
}

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

void CloseKeepingErrno(int fd) {
  const int saved = errno;
  ::close(fd);
  errno = saved;
}

}  // namespace

// Hands the written part of a file to the disk, a range at a time, on a thread of its own:
// starting the write-out costs the caller's thread page walks and block allocation that
// would otherwise hold up the writer.
class FileReplacement::WriteBack {
 public:
  explicit WriteBack(int fd) : fd_(fd), thread_([this] { Run(); }) {}
  WriteBack(const WriteBack&) = delete;
  WriteBack& operator=(const WriteBack&) = delete;
  ~WriteBack() {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    wake_.notify_one();
    thread_.join();
  }
  // Everything before end has been written.
  void Upto(std::int64_t end) {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      end_ = end;
    }
    wake_.notify_one();
  }

 private:
  void Run() {
    std::int64_t done = 0;
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      wake_.wait(lock, [this, done] { return stop_ || end_ > done; });
      if (stop_) return;
      const std::int64_t end = end_;
      lock.unlock();
      ::sync_file_range(fd_, done, end - done, SYNC_FILE_RANGE_WRITE);
      done = end;
      lock.lock();
    }
  }

  const int fd_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::int64_t end_ = 0;
  bool stop_ = false;
  std::thread thread_;
};

FileReplacement::FileReplacement(std::string target) : target_(ResolveTarget(target)) {}

FileReplacement::~FileReplacement() { Abandon(); }

bool FileReplacement::Open() {
  Abandon();
  failed_ = false;
  const std::string folder = FolderOf(target_);
  SweepOnce(folder);

  struct stat existing {};
  const bool keepMode = ::stat(target_.c_str(), &existing) == 0 && S_ISREG(existing.st_mode);
  std::string tail = NameOf(target_);
  if (tail.size() > kScratchNameTail) tail.resize(kScratchNameTail);
  static std::atomic<unsigned> serial{0};
  for (int attempt = 0; attempt < 16; ++attempt) {
    const std::string path = (folder == "/" ? "" : folder) + "/" + std::string(kScratchPrefix) +
                             std::to_string(::getpid()) + "." + std::to_string(++serial) + "." + tail;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return false;
    }
    // The lock marks the file as in use; a sweep may have taken the name between its
    // creation and the lock, in which case another name is tried.
    struct stat mine {}, named {};
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::fstat(fd, &mine) != 0 || ::stat(path.c_str(), &named) != 0 ||
        !SameFile(mine, named)) {
      CloseKeepingErrno(fd);
      continue;
    }
    if (keepMode) (void)::fchmod(fd, existing.st_mode & 07777);
    fd_ = fd;
    scratch_ = path;
    return true;
  }
  return false;
}

bool FileReplacement::Write(const void* data, std::size_t size) {
  if (fd_ < 0 || failed_) return false;
  const char* p = static_cast<const char*>(data);
  // Pieces that are blocks already (the writers that gather their own) go out as they are.
  if (size >= kWriteBlockBytes / 4) return Flush() && WriteOut(p, size);
  if (buffered_ + size > kWriteBlockBytes && !Flush()) return false;
  if (!buffer_) buffer_ = std::make_unique_for_overwrite<char[]>(kWriteBlockBytes);
  std::memcpy(buffer_.get() + buffered_, p, size);
  buffered_ += size;
  return true;
}

bool FileReplacement::Flush() {
  const std::size_t size = buffered_;
  buffered_ = 0;
  return size == 0 || WriteOut(buffer_.get(), size);
}

bool FileReplacement::WriteOut(const char* p, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd_, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      failed_ = true;
      return false;
    }
    p += n;
    size -= static_cast<std::size_t>(n);
    written_ += n;
  }
  // Handing over a range every few megabytes keeps the disk busy while the rest arrives.
  if (written_ - handed_ >= kWriteBackBytes) {
    if (!writeBack_) writeBack_ = std::make_unique<WriteBack>(fd_);
    writeBack_->Upto(written_);
    handed_ = written_;
  }
  return true;
}

void FileReplacement::StopWriteBack() {
  writeBack_.reset();
  handed_ = 0;
  written_ = 0;
}

bool FileReplacement::Commit() {
  if (fd_ < 0 || failed_ || !Flush()) {
    Abandon();
    return false;
  }
  StopWriteBack();
  if (::fsync(fd_) != 0) {
    Abandon();
    return false;
  }
  Notify("sync", scratch_);
  if (::rename(scratch_.c_str(), target_.c_str()) != 0) {
    Abandon();
    return false;
  }
  Notify("rename", target_);
  scratch_.clear();
  // Closing after the rename keeps the lock until the scratch name is gone.
  ::close(fd_);
  fd_ = -1;
  // The rename itself reaches the disk only with its folder. A file system that cannot
  // flush a folder (EINVAL) has nothing more to do.
  const int dir = ::open(FolderOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    const bool synced = ::fsync(dir) == 0 || errno == EINVAL;
    ::close(dir);
    if (!synced) return false;
    Notify("sync-folder", FolderOf(target_));
  }
  return true;
}

void FileReplacement::Abandon() {
  StopWriteBack();
  buffer_.reset();
  buffered_ = 0;
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  if (!scratch_.empty()) {
    ::unlink(scratch_.c_str());
    scratch_.clear();
  }
}

bool ReplaceFileContents(const std::string& path, std::string_view bytes) {
  FileReplacement file(path);
  return file.Open() && file.Write(bytes) && file.Commit();
}

bool IsScratchFileName(std::string_view name) {
  if (!name.starts_with(kScratchPrefix)) return false;
  name.remove_prefix(kScratchPrefix.size());
  // <pid>.<serial>.<target name>
  for (int field = 0; field < 2; ++field) {
    std::size_t digits = 0;
    while (digits < name.size() && name[digits] >= '0' && name[digits] <= '9') ++digits;
    if (digits == 0 || digits >= name.size() || name[digits] != '.') return false;
    name.remove_prefix(digits + 1);
  }
  return true;
}

bool IsEarlierScratchFileName(std::string_view name) {
  if (name == "zeph.ini.new" || name == "zephplaylist.xml.saving") return true;
  constexpr std::string_view kDownload = ".download-";
  if (!name.starts_with(kDownload)) return false;
  name.remove_prefix(kDownload.size());
  const std::size_t dash = name.find('-');
  const auto digits = [](std::string_view t) {
    return !t.empty() && t.find_first_not_of("0123456789") == std::string_view::npos;
  };
  return dash != std::string_view::npos && digits(name.substr(0, dash)) && digits(name.substr(dash + 1));
}

std::size_t RemoveStaleScratchFiles(const std::string& folder) {
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return 0;
  const int dirFd = ::dirfd(dir);
  std::size_t removed = 0;
  while (const dirent* entry = ::readdir(dir)) {
    const bool earlier = IsEarlierScratchFileName(entry->d_name);
    if (!earlier && !IsScratchFileName(entry->d_name)) continue;
    const int fd = ::openat(dirFd, entry->d_name, O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat opened {}, named {};
    // Earlier builds took no lock: their files count as stale only once nothing could
    // still be writing them.
    const bool settled = !earlier || (::fstat(fd, &opened) == 0 && opened.st_mtime < ::time(nullptr) - 3600);
    // Free of a writer's lock and still the file of that name: nobody can be writing it.
    if (settled && ::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        ::fstatat(dirFd, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(opened, named) &&
        ::unlinkat(dirFd, entry->d_name, 0) == 0) {
      ++removed;
    }
    ::close(fd);
  }
  ::closedir(dir);
  return removed;
}

int OpenRegularFile(const std::string& path) {
  // Non-blocking so that opening a FIFO without a writer returns at once; the kind of
  // file is then read from the descriptor itself, which cannot change under us.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    CloseKeepingErrno(fd);
    return -1;
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    CloseKeepingErrno(fd);
    return -1;
  }
  return fd;
}

bool ReadRegularFile(const std::string& path, std::string& bytes, std::size_t maxBytes) {
  const int fd = OpenRegularFile(path);
  if (fd < 0) return false;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || static_cast<std::uintmax_t>(info.st_size) > maxBytes) {
    ::close(fd);
    return false;
  }
  std::string out;
  out.resize(static_cast<std::size_t>(info.st_size));
  std::size_t got = 0;
  bool ok = true;
  for (;;) {
    // A file that grows while read is read up to the limit and one byte beyond, to notice.
    if (got == out.size()) {
      if (out.size() > maxBytes) break;
      out.resize(std::min(maxBytes + 1, std::max<std::size_t>(out.size() * 2, 4096)));
    }
    const ssize_t n = ::read(fd, out.data() + got, out.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ok = false;
      break;
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  if (!ok || got > maxBytes) return false;
  out.resize(got);
  bytes = std::move(out);
  return true;
}

void SetFileReplaceObserver(std::function<void(std::string_view step, const std::string& path)> observer) {
  const std::lock_guard<std::mutex> lock(ObserverMutex());
  Observer() = std::move(observer);
}

}  // namespace platform
