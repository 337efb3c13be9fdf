#include "platform/ProfileFile.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <limits>

#include "platform/AtomicFile.h"
#include "platform/TextUtil.h"

namespace tp {

namespace {

constexpr std::size_t npos = std::string::npos;

// "[Name]" (blanks around allowed) -> Name; anything else -> not a header.
bool sectionName(std::string_view line, std::string_view& name) {
    std::string_view t = trimBlanks(line);
    if (t.size() < 2 || t.front() != '[') return false;
    auto close = t.find(']');
    if (close == npos) return false;
    name = trimBlanks(t.substr(1, close - 1));
    return true;
}

// "key=value" lines are entries; a comment line never is, whatever it holds.
bool entryParts(std::string_view line, std::string_view& key, std::string_view& value) {
    std::string_view t = trimBlanks(line);
    if (!t.empty() && t.front() == ';') return false;
    auto eq = line.find('=');
    if (eq == npos) return false;
    key = trimBlanks(line.substr(0, eq));
    value = line.substr(eq + 1);
    return true;
}

std::string cleanValue(std::string_view raw) {
    std::string_view v = trimBlanks(raw);
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
    return std::string(cutToChars(v, ProfileFile::kMaxValueChars));
}

// A value must stay on its own line; a line break inside it would turn the
// rest into entries of their own.
std::string oneLine(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (char c : value)
        if (c != '\r' && c != '\n') out.push_back(c);
    return out;
}

}  // namespace

ProfileFile::ProfileFile(std::string path) : path_(std::move(path)) {
    std::string content;
    switch (readFile(path_, content)) {
        case FileRead::Whole:
        case FileRead::Missing:
            break;
        case FileRead::Unreadable:
            // A folder or a pipe by the name cannot be replaced by a file
            // anyway (every write fails with the usual message); a plain file
            // that cannot be read could be, and would be lost.
            if (struct stat st{}; ::stat(path_.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
            problem_ = "The file " + path_ + " cannot be read (" + std::strerror(errno) +
                       "). It is left as it is: the changes of this session will not be saved "
                       "in it.";
            return;
        case FileRead::TooLarge:
            // What could be read still gives the settings it holds; the last
            // line may be cut, so it goes.
            problem_ = "The file " + path_ + " is larger than " +
                       std::to_string(kMaxReadBytes / (1024 * 1024)) +
                       " MB and cannot be read whole. It is left as it is: the changes of this "
                       "session will not be saved in it.";
            if (auto brk = content.find_last_of("\r\n"); brk != npos) content.resize(brk + 1);
            break;
    }
    parse(content);
}

ProfileFile ProfileFile::fromText(std::string path, std::string_view content) {
    ProfileFile file("");
    file.path_ = std::move(path);
    file.parse(content);
    return file;
}

void ProfileFile::parse(std::string_view content) {
    std::size_t start = 0;
    while (start < content.size()) {
        std::size_t brk = content.find_first_of("\r\n", start);
        if (brk == npos) {
            lines_.push_back({std::string(content.substr(start)), ""});
            break;
        }
        std::size_t len =
            (content[brk] == '\r' && brk + 1 < content.size() && content[brk + 1] == '\n') ? 2 : 1;
        lines_.push_back({std::string(content.substr(start, brk - start)),
                          std::string(content.substr(brk, len))});
        start = brk + len;
    }
}

std::size_t ProfileFile::findSection(std::string_view section) const {
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        std::string_view name;
        if (sectionName(lines_[i].text, name) && equalsNoCase(name, section)) return i;
    }
    return npos;
}

std::size_t ProfileFile::sectionEnd(std::size_t header) const {
    std::size_t i = header + 1;
    std::string_view name;
    while (i < lines_.size() && !sectionName(lines_[i].text, name)) ++i;
    return i;
}

std::size_t ProfileFile::findKey(std::size_t header, std::string_view key) const {
    std::size_t end = sectionEnd(header);
    for (std::size_t i = header + 1; i < end; ++i) {
        std::string_view k, v;
        if (entryParts(lines_[i].text, k, v) && equalsNoCase(k, key)) return i;
    }
    return npos;
}

std::string ProfileFile::readString(std::string_view section, std::string_view key,
                                    std::string_view fallback) const {
    std::size_t header = findSection(section);
    if (header == npos) return std::string(fallback);
    std::size_t line = findKey(header, key);
    if (line == npos) return std::string(fallback);
    std::string_view k, v;
    entryParts(lines_[line].text, k, v);
    return cleanValue(v);
}

bool ProfileFile::parseInteger(std::string_view text, int& out) {
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        std::string_view digits = text.substr(2);
        if (digits.size() > 8) return false;
        std::uint32_t v = 0;
        for (char c : digits) {
            int d;
            if (c >= '0' && c <= '9')
                d = c - '0';
            else if (c >= 'a' && c <= 'f')
                d = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                d = c - 'A' + 10;
            else
                return false;
            v = v * 16 + static_cast<std::uint32_t>(d);
        }
        // Eight hex digits fill all 32 bits, as a signed number would.
        out = static_cast<int>(static_cast<std::int32_t>(v));
        return true;
    }
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    if (i == text.size()) return false;
    std::int64_t v = 0;
    for (; i < text.size(); ++i) {
        char c = text[i];
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
        if (v > std::int64_t{std::numeric_limits<int>::max()} + 1) return false;
    }
    if (negative) v = -v;
    if (v > std::numeric_limits<int>::max() || v < std::numeric_limits<int>::min()) return false;
    out = static_cast<int>(v);
    return true;
}

int ProfileFile::readInteger(std::string_view section, std::string_view key, int fallback) const {
    int v;
    return parseInteger(readString(section, key, ""), v) ? v : fallback;
}

bool ProfileFile::readBool(std::string_view section, std::string_view key, bool fallback) const {
    return readInteger(section, key, fallback ? 1 : 0) != 0;
}

std::vector<std::string> ProfileFile::readSectionValues(std::string_view section) const {
    std::vector<std::string> out;
    std::size_t header = findSection(section);
    if (header == npos) return out;
    std::size_t end = sectionEnd(header);
    for (std::size_t i = header + 1; i < end; ++i) {
        std::string_view k, v;
        if (!entryParts(lines_[i].text, k, v)) continue;
        out.push_back(std::string(k) + "=" + cleanValue(v));
    }
    return out;
}

const std::string& ProfileFile::newLineBreak() const {
    static const std::string lf = "\n", crlf = "\r\n";
    return (!lines_.empty() && lines_.front().end == "\r\n") ? crlf : lf;
}

void ProfileFile::requireWholeRead() const {
    if (!problem_.empty()) throw ProfileNotReadError(problem_);
}

void ProfileFile::writeString(std::string_view section, std::string_view key,
                              std::string_view value) {
    requireWholeRead();
    const std::string clean = oneLine(value);
    const std::string& br = newLineBreak();
    std::size_t header = findSection(section);
    if (header == npos) {
        if (!lines_.empty() && lines_.back().end.empty()) lines_.back().end = br;
        lines_.push_back({"[" + std::string(section) + "]", br});
        lines_.push_back({std::string(key) + "=" + clean, br});
    } else if (std::size_t line = findKey(header, key); line != npos) {
        std::string_view k, v;
        entryParts(lines_[line].text, k, v);
        lines_[line].text = std::string(k) + "=" + clean;
    } else {
        // After the section's last non-blank line, so blank lines that
        // separate it from the next section stay where they are.
        std::size_t at = sectionEnd(header);
        while (at > header + 1 && trimBlanks(lines_[at - 1].text).empty()) --at;
        if (lines_[at - 1].end.empty()) lines_[at - 1].end = br;
        lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at),
                      Line{std::string(key) + "=" + clean, br});
    }
    changed();
}

