#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tp {

// The typed-address history: every address the user typed, exactly as typed,
// kept in alphabetical order without regard to case. Entries that compare
// equal keep the order in which they came.
class TypedHistory {
public:
    static constexpr const char* kFileName = "kTroVZ.pdi";

    const std::vector<std::string>& entries() const { return entries_; }
    std::size_t size() const { return entries_.size(); }

    // Replaces the entries; they are sorted as they go in.
    void assign(std::vector<std::string> entries);
    // Adds one entry and returns where it went.
    std::size_t add(const std::string& entry);
    void clear() { entries_.clear(); }
    // Whether an entry equals `text` as a whole, letter case aside.
    bool containsNoCase(std::string_view text) const;
    // The first entry that starts with `prefix` (letter case aside), or size().
    std::size_t firstWithPrefix(std::string_view prefix) const;

    // The file's lines: split at CR LF, lone CR and lone LF; a final line
    // break adds no empty entry. Text that is not UTF-8 and NUL bytes are
    // replaced, and an absurdly long line is cut, so a damaged file still
    // loads what it can.
    static std::vector<std::string> parse(std::string_view bytes);
    // Each entry followed by CR LF.
    static std::string serialize(const std::vector<std::string>& entries);

private:
    std::vector<std::string> entries_;
};

// Whether typed text goes into the history: no entry matches it (letter case
// aside), it is not blank, and it is not the built-in start page.
bool shouldRecord(const TypedHistory& history, const std::string& text);

// TooLarge: the file is larger than a history can be; `into` holds the
// entries of what was read, and the file must not be written back.
enum class HistoryLoad { Missing, Loaded, Unreadable, TooLarge };
HistoryLoad loadHistoryFile(const std::string& path, TypedHistory& into);
// Replaces the file atomically; false when the system refuses.
bool saveHistoryFile(const std::string& path, const TypedHistory& history);

}  // namespace tp
