#include "pane/TypedHistory.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <utility>

#include "pane/PaneRules.h"
#include "platform/AtomicFile.h"
#include "platform/TextUtil.h"

namespace tp {

namespace {

// Longer lines are damage, not addresses; cutting them keeps the lists usable.
constexpr std::size_t kMaxEntryBytes = 64 * 1024;
// Typed addresses go into blocks of this size (a longer one gets its own).
constexpr std::size_t kBlockBytes = 64 * 1024;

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

// The same order on two entries of the blocks, which end in a NUL byte that
// no entry holds: the shorter of two otherwise equal entries meets its NUL
// first, and NUL is below every other byte.
int compareEntries(const char* a, const char* b) {
    // Eight bytes at a time while they are the same and hold no NUL: equal
    // bytes are equal letter case aside too. Blocks have room to read past
    // their last entry's NUL.
    for (;;) {
        std::uint64_t x, y;
        std::memcpy(&x, a, 8);
        std::memcpy(&y, b, 8);
        if (x != y || ((x - 0x0101010101010101ull) & ~x & 0x8080808080808080ull)) break;
        a += 8;
        b += 8;
    }
    for (;; ++a, ++b) {
        const unsigned char x = fold(*a), y = fold(*b);
        if (x != y) return x < y ? -1 : 1;
        if (x == 0) return 0;
    }
}

// One line of the file as parse() gives it: cut, made valid UTF-8, cut again.
std::string repairLine(std::string_view line) {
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
    return entry;
}

// Whether a line is plain ASCII without NUL bytes: then it is its own entry
// and can stay where it is. Eight bytes at a time; nearly every address is.
bool plainAscii(const char* p, std::size_t n) {
    constexpr std::uint64_t kHigh = 0x8080808080808080ull, kOnes = 0x0101010101010101ull;
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t w;
        std::memcpy(&w, p + i, 8);
        // A high bit set, or a zero byte (the classic has-zero-byte test).
        if ((w & kHigh) || ((w - kOnes) & ~w & kHigh)) return false;
    }
    for (; i < n; ++i)
        if (static_cast<unsigned char>(p[i]) >= 0x80 || p[i] == 0) return false;
    return true;
}

// Arrays from this size up get memory mapped for them alone.
constexpr std::size_t kMappedBytes = 1 << 20;

void* mapBytes(std::size_t bytes) {
    void* p = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
    // Large pages where the system offers them: a 64 MB history read into
    // small ones takes sixteen thousand page faults.
    if (bytes >= (8u << 20)) ::madvise(p, bytes, MADV_HUGEPAGE);
    return p;
}

}  // namespace

void* allocateLargeArray(std::size_t bytes) {
    if (bytes >= kMappedBytes) return mapBytes(bytes);
    void* p = std::malloc(bytes);
    if (!p && bytes) throw std::bad_alloc();
    return p;
}

void freeLargeArray(void* p, std::size_t bytes) {
    if (bytes >= kMappedBytes)
        ::munmap(p, bytes);
    else
        std::free(p);
}

// Zero bytes after a block's text, so that comparisons may read a word at a
// time past the end of any entry.
constexpr std::size_t kBlockTail = 8;

TextBlock::TextBlock(std::size_t capacity)
    : data_(static_cast<char*>(allocateLargeArray(capacity + kBlockTail))), capacity_(capacity) {
    std::memset(data_ + capacity_, 0, kBlockTail);
}

TextBlock::~TextBlock() { freeLargeArray(data_, capacity_ + kBlockTail); }

bool operator==(const TypedHistory::Entries& a, const std::vector<std::string>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](std::string_view x, const std::string& y) { return x == y; });
}

TypedHistory::TypedHistory(const TypedHistory& other)
    : blocks_(other.blocks_), order_(other.order_) {}

TypedHistory& TypedHistory::operator=(const TypedHistory& other) {
    if (this == &other) return *this;
    blocks_ = other.blocks_;
    order_ = other.order_;
    // The other's open block is its own to add to.
    open_ = nullptr;
    openUsed_ = 0;
    return *this;
}

TypedHistory::TypedHistory(TypedHistory&& other) noexcept
    : blocks_(std::move(other.blocks_)),
      order_(std::move(other.order_)),
      open_(std::exchange(other.open_, nullptr)),
      openUsed_(std::exchange(other.openUsed_, 0)) {
    other.clear();
}

TypedHistory& TypedHistory::operator=(TypedHistory&& other) noexcept {
    if (this == &other) return *this;
    blocks_ = std::move(other.blocks_);
    order_ = std::move(other.order_);
    open_ = std::exchange(other.open_, nullptr);
    openUsed_ = std::exchange(other.openUsed_, 0);
    other.clear();
    return *this;
}

const char* TypedHistory::store(std::string_view text) {
    if (!open_ || openUsed_ + text.size() + 1 > open_->capacity()) {
        // A new block, filled in place: its size is fixed, so what is in it
        // never moves, and a snapshot may read it while more goes in.
        auto block = std::make_shared<TextBlock>(std::max(kBlockBytes, text.size() + 1));
        open_ = block.get();
        openUsed_ = 0;
        blocks_.push_back(std::move(block));
    }
    char* at = open_->data() + openUsed_;
    std::memcpy(at, text.data(), text.size());
    at[text.size()] = '\0';
    openUsed_ += text.size() + 1;
    return at;
}

