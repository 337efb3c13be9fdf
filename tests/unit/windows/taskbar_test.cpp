#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/Settings.h"
#include "platform/ProfileFile.h"
#include "windows/TaskbarRules.h"

namespace tp {
namespace {

TEST(TaskbarLayout, PositionsAndFitRule) {
    struct Case {
        int buttons, boxWidth, scroll;
        bool visible;
        std::vector<int> lefts;
        bool fits;
        int height;
    } cases[] = {
        {0, 1000, 0, false, {}, true, 45},
        {1, 1000, 0, true, {10}, true, 45},
        {3, 1000, 0, true, {10, 144, 278}, true, 45},
        // Scrolled: every button moves left by the scroll position.
        {3, 1000, 100, true, {-90, 44, 178}, true, 45},
        // 132 per button plus 45: exactly enough still fits...
        {2, 2 * 132 + 45, 0, true, {10, 144}, true, 45},
        // ...one pixel less does not, although 134 per button would say so sooner.
        {2, 2 * 132 + 44, 0, true, {10, 144}, false, 60},
        {7, 7 * 134 + 45, 0, true, {10, 144, 278, 412, 546, 680, 814}, true, 45},
        {8, 1000, 0, true, {10, 144, 278, 412, 546, 680, 814, 948}, false, 60},
    };
    for (const Case& c : cases) {
        const TaskbarGeometry g = taskbarGeometry(c.buttons, c.boxWidth, c.scroll);
        SCOPED_TRACE(testing::Message() << c.buttons << " buttons in " << c.boxWidth);
        EXPECT_EQ(g.visible, c.visible);
        EXPECT_EQ(g.lefts, c.lefts);
        if (!c.visible) continue;
        EXPECT_EQ(g.fits, c.fits);
        EXPECT_EQ(g.height, c.height);
        EXPECT_EQ(g.scrollBar, !c.fits);
    }
}

// One pixel per byte: lengths say widths. (The cut with the real font is
// tested with the windows: the font library keeps caches for the process's
// life, which the leak checker of the unit tests would report.)
int bytes(const std::string& s) { return static_cast<int>(s.size()); }

TEST(TaskbarLabel, CutKeepsWithin123PixelsAndEndsInDots) {
    const std::string exact(123, 'a');
    EXPECT_EQ(cutTaskbarLabel(exact, bytes), exact) << "exactly 123 pixels is drawn whole";
    EXPECT_EQ(cutTaskbarLabel(exact + "b", bytes), std::string(120, 'a') + "...");
    EXPECT_EQ(cutTaskbarLabel("", bytes), "");
    // A wide last character goes whole, never half of its bytes.
    const std::string wide = std::string(119, 'a') + "\xC3\xA9\xC3\xA9";  // 119 + "éé" = 123 bytes
    EXPECT_EQ(cutTaskbarLabel(wide + "x", bytes), std::string(119, 'a') + "...");
}

TEST(TaskbarLabel, AnyBytesBecomeDrawableText) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"http://a/", "http://a/"},
        {"caf\xC3\xA9", "caf\xC3\xA9"},
        {"a\xFF"
         "b",
         "a\xEF\xBF\xBD"
         "b"},
        {"a\tb\nc\x7F",
         "a\xEF\xBF\xBD"
         "b\xEF\xBF\xBD"
         "c\xEF\xBF\xBD"},
        {std::string("a\0b", 3),
         "a\xEF\xBF\xBD"
         "b"},
        {"\xC3", "\xEF\xBF\xBD"},
    };
    for (const Case& c : cases) EXPECT_EQ(drawableText(c.in), c.out);
}

TEST(StartupMark, CaptionToggles) {
    EXPECT_EQ(toggleStartupMark("Zeredezu Tetrapane"), "* Zeredezu Tetrapane");
    EXPECT_EQ(toggleStartupMark("* Zeredezu Tetrapane"), "Zeredezu Tetrapane");
    EXPECT_EQ(toggleStartupMark("*"), "");
    EXPECT_TRUE(hasStartupMark("*x"));
    EXPECT_FALSE(hasStartupMark(" *x"));
}

class StartupList : public ::testing::Test {
  protected:
    StartupList() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "tp-startup-XXXXXX").string();
        folder_ = ::mkdtemp(tmpl.data());
        path_ = (folder_ / "tetrapane.ini").string();
    }
    ~StartupList() override { std::filesystem::remove_all(folder_); }
    void write(const std::string& text) { std::ofstream(path_, std::ios::binary) << text; }
    // The file's text with its line breaks as "\r\n" (the file keeps the
    // style it has; an emptied one starts with "\n").
    std::string read() {
        std::ifstream in(path_, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        std::string text, raw = ss.str();
        for (std::size_t i = 0; i < raw.size(); ++i) {
            if (raw[i] == '\r') continue;
            if (raw[i] == '\n') text += '\r';
            text += raw[i];
        }
        return text;
    }
    // What the menu item does to the file.
    void choose(const std::string& address, bool checked) {
        ProfileFile file(path_);
        writeStartupPages(file, toggleStartupPage(readStartupPages(file), address, checked));
    }
    std::filesystem::path folder_;
    std::string path_;
};

TEST_F(StartupList, MarkUnmarkAndRenumber) {
    struct Case {
        const char* name;
        std::string before;
        std::string address;
        bool checked;
        std::string after;
    } cases[] = {
        {"mark into an empty file", "", "http://a/", true, "[PaginasAIniciar]\r\n1=http://a/\r\n"},
        {"mark appends as the next key", "[Form1]\r\nTop=1\r\n[PaginasAIniciar]\r\n1=http://a/\r\n",
         "http://b/", true,
         "[Form1]\r\nTop=1\r\n[PaginasAIniciar]\r\n1=http://a/\r\n2=http://b/\r\n"},
        {"already listed (other case): unchanged, written back",
         "[PaginasAIniciar]\r\n7=http://A/\r\n9=http://b/\r\n", "http://a/", true,
         "[PaginasAIniciar]\r\n1=http://A/\r\n2=http://b/\r\n"},
        {"unmark removes and renumbers from 1",
         "[PaginasAIniciar]\r\n1=http://a/\r\n2=http://b/\r\n3=http://c/\r\n", "HTTP://B/", false,
         "[PaginasAIniciar]\r\n1=http://a/\r\n2=http://c/\r\n"},
        {"unmark of another form leaves the list", "[PaginasAIniciar]\r\n1=http://a/\r\n",
         "http://a/redirected", false, "[PaginasAIniciar]\r\n1=http://a/\r\n"},
        {"values with '=' keep all after the first", "[PaginasAIniciar]\r\nx=http://q/?a=b&c=d\r\n",
         "http://z/?k=v", true, "[PaginasAIniciar]\r\n1=http://q/?a=b&c=d\r\n2=http://z/?k=v\r\n"},
        {"unmarking the last entry leaves no section",
         "[Form1]\r\nTop=1\r\n[PaginasAIniciar]\r\n1=http://a/\r\n", "http://a/", false,
         "[Form1]\r\nTop=1\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write(c.before);
        choose(c.address, c.checked);
        EXPECT_EQ(read(), c.after);
    }
}

}  // namespace
}  // namespace tp
