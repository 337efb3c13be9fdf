// The compact history store and the writer thread: the list order and
// duplicate rules must come out as the plain sorted list of the file's lines
// would, and every write handed to the thread must reach the file (or be
// reported) however the program goes on or ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "pane/HistoryFileWriter.h"
#include "pane/TypedHistory.h"
#include "platform/AtomicFile.h"
#include "platform/PendingWrites.h"

using namespace tp;
namespace fs = std::filesystem;

namespace {

using Lines = std::vector<std::string>;

bool lessNoCase(const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        auto f = [](char c) {
            unsigned char u = static_cast<unsigned char>(c);
            return (u >= 'A' && u <= 'Z') ? u - 'A' + 'a' : u;
        };
        return f(x) < f(y);
    });
}

// The rules stated plainly: the file's lines, sorted without regard to case,
// equal ones in their file order; an addition after its equals.
Lines expectedList(const std::string& bytes, const Lines& added) {
    Lines list = TypedHistory::parse(bytes);
    std::stable_sort(list.begin(), list.end(), lessNoCase);
    for (const auto& a : added)
        list.insert(std::upper_bound(list.begin(), list.end(), a, lessNoCase), a);
    return list;
}

Lines listOf(const TypedHistory& h) { return Lines(h.entries().begin(), h.entries().end()); }

std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class TempFolder {
  public:
    TempFolder() {
        std::string tmpl = (fs::temp_directory_path() / "tp-store-XXXXXX").string();
        path_ = ::mkdtemp(tmpl.data());
    }
    ~TempFolder() { fs::remove_all(path_); }
    const fs::path& path() const { return path_; }
    std::string file() const { return (path_ / TypedHistory::kFileName).string(); }
    int temporaries() const {
        int n = 0;
        for (const auto& e : fs::directory_iterator(path_))
            if (e.path().filename().string().find(".tmp-") != std::string::npos) ++n;
        return n;
    }

  private:
    fs::path path_;
};

// A history large enough that its write takes a while.
TypedHistory bigHistory(int count) {
    std::string bytes;
    for (int i = 0; i < count; ++i)
        bytes += "http://host" + std::to_string(i * 7919 % count) + ".example/some/longer/path/" +
                 std::to_string(i) + "\r\n";
    TypedHistory h;
    h.assignFileBytes(bytes);
    return h;
}

}  // namespace