void TypedHistory::clear() {
    blocks_.clear();
    order_.clear();
    order_.shrink_to_fit();
    open_ = nullptr;
    openUsed_ = 0;
}

void TypedHistory::assign(const std::vector<std::string>& entries) {
    clear();
    std::size_t total = 0;
    for (const auto& e : entries) total += e.size() + 1;
    auto block = std::make_shared<TextBlock>(total);
    order_.reserve(entries.size());
    char* at = block->data();
    for (const auto& e : entries) {
        // An entry cannot hold a NUL: the file reader replaces it too.
        if (e.find('\0') != std::string::npos) {
            order_.push_back(store(makeValidUtf8(e)));
            continue;
        }
        std::memcpy(at, e.data(), e.size());
        at[e.size()] = '\0';
        order_.push_back(at);
        at += e.size() + 1;
    }
    blocks_.insert(blocks_.begin(), std::move(block));
    sortOrder();
}

void TypedHistory::assignFileBytes(std::string_view bytes) {
    auto block = std::make_shared<TextBlock>(bytes.size() + 1);
    std::memcpy(block->data(), bytes.data(), bytes.size());
    assignFileBlock(std::move(block), bytes.size());
}

void TypedHistory::assignFileBlock(std::shared_ptr<TextBlock> block, std::size_t size) {
    clear();
    char* data = block->data();
    data[size] = '\0';
    // Room for lines of 16 bytes and more: memory that is never written
    // costs nothing, and copying a million entries as the list grows would.
    order_.reserve(size / 16 + 16);
    std::size_t start = 0;
    while (start < size) {
        // Lines end at LF, CR LF or a lone CR; an address holds neither, so
        // look for the LF first and then for a CR before it.
        const char* lf = static_cast<const char*>(std::memchr(data + start, '\n', size - start));
        std::size_t end = lf ? static_cast<std::size_t>(lf - data) : size;
        const char* cr = static_cast<const char*>(std::memchr(data + start, '\r', end - start));
        std::size_t next;
        if (cr) {
            end = static_cast<std::size_t>(cr - data);
            next = (end + 1 < size && data[end + 1] == '\n') ? end + 2 : end + 1;
        } else {
            next = lf ? end + 1 : size;
        }
        const std::size_t length = end - start;
        if (length <= kMaxEntryBytes && plainAscii(data + start, length)) {
            // The line break (or the string's own final NUL) ends the entry.
            data[end] = '\0';
            order_.push_back(data + start);
        } else {
            const std::string entry = repairLine(std::string_view(data + start, length));
            if (entry == std::string_view(data + start, length)) {
                data[end] = '\0';
                order_.push_back(data + start);
            } else {
                order_.push_back(store(entry));
            }
        }
        start = next;
    }
    blocks_.insert(blocks_.begin(), std::move(block));
    sortOrder();
}

void TypedHistory::sortOrder() {
    auto less = [](const char* a, const char* b) { return compareEntries(a, b) < 0; };
    // The file is written in list order, so it nearly always comes back
    // sorted already.
    if (std::is_sorted(order_.begin(), order_.end(), less)) return;
    // Sort on sixteen folded bytes held beside each entry, so that most
    // comparisons look at neither the text nor its letters; only entries
    // that agree that far are compared whole. The bytes are taken after the
    // beginning all entries share ("http://", often), which decides nothing.
    // The position breaks ties, which keeps equal entries in their file order.
    std::size_t skip = order_.empty() ? 0 : std::strlen(order_[0]);
    for (const char* p : order_) {
        std::size_t k = 0;
        while (k < skip && fold(p[k]) == fold(order_[0][k])) ++k;
        skip = k;
    }
    struct Key {
        std::uint64_t high, low;
        const char* text;
        std::uint32_t position;
    };
    std::vector<Key, LargeArrayAllocator<Key>> keys(order_.size());
    for (std::size_t i = 0; i < order_.size(); ++i) {
        const char* p = order_[i] + skip;
        std::uint64_t words[2] = {0, 0};
        bool ended = false;
        for (int b = 0; b < 16; ++b) {
            const unsigned char c = ended ? 0 : fold(p[b]);
            if (c == 0) ended = true;
            words[b / 8] = (words[b / 8] << 8) | c;
        }
        keys[i] = {words[0], words[1], order_[i], static_cast<std::uint32_t>(i)};
    }
    std::sort(keys.begin(), keys.end(), [skip](const Key& a, const Key& b) {
        if (a.high != b.high) return a.high < b.high;
        if (a.low != b.low) return a.low < b.low;
        // Equal so far; when both go on past sixteen bytes the rest decides.
        if ((a.low & 0xFF) != 0) {
            const int c = compareEntries(a.text + skip + 16, b.text + skip + 16);
            if (c != 0) return c < 0;
        }
        return a.position < b.position;
    });
    for (std::size_t i = 0; i < keys.size(); ++i) order_[i] = keys[i].text;
}