void ProfileFile::writeInteger(std::string_view section, std::string_view key, int value) {
    writeString(section, key, std::to_string(value));
}

void ProfileFile::writeBool(std::string_view section, std::string_view key, bool value) {
    writeString(section, key, value ? "1" : "0");
}

void ProfileFile::eraseSection(std::string_view section) {
    requireWholeRead();
    // Every section of the name goes, or a later one of the same name would
    // bring its old entries back as the section's.
    std::vector<Line> kept;
    kept.reserve(lines_.size());
    bool inSection = false, erased = false;
    for (Line& line : lines_) {
        std::string_view name, k, v;
        if (sectionName(line.text, name)) {
            inSection = equalsNoCase(name, section);
            if (inSection) {
                erased = true;
                continue;
            }
        } else if (inSection && entryParts(line.text, k, v)) {
            continue;
        }
        kept.push_back(std::move(line));
    }
    lines_ = std::move(kept);
    if (erased) changed();
}

void ProfileFile::changed() {
    // A line ended by a lone CR that now meets an empty line ended by LF
    // (the lines between them erased) would read back as one CR LF break,
    // and the empty line would be gone: that CR becomes a CR LF of its own.
    for (std::size_t i = 1; i < lines_.size(); ++i)
        if (lines_[i - 1].end == "\r" && lines_[i].text.empty() && !lines_[i].end.empty() &&
            lines_[i].end.front() == '\n')
            lines_[i - 1].end = "\r\n";
    if (batches_ > 0)
        held_ = true;
    else
        save();
}

void ProfileFile::save() {
    std::string content;
    for (const Line& l : lines_) content += l.text + l.end;
    if (!writeFileAtomically(path_, content)) throw ProfileWriteError(path_);
}

ProfileFile::Batch::Batch(ProfileFile& file) : file_(file) { ++file_.batches_; }

ProfileFile::Batch::~Batch() {
    if (open_ && --file_.batches_ == 0) file_.held_ = false;
}

void ProfileFile::Batch::commit() {
    if (!open_) return;
    open_ = false;
    if (--file_.batches_ > 0 || !file_.held_) return;
    file_.held_ = false;
    file_.save();
}

}  // namespace tp
