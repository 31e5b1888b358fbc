#pragma once
// Files the programs replace and files they read from their folder.
//
// A replacement is written under a scratch name beside its target, flushed to disk, renamed
// over the target, and the folder is flushed too: a kill, a full disk or a power cut leaves
// either the old file or the new one, never a cut one. Scratch files carry a name of their
// own (IsScratchFileName) and hold a lock while in use, so the programs recognise and
// remove the ones a killed run left behind without touching one that is being written.
//
// Paths use "/" separators. Failure is a value; nothing here throws.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

// A new version of one file, written piece by piece. Destroying it uncommitted removes the
// scratch file and leaves the target as it was. Pieces are gathered and written to the file
// in large blocks (small writes cost the file system several times more per byte), and a
// large file is handed to the disk from a background thread as it grows, so that the flush
// of Commit finds little left to wait for and the writer never waits for the disk meanwhile.
class FileReplacement {
 public:
  explicit FileReplacement(std::string target);
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;
  ~FileReplacement();

  // Creates the scratch file beside the target (stale scratch files of that folder are
  // removed first, once per folder and run). False when the folder refuses it.
  bool Open();
  // Appends bytes to the scratch file; false (and every later call fails) on any error. An
  // error of the file system may show only at a later Write or at Commit.
  bool Write(const void* data, std::size_t size);
  bool Write(std::string_view bytes) { return Write(bytes.data(), bytes.size()); }
  // Flushes the data, renames the scratch file over the target and flushes the folder.
  // True only when the target now holds exactly what was written.
  bool Commit();
  // Drops the scratch file; the target stays as it was.
  void Abandon();

  const std::string& scratchPath() const { return scratch_; }

 private:
  class WriteBack;
  bool WriteOut(const char* data, std::size_t size);
  bool Flush();
  void StopWriteBack();

  std::string target_;
  std::string scratch_;
  int fd_ = -1;
  bool failed_ = false;
  std::unique_ptr<char[]> buffer_;  // pieces not yet written, made on first use
  std::size_t buffered_ = 0;
  std::int64_t written_ = 0;              // bytes in the file
  std::int64_t handed_ = 0;               // bytes handed to the write-back
  std::unique_ptr<WriteBack> writeBack_;  // started once the file is large
};

// Replaces path's contents with bytes as one step (see above).
bool ReplaceFileContents(const std::string& path, std::string_view bytes);

// Whether a file name (without folder) is one of the programs' scratch files.
bool IsScratchFileName(std::string_view name);
// Whether it is a scratch file of the programs' earlier builds, which named them
// ".download-<pid>-<n>", "zeph.ini.new" and "zephplaylist.xml.saving" and held no lock.
bool IsEarlierScratchFileName(std::string_view name);
// Removes the programs' scratch files in folder that no running writer holds, and those of
// earlier builds once they are an hour old. Returns how many were removed.
std::size_t RemoveStaleScratchFiles(const std::string& folder);

// Opens path for reading only when it is a regular file, without ever blocking on a FIFO or
// a device; -1 otherwise. The descriptor is blocking and close-on-exec.
int OpenRegularFile(const std::string& path);
// The whole of a regular file of at most maxBytes, or false (missing, not a regular file,
// larger than maxBytes, or unreadable).
bool ReadRegularFile(const std::string& path, std::string& bytes, std::size_t maxBytes = std::size_t{64} << 20);

// Tests watch the durability steps of a replacement: "sync" (the scratch file), "rename"
// (scratch -> target, path is the target) and "sync-folder". Empty to stop watching.
void SetFileReplaceObserver(std::function<void(std::string_view step, const std::string& path)> observer);

}  // namespace platform