std::size_t TypedHistory::add(std::string_view entry) {
    // An entry cannot hold a NUL byte; it is replaced as the file reader
    // would replace it (no typed text holds one).
    const std::string repaired =
        entry.find('\0') == std::string_view::npos ? std::string() : makeValidUtf8(entry);
    const char* text = store(repaired.empty() ? entry : std::string_view(repaired));
    auto at =
        std::upper_bound(order_.begin(), order_.end(), text,
                         [](const char* a, const char* b) { return compareEntries(a, b) < 0; });
    // Grown by a little at a time: doubling a list of a million would leave
    // megabytes unused.
    if (order_.size() == order_.capacity()) {
        const auto index = at - order_.begin();
        order_.reserve(order_.size() + order_.size() / 32 + 64);
        at = order_.begin() + index;
    }
    at = order_.insert(at, text);
    return static_cast<std::size_t>(at - order_.begin());
}

bool TypedHistory::containsNoCase(std::string_view text) const {
    auto at =
        std::lower_bound(order_.begin(), order_.end(), text,
                         [](const char* e, std::string_view t) { return compareNoCase(e, t) < 0; });
    return at != order_.end() && compareNoCase(*at, text) == 0;
}

std::size_t TypedHistory::firstWithPrefix(std::string_view prefix) const {
    auto at =
        std::lower_bound(order_.begin(), order_.end(), prefix,
                         [](const char* e, std::string_view p) { return compareNoCase(e, p) < 0; });
    if (at != order_.end()) {
        const std::string_view found(*at);
        if (found.size() >= prefix.size() &&
            compareNoCase(found.substr(0, prefix.size()), prefix) == 0)
            return static_cast<std::size_t>(at - order_.begin());
    }
    return order_.size();
}

TypedHistory::Snapshot TypedHistory::snapshot() const { return Snapshot{order_, blocks_}; }

std::vector<std::string> TypedHistory::parse(std::string_view bytes) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t brk = bytes.find_first_of("\r\n", start);
        std::string_view line = bytes.substr(
            start, brk == std::string_view::npos ? std::string_view::npos : brk - start);
        lines.push_back(repairLine(line));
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

std::string TypedHistory::serialize() const {
    std::string out;
    writeFile(order_, [&out](std::string_view piece) {
        out.append(piece);
        return true;
    });
    return out;
}

bool shouldRecord(const TypedHistory& history, std::string_view text) {
    return !history.containsNoCase(text) && !trimControls(text).empty() &&
           !isBuiltInStartPage(std::string(text));
}

namespace {

// Reads the file straight into a block, as readFile() would read it (the same
// answers for missing, unreadable and too large files), without the copy.
FileRead readHistoryBlock(const std::string& path, std::shared_ptr<TextBlock>& block,
                          std::size_t& size) {
    // Not blocking: a pipe by the file's name must not hold the program up.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return errno == ENOENT ? FileRead::Missing : FileRead::Unreadable;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return FileRead::Unreadable;
    }
    const std::size_t expected =
        std::min<std::size_t>(static_cast<std::size_t>(st.st_size), kMaxReadBytes);
    // One byte more than expected, to learn whether the file has grown.
    block = std::make_shared<TextBlock>(expected + 2);
    size = 0;
    FileRead result = FileRead::Whole;
    for (;;) {
        const ssize_t n = ::read(fd, block->data() + size, expected + 1 - size);
        if (n < 0) {
            if (errno == EINTR) continue;
            result = FileRead::Unreadable;
            break;
        }
        if (n == 0) break;
        size += static_cast<std::size_t>(n);
        if (size > expected) {
            // Larger than it said: read it the slow way.
            result = FileRead::TooLarge;
            break;
        }
    }
    ::close(fd);
    return result;
}

}  // namespace

HistoryLoad loadHistoryFile(const std::string& path, TypedHistory& into) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return HistoryLoad::Missing;
    std::shared_ptr<TextBlock> block;
    std::size_t size = 0;
    const FileRead quick = readHistoryBlock(path, block, size);
    if (quick == FileRead::Missing) return HistoryLoad::Missing;
    if (quick == FileRead::Unreadable) return HistoryLoad::Unreadable;
    if (quick == FileRead::Whole) {
        into.assignFileBlock(std::move(block), size);
        return HistoryLoad::Loaded;
    }
    block.reset();
    std::string bytes;
    switch (readFile(path, bytes)) {
        case FileRead::Missing:
            return HistoryLoad::Missing;
        case FileRead::Unreadable:
            return HistoryLoad::Unreadable;
        case FileRead::TooLarge: {
            // The last line read may be cut; it goes.
            bytes.resize(bytes.find_last_of("\r\n") + 1);
            into.assignFileBytes(bytes);
            return HistoryLoad::TooLarge;
        }
        case FileRead::Whole:
            break;
    }
    into.assignFileBytes(bytes);
    return HistoryLoad::Loaded;
}

}  // namespace tp
