#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tp {

// A write that the system refused. The message is the one the user sees.
class ProfileWriteError : public std::runtime_error {
  public:
    explicit ProfileWriteError(const std::string& path)
        : std::runtime_error("Unable to write to " + path) {}

  protected:
    struct Text {};
    ProfileWriteError(Text, const std::string& message) : std::runtime_error(message) {}
};

// A write refused because the file exists but was not read whole: replacing
// it would lose whatever was not read. The message says why.
class ProfileNotReadError : public ProfileWriteError {
  public:
    explicit ProfileNotReadError(const std::string& message) : ProfileWriteError(Text{}, message) {}
};

// An INI-style profile file ("[Section]" lines and "key=value" entries).
//
// Opening takes a snapshot of the file; reads answer from it. Every write
// changes the snapshot and replaces the file on disk atomically at once, so a
// crash never leaves a half-written file and each single write reaches the
// disk before the next one starts.
//
// Section and key names match without regard to ASCII case. Values lose the
// blanks at both ends and one pair of enclosing quotes, and are cut to 2047
// characters. A missing, unreadable or damaged file reads as empty.
//
// A plain file that exists but could not be read whole (no permission, a
// read error, larger than kMaxReadBytes) is never written: writes throw
// ProfileNotReadError and the file stays exactly as it was.
//
// Comment lines (first non-blank character ';') are not entries: no read
// finds them and erasing a section leaves them in place.
class ProfileFile {
  public:
    static constexpr std::size_t kMaxValueChars = 2047;

    explicit ProfileFile(std::string path);
    // A profile read from text already in memory (for files that the caller
    // reads with limits of its own); writes still go to `path`.
    static ProfileFile fromText(std::string path, std::string_view content);

    const std::string& path() const { return path_; }
    // Why the file was not read whole, in a sentence for the user; empty when
    // it was read whole or does not exist.
    const std::string& problem() const { return problem_; }

    std::string readString(std::string_view section, std::string_view key,
                           std::string_view fallback) const;
    // Decimal, or hexadecimal with a "0x" prefix; anything else gives `fallback`.
    int readInteger(std::string_view section, std::string_view key, int fallback) const;
    bool readBool(std::string_view section, std::string_view key, bool fallback) const;
    // Every entry of the section as "key=value", in file order; an entry with
    // an empty key comes as "=value", as readString finds it.
    std::vector<std::string> readSectionValues(std::string_view section) const;

    // These throw ProfileWriteError when the file cannot be replaced, and
    // ProfileNotReadError when it was not read whole.
    void writeString(std::string_view section, std::string_view key, std::string_view value);
    void writeInteger(std::string_view section, std::string_view key, int value);
    void writeBool(std::string_view section, std::string_view key, bool value);
    // Removes the header and the entries of every section of that name; the
    // other lines in it (comments, blank lines, text without '=') stay.
    void eraseSection(std::string_view section);

    // Holds the writes back until commit(), which replaces the file once with
    // all of them: one user action is one atomic replacement, so a crash
    // leaves the file as it was before the action or after it, never in
    // between. The bytes are those the writes one by one would give. Dropped
    // without commit() (a refused write, an exception), none of the held
    // writes reaches the disk; the profile should then be dropped too.
    class Batch {
      public:
        explicit Batch(ProfileFile& file);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
        // Throws ProfileWriteError when the file cannot be replaced.
        void commit();

      private:
        ProfileFile& file_;
        bool open_ = true;
    };

    // Parses an integer value the way readInteger does.
    static bool parseInteger(std::string_view text, int& out);

  private:
    struct Line {
        std::string text;  // without its line break
        std::string end;   // "\n", "\r\n", "\r" or "" for a last line without one
    };

    // Index of the section's header line, or npos.
    std::size_t findSection(std::string_view section) const;
    // One past the last line that belongs to the section starting at `header`.
    std::size_t sectionEnd(std::size_t header) const;
    // Index of the key's entry line inside the section, or npos.
    std::size_t findKey(std::size_t header, std::string_view key) const;
    const std::string& newLineBreak() const;
    void parse(std::string_view content);
    void requireWholeRead() const;
    // After every change: the line-break repair, then the file replaced
    // unless a batch holds the write back.
    void changed();
    void save();

    std::string path_;
    std::vector<Line> lines_;
    std::string problem_;
    int batches_ = 0;
    bool held_ = false;  // a batch holds changes not yet on disk
};

}  // namespace tp
