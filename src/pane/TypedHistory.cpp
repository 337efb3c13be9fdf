#include "pane/TypedHistory.h"

#include <sys/stat.h>

#include <algorithm>

#include "pane/PaneRules.h"
#include "platform/AtomicFile.h"
#include "platform/TextUtil.h"

namespace tp {

namespace {

// Longer lines are damage, not addresses; cutting them keeps the lists usable.
constexpr std::size_t kMaxEntryBytes = 64 * 1024;

unsigned char fold(char c) {
    unsigned char u = static_cast<unsigned char>(c);
    return (u >= 'A' && u <= 'Z') ? static_cast<unsigned char>(u - 'A' + 'a') : u;
}

int compareNoCase(std::string_view a, std::string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        unsigned char x = fold(a[i]), y = fold(b[i]);
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

bool lessNoCase(const std::string& a, const std::string& b) { return compareNoCase(a, b) < 0; }

}  // namespace

void TypedHistory::assign(std::vector<std::string> entries) {
    entries_ = std::move(entries);
    // The file is written in list order, so it nearly always comes back
    // sorted already.
    if (std::is_sorted(entries_.begin(), entries_.end(), lessNoCase)) return;
    // Sort on folded copies: comparing them is a plain memcmp, several times
    // faster than folding letters inside every comparison.
    std::vector<std::pair<std::string, std::size_t>> keys(entries_.size());
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        keys[i].first.resize(entries_[i].size());
        std::transform(entries_[i].begin(), entries_[i].end(), keys[i].first.begin(),
                       [](char c) { return static_cast<char>(fold(c)); });
        keys[i].second = i;
    }
    // The index breaks ties, which keeps equal entries in their file order.
    std::sort(keys.begin(), keys.end());
    std::vector<std::string> sorted;
    sorted.reserve(entries_.size());
    for (auto& k : keys) sorted.push_back(std::move(entries_[k.second]));
    entries_ = std::move(sorted);
}

std::size_t TypedHistory::add(const std::string& entry) {
    auto at = std::upper_bound(entries_.begin(), entries_.end(), entry, lessNoCase);
    at = entries_.insert(at, entry);
    return static_cast<std::size_t>(at - entries_.begin());
}

bool TypedHistory::containsNoCase(std::string_view text) const {
    auto at = std::lower_bound(
        entries_.begin(), entries_.end(), text,
        [](const std::string& e, std::string_view t) { return compareNoCase(e, t) < 0; });
    return at != entries_.end() && compareNoCase(*at, text) == 0;
}

std::size_t TypedHistory::firstWithPrefix(std::string_view prefix) const {
    auto at = std::lower_bound(
        entries_.begin(), entries_.end(), prefix,
        [](const std::string& e, std::string_view p) { return compareNoCase(e, p) < 0; });
    if (at != entries_.end() && at->size() >= prefix.size() &&
        compareNoCase(std::string_view(*at).substr(0, prefix.size()), prefix) == 0)
        return static_cast<std::size_t>(at - entries_.begin());
    return entries_.size();
}

std::vector<std::string> TypedHistory::parse(std::string_view bytes) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t brk = bytes.find_first_of("\r\n", start);
        std::string_view line = bytes.substr(
            start, brk == std::string_view::npos ? std::string_view::npos : brk - start);
        if (line.size() > kMaxEntryBytes) line = line.substr(0, kMaxEntryBytes);
        std::string entry = makeValidUtf8(line);
        // Replacement characters take more room than the bytes they stand
        // for; cut again at a character's start, so that an entry written
        // back reads back the same.
        if (entry.size() > kMaxEntryBytes) {
            std::size_t cut = kMaxEntryBytes;
            while (cut > 0 && (static_cast<unsigned char>(entry[cut]) & 0xC0) == 0x80) --cut;
            entry.resize(cut);
        }
        lines.push_back(std::move(entry));
        if (brk == std::string_view::npos) break;
        start = brk +
                ((bytes[brk] == '\r' && brk + 1 < bytes.size() && bytes[brk + 1] == '\n') ? 2 : 1);
    }
    return lines;
}

std::string TypedHistory::serialize(const std::vector<std::string>& entries) {
    std::size_t total = 0;
    for (const auto& e : entries) total += e.size() + 2;
    std::string out;
    out.reserve(total);
    for (const auto& e : entries) {
        out += e;
        out += "\r\n";
    }
    return out;
}

bool shouldRecord(const TypedHistory& history, const std::string& text) {
    return !history.containsNoCase(text) && !trimControls(text).empty() &&
           !isBuiltInStartPage(text);
}

HistoryLoad loadHistoryFile(const std::string& path, TypedHistory& into) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return HistoryLoad::Missing;
    std::string bytes;
    switch (readFile(path, bytes)) {
        case FileRead::Missing:
            return HistoryLoad::Missing;
        case FileRead::Unreadable:
            return HistoryLoad::Unreadable;
        case FileRead::TooLarge: {
            // The last line read may be cut; it goes.
            bytes.resize(bytes.find_last_of("\r\n") + 1);
            into.assign(TypedHistory::parse(bytes));
            return HistoryLoad::TooLarge;
        }
        case FileRead::Whole:
            break;
    }
    into.assign(TypedHistory::parse(bytes));
    return HistoryLoad::Loaded;
}

bool saveHistoryFile(const std::string& path, const TypedHistory& history) {
    return writeFileAtomically(path, TypedHistory::serialize(history.entries()));
}

}  // namespace tp
