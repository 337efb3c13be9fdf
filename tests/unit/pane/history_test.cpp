/*
 * Checks how TypedHistory turns raw bytes into lines, keeps them in case-insensitive order, and
 * reads and writes its file, plus the pane rules for progress reports and the shown address. Lines
 * come from parse and are loaded with assign. Each add then inserts one entry and returns its
 * index, and serialize writes every entry followed by CRLF. loadHistoryFile and saveHistoryFile
 * apply these to a path on disk and report a missing or unreadable file separately.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "pane/PaneRules.h"
#include "pane/TypedHistory.h"

using namespace tp;
namespace fs = std::filesystem;

using Lines = std::vector<std::string>;

// CR, LF and CRLF each end a line, and a break at the very end adds no empty line. LF followed by
// CR is two breaks, so "a\n\rb" gives a, an empty line, then b.
TEST(TypedHistory, SplitsLinesAtEveryKindOfBreak) {
    struct Case {
        const char* name;
        std::string bytes;
        Lines lines;
    } cases[] = {
        {"crlf", "a\r\nb\r\n", {"a", "b"}},
        {"lf", "a\nb\n", {"a", "b"}},
        {"cr", "a\rb\r", {"a", "b"}},
        {"mixed", "a\r\nb\nc\rd", {"a", "b", "c", "d"}},
        {"no final break", "a\r\nb", {"a", "b"}},
        {"empty lines kept", "a\r\n\r\n\nb\r\n", {"a", "", "", "b"}},
        {"cr cr lf", "a\r\r\nb", {"a", "", "b"}},
        {"lf cr is two breaks", "a\n\rb", {"a", "", "b"}},
        {"only a break", "\r\n", {""}},
        {"empty file", "", {}},
        {"blanks kept", "  a b \r\n", {"  a b "}},
    };
    for (const Case& c : cases) EXPECT_EQ(TypedHistory::parse(c.bytes), c.lines) << c.name;
}

TEST(TypedHistory, DamagedBytesAreReplacedNotLost) {
    // The literal holds a NUL, so the string is built from its size less the terminator; built
    // from the pointer alone it would stop at that NUL.
    static const char bytes[] = "ok\r\nbad\xff\xfe\r\nnul\0x\r\n\xc3\xa9t\xc3\xa9\r\n\xe0\x80\xaf";
    Lines lines = TypedHistory::parse(std::string(bytes, sizeof bytes - 1));
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "ok");
    // Each of the two invalid bytes becomes its own three-byte replacement, so nothing is dropped
    // and the line count stays at five.
    EXPECT_EQ(lines[1], "bad\xEF\xBF\xBD\xEF\xBF\xBD");
    EXPECT_EQ(lines[2], "nul\xEF\xBF\xBDx");
    EXPECT_EQ(lines[3], "\xc3\xa9t\xc3\xa9") << "valid UTF-8 stays as it is";
    // Each of the three bytes of the overlong form is replaced on its own.
    EXPECT_EQ(lines[4], "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD") << "an overlong form is not valid";

    // The test only asks that a single 1 MiB line comes back as one line shorter than its input.
    Lines huge = TypedHistory::parse(std::string(1 << 20, 'x'));
    ASSERT_EQ(huge.size(), 1u);
    EXPECT_LT(huge[0].size(), 1u << 20);
}

TEST(TypedHistory, SortsWithoutRegardToCaseAndKeepsDuplicates) {
    TypedHistory h;
    h.assign(TypedHistory::parse("b\r\na\r\nA\r\na\r\n\r\nc\r\n"));
    // The empty line sorts first. The three entries equal but for case keep their input order a,
    // A, a, so duplicates are neither merged nor reordered.
    EXPECT_EQ(h.entries(), (Lines{"", "a", "A", "a", "b", "c"}));
    // B equals b ignoring case and lands after it, so b is at 4 and B at 5.
    EXPECT_EQ(h.add("B"), 5u) << "after the equal entries";
    // aa goes after the three a entries at 1 to 3 and before b, at index 4.
    EXPECT_EQ(h.add("aa"), 4u);
    EXPECT_EQ(h.serialize(), "\r\na\r\nA\r\na\r\naa\r\nb\r\nB\r\nc\r\n");
    // Prefix matching ignores case, and the empty entry at 0 does not start with A, so the first
    // match is index 1.
    EXPECT_EQ(h.firstWithPrefix("A"), 1u);
    EXPECT_EQ(h.firstWithPrefix("AA"), 4u);
    // With no match the result is size(), one past the last entry.
    EXPECT_EQ(h.firstWithPrefix("d"), h.size());
}

// shouldRecord refuses text that equals an entry ignoring case, text blank after trimming, and the
// built-in start page path. Blanks inside and at the ends still count when comparing.
TEST(TypedHistory, RecordingRules) {
    TypedHistory h;
    h.assign({"http://Example.com/", "news"});
    struct Case {
        std::string text;
        bool recorded;
    } cases[] = {
        {"http://example.com/", false},       // same but for letter case
        {"http://example.com", true},         // a prefix match is no match
        {"NEWS", false},
        {"news ", true},                      // blanks count when matching
        {"", false},
        {" \t\x01 ", false},                  // blank after trimming codes up to 32
        {"/opt/tp/data/ini-en.html", false},  // the built-in start page
        {"file:///x/DATA/ini-en.html", true}, // that rule counts letter case
        {"  spaced  ", true},
    };
    for (const Case& c : cases) EXPECT_EQ(shouldRecord(h, c.text), c.recorded) << "[" << c.text << "]";
}

TEST(TypedHistory, FileRoundTripAndFailures) {
    std::string tmpl = (fs::temp_directory_path() / "tp-history-XXXXXX").string();
    // mkdtemp rewrites the XXXXXX in place, so it needs the string's writable buffer.
    fs::path dir = ::mkdtemp(tmpl.data());
    const std::string path = (dir / TypedHistory::kFileName).string();

    TypedHistory h;
    EXPECT_EQ(loadHistoryFile(path, h), HistoryLoad::Missing);
    // Unsorted lines ending in LF, then CR, then nothing. After add("d"), saving writes them
    // sorted and CRLF-ended.
    std::ofstream(path, std::ios::binary) << "b\na\rc";
    ASSERT_EQ(loadHistoryFile(path, h), HistoryLoad::Loaded);
    h.add("d");
    ASSERT_TRUE(saveHistoryFile(path, h));
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    EXPECT_EQ(ss.str(), "a\r\nb\r\nc\r\nd\r\n");

    const std::string folder = (dir / "folder").string();
    fs::create_directory(folder);
    // A directory at the path reads as Unreadable, not Missing, and saving there fails.
    EXPECT_EQ(loadHistoryFile(folder, h), HistoryLoad::Unreadable);
    EXPECT_FALSE(saveHistoryFile(folder, h));
    fs::remove_all(dir);
}

// Only 0 < progress <= maximum is accepted, with the bar maximum and position taken as given. For
// 1/3 the label is 33 %. The last case checks that 2000000000/2100000000 gives 95 %, where
// progress times 100 would not fit in a 32-bit int.
TEST(PaneRules, ProgressReports) {
    struct Case {
        int progress, maximum;
        bool accepted;
        int barMaximum;
        const char* label;
    } cases[] = {
        {-1, 100, false, 0, ""},    {0, 100, false, 0, ""},     {150, 100, false, 0, ""},
        {1, 3, true, 3, "33 %"},    {100, 100, true, 100, "100 %"}, {50, 200, true, 200, "25 %"},
        {45, 100, true, 100, "45 %"}, {-5, 100, false, 0, ""},  {-2, 0, false, 0, ""},
        {2000000000, 2100000000, true, 2100000000, "95 %"},
    };
    for (const Case& c : cases) {
        auto v = acceptProgress(c.progress, c.maximum);
        ASSERT_EQ(v.has_value(), c.accepted) << c.progress << "/" << c.maximum;
        if (!v) continue;
        EXPECT_EQ(v->maximum, c.barMaximum);
        EXPECT_EQ(v->position, c.progress);
        EXPECT_EQ(v->percent, c.label);
    }
}

// The start page is hidden with or without a fragment. A path that differs only in letter case is
// shown as is.
TEST(PaneRules, BuiltInStartPageAddressIsNeverShown) {
    EXPECT_EQ(addressToShow("file:///opt/tp/data/ini-en.html"), "");
    EXPECT_EQ(addressToShow("file:///opt/tp/data/ini-en.html#top"), "");
    EXPECT_EQ(addressToShow("http://example.com/"), "http://example.com/");
    EXPECT_EQ(addressToShow("file:///opt/tp/Data/ini-en.html"), "file:///opt/tp/Data/ini-en.html");
}
