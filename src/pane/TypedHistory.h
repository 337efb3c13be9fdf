#pragma once

#include <cstddef>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tp {

// Memory for the history's large arrays: from a megabyte up it is mapped
// for the array alone, so that it goes back to the system when freed (the
// allocator would keep it for later, and a history that was loaded and
// copied once would cost its size twice for the rest of the run).
void* allocateLargeArray(std::size_t bytes);
void freeLargeArray(void* p, std::size_t bytes);

template <typename T>
struct LargeArrayAllocator {
    using value_type = T;
    LargeArrayAllocator() = default;
    template <typename U>
    LargeArrayAllocator(const LargeArrayAllocator<U>&) {}
    T* allocate(std::size_t n) { return static_cast<T*>(allocateLargeArray(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) { freeLargeArray(p, n * sizeof(T)); }
    friend bool operator==(const LargeArrayAllocator&, const LargeArrayAllocator&) { return true; }
};

// A piece of text that never moves or shrinks: entries point into it.
class TextBlock {
  public:
    explicit TextBlock(std::size_t capacity);
    ~TextBlock();
    TextBlock(const TextBlock&) = delete;
    TextBlock& operator=(const TextBlock&) = delete;
    char* data() const { return data_; }
    std::size_t capacity() const { return capacity_; }

  private:
    char* data_;
    std::size_t capacity_;
};

// The typed-address history: every address the user typed, exactly as typed,
// kept in alphabetical order without regard to case. Entries that compare
// equal keep the order in which they came.
//
// A history may hold a million addresses, so the entries are not strings of
// their own: their characters live in a few large text blocks, each entry
// ended by a NUL byte (entries never hold one), and the list is one array of
// pointers in list order. A loaded file becomes the first block in place;
// typed addresses go into small blocks after it. Blocks never move or
// change once written, so a snapshot for the writer thread shares them.
class TypedHistory {
  public:
    static constexpr const char* kFileName = "kTroVZ.pdi";

    using Order = std::vector<const char*, LargeArrayAllocator<const char*>>;

    // The entries in list order, as string views into the blocks. Valid until
    // the history changes.
    class Entries {
      public:
        class const_iterator {
          public:
            using iterator_category = std::random_access_iterator_tag;
            using value_type = std::string_view;
            using difference_type = std::ptrdiff_t;
            using pointer = void;
            using reference = std::string_view;

            const_iterator() = default;
            explicit const_iterator(const char* const* at) : at_(at) {}
            std::string_view operator*() const { return *at_; }
            std::string_view operator[](difference_type n) const { return at_[n]; }
            const_iterator& operator++() {
                ++at_;
                return *this;
            }
            const_iterator operator++(int) {
                auto old = *this;
                ++at_;
                return old;
            }
            const_iterator& operator--() {
                --at_;
                return *this;
            }
            const_iterator operator--(int) {
                auto old = *this;
                --at_;
                return old;
            }
            const_iterator& operator+=(difference_type n) {
                at_ += n;
                return *this;
            }
            const_iterator& operator-=(difference_type n) {
                at_ -= n;
                return *this;
            }
            friend const_iterator operator+(const_iterator i, difference_type n) { return i += n; }
            friend const_iterator operator+(difference_type n, const_iterator i) { return i += n; }
            friend const_iterator operator-(const_iterator i, difference_type n) { return i -= n; }
            friend difference_type operator-(const_iterator a, const_iterator b) {
                return a.at_ - b.at_;
            }
            friend auto operator<=>(const const_iterator&, const const_iterator&) = default;

          private:
            const char* const* at_ = nullptr;
        };
        using iterator = const_iterator;
        using value_type = std::string_view;
        using size_type = std::size_t;

        explicit Entries(const Order& order) : order_(&order) {}
        std::size_t size() const { return order_->size(); }
        bool empty() const { return order_->empty(); }
        std::string_view operator[](std::size_t i) const { return (*order_)[i]; }
        // The entry as a C string (NUL-terminated in its block).
        const char* cString(std::size_t i) const { return (*order_)[i]; }
        const_iterator begin() const { return const_iterator(order_->data()); }
        const_iterator end() const { return const_iterator(order_->data() + order_->size()); }
        friend bool operator==(const Entries& a, const std::vector<std::string>& b);

      private:
        const Order* order_;
    };

    // What the writer thread needs to write the file: the list as it was,
    // and the blocks its entries live in, kept alive as long as it needs them.
    struct Snapshot {
        Order order;
        std::vector<std::shared_ptr<const TextBlock>> blocks;
    };

    TypedHistory() = default;
    // A copy shares the blocks (they never change) and adds into blocks of
    // its own from then on.
    TypedHistory(const TypedHistory& other);
    TypedHistory& operator=(const TypedHistory& other);
    // A history moved from is empty, and adds into blocks of its own.
    TypedHistory(TypedHistory&& other) noexcept;
    TypedHistory& operator=(TypedHistory&& other) noexcept;

    Entries entries() const { return Entries(order_); }
    std::size_t size() const { return order_.size(); }

    // Replaces the entries; they are sorted as they go in.
    void assign(const std::vector<std::string>& entries);
    // Replaces the entries with the lines of a history file's bytes, read as
    // parse() reads them; the bytes become the first block.
    void assignFileBytes(std::string_view bytes);
    // The same for `size` bytes already in `block` (which must have room for
    // one byte more): the block is split in place and kept.
    void assignFileBlock(std::shared_ptr<TextBlock> block, std::size_t size);
    // Adds one entry and returns where it went.
    std::size_t add(std::string_view entry);
    void clear();
    // Whether an entry equals `text` as a whole, letter case aside.
    bool containsNoCase(std::string_view text) const;
    // The first entry that starts with `prefix` (letter case aside), or size().
    std::size_t firstWithPrefix(std::string_view prefix) const;

    Snapshot snapshot() const;

    // The file's lines: split at CR LF, lone CR and lone LF; a final line
    // break adds no empty entry. Text that is not UTF-8 and NUL bytes are
    // replaced, and an absurdly long line is cut, so a damaged file still
    // loads what it can.
    static std::vector<std::string> parse(std::string_view bytes);
    // Each entry followed by CR LF.
    static std::string serialize(const std::vector<std::string>& entries);
    std::string serialize() const;
    // The file's bytes for `order`, handed to `sink` in pieces of about
    // `chunk` bytes; stops at the first piece `sink` refuses.
    template <typename Sink>
    static bool writeFile(const Order& order, Sink&& sink, std::size_t chunk = 1 << 20);

  private:
    // Copies `text` into the block that takes additions; returns the copy.
    const char* store(std::string_view text);
    void sortOrder();

    std::vector<std::shared_ptr<const TextBlock>> blocks_;
    Order order_;
    // The block additions go to (owned by blocks_), and how much of it is used.
    TextBlock* open_ = nullptr;
    std::size_t openUsed_ = 0;
};

template <typename Sink>
bool TypedHistory::writeFile(const TypedHistory::Order& order, Sink&& sink, std::size_t chunk) {
    std::string buffer;
    buffer.reserve(chunk + 64);
    for (const char* entry : order) {
        const std::string_view text(entry);
        if (buffer.size() + text.size() + 2 > chunk && !buffer.empty()) {
            if (!sink(std::string_view(buffer))) return false;
            buffer.clear();
        }
        buffer.append(text);
        buffer.append("\r\n");
    }
    return buffer.empty() || sink(std::string_view(buffer));
}

// Whether typed text goes into the history: no entry matches it (letter case
// aside), it is not blank, and it is not the built-in start page.
bool shouldRecord(const TypedHistory& history, std::string_view text);

// TooLarge: the file is larger than a history can be; `into` holds the
// entries of what was read, and the file must not be written back.
enum class HistoryLoad { Missing, Loaded, Unreadable, TooLarge };
HistoryLoad loadHistoryFile(const std::string& path, TypedHistory& into);
// Replaces the file atomically, on this thread, after any write of the same
// file that a HistoryFileWriter has under way; false when the system refuses.
bool saveHistoryFile(const std::string& path, const TypedHistory& history);

}  // namespace tp
