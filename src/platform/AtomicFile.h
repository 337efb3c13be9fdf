#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tp {

// Replaces the file at `path` with `content` so that a reader (or a crash)
// never sees a half-written file: the bytes go to a temporary file in the same
// folder, are flushed to disk, and the temporary file is renamed over the old
// one. Returns false (and leaves any old file untouched) when the system
// refuses, or when the old file's permissions allow its owner no write (the
// rename alone would not stop at those); errno then tells why.
//
// The temporary file is named temporaryPrefix(path) plus six random letters
// and is locked while it exists, so that removeStaleTemporaries can tell the
// leftovers of a killed writer from a write in progress.
bool writeFileAtomically(const std::string& path, std::string_view content);

// The same replacement in steps, for a writer that checks on one thread that
// the file can be made (open) and writes it on another (write, commit).
// Destroying it before commit() leaves the old file as it was and removes the
// temporary file. Each failing step leaves errno saying why.
class AtomicFileWriter {
  public:
    // Creates the locked temporary file; ok() says whether that worked.
    explicit AtomicFileWriter(const std::string& path);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    bool ok() const { return fd_ >= 0; }
    bool write(std::string_view bytes);
    // Flushes to disk and renames over the file; true when it is in place.
    bool commit();

  private:
    std::string path_;
    std::vector<char> temporary_;
    int fd_ = -1;
    unsigned mode_ = 0644;
};

// Whether `path` is a file whose permissions allow its owner no write:
// writeFileAtomically refuses to replace it.
bool ownerMayNotWrite(const std::string& path);

// What the temporary files of `path` are called, before their random part.
std::string temporaryPrefix(const std::string& path);

// Deletes the temporary files a killed writer of `path` left behind: files
// named temporaryPrefix(path) plus six letters or digits that no live writer
// holds locked. Anything else in the folder is left alone. Returns how many
// went.
int removeStaleTemporaries(const std::string& path);

// The largest file the program's own files may be; a bigger one is damage or
// not ours, and reading it whole could exhaust memory.
inline constexpr std::size_t kMaxReadBytes = 64u * 1024 * 1024;

enum class FileRead {
    Whole,       // `out` holds the whole file
    Missing,     // no file by that name
    Unreadable,  // it exists but cannot be read as a file (permissions, a folder, a pipe)
    TooLarge,    // larger than `maxBytes`: `out` holds only the first `maxBytes` bytes
};

// Reads a file. Only a Whole read may be written back: anything else would
// replace the file with less than it held. errno tells why a read failed.
FileRead readFile(const std::string& path, std::string& out, std::size_t maxBytes = kMaxReadBytes);

// Reads a file that the program never writes back: at most `maxBytes`, the
// rest ignored. Returns false when it cannot be opened or read.
bool readWholeFile(const std::string& path, std::string& out, std::size_t maxBytes = kMaxReadBytes);

}  // namespace tp