TEST(HistoryStore, KeepsTheOrderAndDuplicateRulesOfThePlainList) {
    const std::string longLine(70 * 1024, 'q');
    struct Case {
        const char* name;
        std::string bytes;
        Lines added;
    } cases[] = {
        {"empty file", "", {"a"}},
        {"sorted as written", "\r\na\r\nA\r\na\r\nb\r\nc\r\n", {"B", "aa"}},
        {"unsorted, duplicates keep file order", "b\r\na\r\nA\r\na\r\n\r\nc\r\n", {"a", "A"}},
        {"every kind of line break", "c\nb\ra\r\nB\r\r\nx", {}},
        {"no final break", "zeta\r\nalpha", {"Zeta"}},
        {"equal past sixteen bytes, unsorted",
         "http://example.com/B\r\nhttp://example.com/a\r\nhttp://EXAMPLE.com/a\r\n"
         "http://example.com/\r\nhttp://example.com/a\r\n",
         {"http://Example.com/a", "http://example.com"}},
        {"sixteen bytes exactly",
         "0123456789abcdeF\r\n0123456789ABCDEF\r\n0123456789abcdef0\r\n",
         {}},
        {"damaged lines among good ones",
         std::string("ok\r\nbad\xff\r\nnul\0x\r\n\xc3\xa9t\xc3\xa9\r\nOK\r\n", 28),
         {"\xc3\xa9"}},
        {"an absurdly long line", "b\r\n" + longLine + "\r\na\r\n", {}},
        {"blanks kept", "  b \r\n b\r\nb  \r\n", {" b "}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TypedHistory h;
        h.assignFileBytes(c.bytes);
        for (const auto& a : c.added) h.add(a);
        EXPECT_EQ(listOf(h), expectedList(c.bytes, c.added));
        // The same list through the other ways in.
        TypedHistory fromLines;
        fromLines.assign(TypedHistory::parse(c.bytes));
        for (const auto& a : c.added) fromLines.add(a);
        EXPECT_EQ(listOf(fromLines), listOf(h));
        EXPECT_EQ(TypedHistory::parse(h.serialize()), listOf(h))
            << "written, it reads back the same";
    }
}

TEST(HistoryStore, ShuffledFilesSortLikeThePlainList) {
    // Lines from a small alphabet with long common beginnings: many ties in
    // the first sixteen bytes, letters that differ only in case, prefixes.
    std::mt19937 random(7);
    const std::string letters = "aAbB./:";
    for (int round = 0; round < 20; ++round) {
        std::string bytes;
        Lines added;
        for (int i = 0; i < 300; ++i) {
            std::string line = random() % 2 ? "http://www.example/" : "http://WWW.ex";
            for (int n = static_cast<int>(random() % 6); n > 0; --n)
                line += letters[random() % letters.size()];
            if (i % 10 == 0)
                added.push_back(line);
            else
                bytes += line + (random() % 3 ? "\r\n" : "\n");
        }
        TypedHistory h;
        h.assignFileBytes(bytes);
        for (const auto& a : added) h.add(a);
        ASSERT_EQ(listOf(h), expectedList(bytes, added)) << "round " << round;
        for (const auto& a : added) EXPECT_TRUE(h.containsNoCase(a));
    }
}

TEST(HistoryStore, CopiesAndSnapshotsShareTextButNotAdditions) {
    TypedHistory a;
    a.assignFileBytes("m\r\nb\r\n");
    const TypedHistory::Snapshot before = a.snapshot();
    TypedHistory b = a;
    a.add("x");
    b.add("y");
    a.add("c");
    EXPECT_EQ(listOf(a), (Lines{"b", "c", "m", "x"}));
    EXPECT_EQ(listOf(b), (Lines{"b", "m", "y"}));
    a.clear();
    // The snapshot keeps what it saw, text and all, after the list is gone.
    std::string written;
    TypedHistory::writeFile(before.order, [&](std::string_view piece) {
        written.append(piece);
        return true;
    });
    EXPECT_EQ(written, "b\r\nm\r\n");
}

TEST(HistoryFileWriter, AWriteHandedOverIsFinishedWhenTheWriterGoes) {
    TempFolder folder;
    const TypedHistory h = bigHistory(100000);
    {
        HistoryFileWriter writer(folder.file());
        ASSERT_TRUE(writer.save(h));
    }
    EXPECT_EQ(readAll(folder.file()), h.serialize());
    EXPECT_EQ(folder.temporaries(), 0);
}

TEST(HistoryFileWriter, AProcessEndingAtOnceFinishesItFirst) {
    // What a close by signal under a modal window runs before _exit.
    TempFolder folder;
    const TypedHistory h = bigHistory(100000);
    HistoryFileWriter writer(folder.file());
    ASSERT_TRUE(writer.save(h));
    finishPendingWrites();
    EXPECT_EQ(readAll(folder.file()), h.serialize());
    EXPECT_EQ(folder.temporaries(), 0);
}

TEST(HistoryFileWriter, WritesCoalesceAndTheNewestLands) {
    TempFolder folder;
    HistoryFileWriter writer(folder.file());
    TypedHistory h;
    writer.holdForTest(true);
    for (const char* address : {"one", "two", "three"}) {
        h.add(address);
        ASSERT_TRUE(writer.save(h));
    }
    EXPECT_EQ(folder.temporaries(), 1) << "a write replaced before it began leaves nothing behind";
    EXPECT_FALSE(fs::exists(folder.file())) << "held: nothing written yet";
    writer.holdForTest(false);
    writer.finish();
    EXPECT_EQ(readAll(folder.file()), "one\r\nthree\r\ntwo\r\n");
    EXPECT_EQ(folder.temporaries(), 0);
}

TEST(HistoryFileWriter, FailuresAreReportedAtOnceOrLater) {
    TempFolder folder;
    int late = 0;
    TypedHistory h;
    h.add("kept");
    {
        // A folder in the file's place: known before anything is handed over.
        fs::create_directory(folder.file());
        HistoryFileWriter writer(folder.file());
        writer.onLateFailure = [&] { ++late; };
        EXPECT_FALSE(writer.save(h));
        writer.finish();
        EXPECT_EQ(late, 0);
        fs::remove(folder.file());
    }
    {
        // The file's place taken while the write waits: the rename fails.
        HistoryFileWriter writer(folder.file());
        writer.onLateFailure = [&] { ++late; };
        writer.holdForTest(true);
        ASSERT_TRUE(writer.save(h));
        fs::create_directory(folder.file());
        writer.holdForTest(false);
        writer.finish();
        EXPECT_EQ(late, 1);
        EXPECT_TRUE(fs::is_directory(folder.file()));
        EXPECT_EQ(folder.temporaries(), 0);
    }
}

TEST(HistoryFileWriter, AWriteOnThisThreadComesAfterTheOneHandedOver) {
    // "Delete history" writes the empty list at once; an address recorded
    // just before must not land on top of it.
    TempFolder folder;
    HistoryFileWriter writer(folder.file());
    TypedHistory h;
    h.add("typed");
    writer.holdForTest(true);
    ASSERT_TRUE(writer.save(h));
    ASSERT_TRUE(saveHistoryFile(folder.file(), TypedHistory()));
    writer.holdForTest(false);
    writer.finish();
    EXPECT_EQ(readAll(folder.file()), "");
    EXPECT_EQ(folder.temporaries(), 0);
}
