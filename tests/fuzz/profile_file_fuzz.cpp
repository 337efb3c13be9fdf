// Fuzzes the settings-file reader and writer: any file, then a read of a whole
// section, a write of one key and the erasing of a section, each read back.
// Nothing may crash, the two kinds of read must agree, and no line that was
// not the write's business may be lost.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/AtomicFile.h"
#include "platform/ProfileFile.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

// The file lives in memory-backed storage when there is some: every write
// flushes to disk, and a real disk would make each run slow.
const std::string& FilePath() {
    static const std::string path = [] {
        const std::string folder = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        return folder + "/tetrapane-fuzz-" + std::to_string(::getpid()) + ".ini";
    }();
    return path;
}

std::string ReadRaw() {
    std::string out;
    tp::readWholeFile(FilePath(), out);
    return out;
}

std::vector<std::string> Lines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t brk = text.find_first_of("\r\n", start);
        if (brk == std::string_view::npos) brk = text.size();
        lines.emplace_back(text.substr(start, brk - start));
        start = brk + (text.compare(brk, 2, "\r\n") == 0 ? 2 : 1);
    }
    return lines;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// ASCII letters match without regard to case; every other byte, NUL
// included, only itself.
bool SameNoCase(std::string_view a, std::string_view b) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

// Whether `part` is `whole` with some lines left out.
bool IsSubsequence(const std::vector<std::string>& part, const std::vector<std::string>& whole) {
    std::size_t j = 0;
    for (const std::string& line : part) {
        while (j < whole.size() && whole[j] != line) ++j;
        if (j == whole.size()) return false;
        ++j;
    }
    return true;
}

// `after` is `before` with at most one line changed or put in (or two put
// in at the end: a new section), and only an entry line changed.
void CheckOneLineWritten(const std::vector<std::string>& before,
                         const std::vector<std::string>& after) {
    std::size_t head = 0;
    while (head < before.size() && head < after.size() && before[head] == after[head]) ++head;
    std::size_t tail = 0;
    while (tail < before.size() - head && tail < after.size() - head &&
           before[before.size() - 1 - tail] == after[after.size() - 1 - tail])
        ++tail;
    const std::size_t gone = before.size() - head - tail;
    Check(gone <= 1);
    if (gone == 1) Check(before[head].find('=') != std::string::npos);
    Check(after.size() <= before.size() + 2);
}

// Plain names and values: what the program writes.
std::string Word(std::string_view bytes, const char* alphabet, std::size_t alphabetSize) {
    std::string out;
    for (char c : bytes) out.push_back(alphabet[static_cast<unsigned char>(c) % alphabetSize]);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    // Three lengths, then the section name, key and value, then the file.
    static const char kName[] = "abcdefghijklmnopqrstuvwxyzABC019 _";
    static const char kSections[][20] = {"Form1", "PaginasAIniciar", "form1"};
    std::size_t at = 3;
    auto take = [&](std::size_t n) {
        n = std::min(n, input.size() - at);
        std::string_view part = input.substr(at, n);
        at += n;
        return part;
    };
    const unsigned char pick = static_cast<unsigned char>(input[0]);
    std::string section = pick % 4 < 3 ? kSections[pick % 4] : "";
    section += Word(take(static_cast<unsigned char>(input[1]) % 8), kName, sizeof kName - 1);
    section = std::string(Trim(section));
    const std::string key =
        std::string(Trim(Word(take(static_cast<unsigned char>(input[1]) / 32 + 1), kName, 32)));
    const std::string value = Word(take(static_cast<unsigned char>(input[2])), kName, 32);
    const std::string_view file = input.substr(at);

    {
        std::ofstream out(FilePath(), std::ios::binary | std::ios::trunc);
        out.write(file.data(), static_cast<std::streamsize>(file.size()));
    }
    const std::vector<std::string> original = Lines(file);

    tp::ProfileFile profile(FilePath());
    Check(profile.problem().empty());
    // Both reads find the same entries: each one of the section's list is
    // what a single-key read answers for its key (the first of that name).
    const std::vector<std::string> entries = profile.readSectionValues(section);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::size_t eq = entries[i].find('=');
        Check(eq != std::string::npos);
        const std::string k = entries[i].substr(0, eq);
        std::size_t first = i;
        for (std::size_t j = 0; j < i; ++j)
            if (entries[j].size() > eq && entries[j][eq] == '=' &&
                SameNoCase(std::string_view(entries[j]).substr(0, eq), k))
                first = std::min(first, j);
        Check(profile.readString(section, k, "\x01") == entries[first].substr(eq + 1));
    }

    // A write is read back as written and loses no other line.
    if (!section.empty()) {
        profile.writeString(section, key, value);
        const std::string written = ReadRaw();
        tp::ProfileFile again(FilePath());
        Check(again.readString(section, key, "\x01") == std::string(Trim(value)));
        CheckOneLineWritten(original, Lines(written));
    }

    // Erasing takes the section's header and entries, and nothing else.
    const std::vector<std::string> beforeErase = Lines(ReadRaw());
    tp::ProfileFile toErase(FilePath());
    toErase.eraseSection(section);
    tp::ProfileFile erased(FilePath());
    Check(erased.readSectionValues(section).empty());
    Check(erased.readString(section, key, "\x01") == "\x01");
    const std::vector<std::string> afterErase = Lines(ReadRaw());
    Check(IsSubsequence(afterErase, beforeErase));
    std::vector<std::string> mustStay;
    for (const std::string& line : beforeErase) {
        const std::string_view t = Trim(line);
        const bool comment = !t.empty() && t.front() == ';';
        const bool headerOrEntry =
            (!t.empty() && t.front() == '[') || line.find('=') != std::string::npos;
        if (comment || !headerOrEntry) mustStay.push_back(line);
    }
    Check(IsSubsequence(mustStay, afterErase));
    return 0;
}
