/*
 * Tests reading and writing the profile file, fitting a stored window placement to a screen, and
 * the four-pane geometry. Each file test works on its own temporary folder from TempFile. The
 * expectations: values that are missing or unparsable fall back to defaults (1024 by 768, state 2,
 * start page D), a start page equal to D is stored empty, closing writes the first section's keys
 * in a fixed order and leaves the other section alone, and fitPlacement keeps a window within the
 * screen and above a minimum size.
 */
#include "app/Settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/PaneLayout.h"

namespace fs = std::filesystem;
using namespace tp;

namespace {

// The built-in start page, passed to each function that needs it: an empty or blank stored start
// page reads back as D, and D is stored as empty.
const std::string D = "/opt/tp/data/ini-en.html";

struct TempFile {
    TempFile() {
        // mkdtemp fills in the X's inside tmpl's buffer and returns that buffer, so each TempFile
        // has its own folder; the file itself exists only once write is called.
        std::string tmpl = (fs::temp_directory_path() / "tp-settings-XXXXXX").string();
        dir = ::mkdtemp(tmpl.data());
        path = (dir / "tetrapane.ini").string();
    }
    ~TempFile() { fs::remove_all(dir); }
    void write(const std::string& content) const {
        // Binary mode keeps "\n" as written, so read returns exactly the bytes a test or the
        // settings code wrote.
        std::ofstream(path, std::ios::binary) << content;
    }
    std::string read() const {
        std::ifstream in(path, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    fs::path dir;
    std::string path;
};

}  // namespace

TEST(Settings, NoFileGivesTheDefaults) {
    TempFile f;
    ProfileFile file(f.path);
    WindowPlacement p = readPlacement(file);
    EXPECT_EQ(p.width, 1024);
    EXPECT_EQ(p.height, 768);
    EXPECT_EQ(p.state, 2);
    MainSettings s = readMainSettings(file, D);
    EXPECT_TRUE(s.noPopupActive);
    EXPECT_TRUE(s.showHelp);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(s.startPages[i], D);
        EXPECT_EQ(s.searchPages[i], "");
    }
    EXPECT_TRUE(readStartupPages(file).empty());
}

TEST(Settings, ReadsWhatTheUserStored) {
    TempFile f;
    // A width in hex and a height given as a word are both rejected, giving the defaults; a start
    // page of blanks counts as none; the search page is trimmed; startup pages come in file order,
    // so key "b" comes before key "1".
    f.write(
        "[Form1]\nWindowState=1\nWidth=0x400\nHeight=tall\nNoPopUp=0\nMostrarVentanaAyuda=0\n"
        "URLinicio1=http://a/\nURLinicio2=   \nURLinicio3=\nURLBuscador4= http://s/?q= \n"
        "[PaginasAIniciar]\nb=http://second/?x=1\n1=http://first/\n");
    ProfileFile file(f.path);
    WindowPlacement p = readPlacement(file);
    // The stored state 1 is read as 2.
    EXPECT_EQ(p.state, 2) << "a minimised state opens maximised";
    EXPECT_EQ(p.width, 1024);
    EXPECT_EQ(p.height, 768);
    MainSettings s = readMainSettings(file, D);
    EXPECT_FALSE(s.noPopupActive);
    EXPECT_FALSE(s.showHelp);
    EXPECT_EQ(s.startPages[0], "http://a/");
    EXPECT_EQ(s.startPages[1], D) << "blank-only start page means the built-in page";
    EXPECT_EQ(s.startPages[2], D);
    EXPECT_EQ(s.searchPages[3], "http://s/?q=");
    EXPECT_EQ(readStartupPages(file),
              (std::vector<std::string>{"http://second/?x=1", "http://first/"}));
}

TEST(Settings, ClosingWritesEveryKeyInOrder) {
    TempFile f;
    // A key already present keeps its place at the top of the section and the rest follow in a
    // fixed order; the other section is copied as it was.
    f.write("[Form1]\nMostrarVentanaAyuda=1\n[PaginasAIniciar]\n1=http://keep/\n");
    ProfileFile file(f.path);
    MainSettings s;
    s.noPopupActive = false;
    s.startPages = {D, "  " + D + " ", "http://c/", " http://d/ "};
    s.searchPages = {"", "http://s2/", "", ""};
    // The fields are top, left, height, width, state, as the expected Top=10, Left=20, Height=700,
    // Width=900 show.
    WindowPlacement p{10, 20, 700, 900, 0};
    writeOnClose(file, p, s, D);
    EXPECT_EQ(f.read(),
              "[Form1]\nMostrarVentanaAyuda=0\nTop=10\nLeft=20\nHeight=700\nWidth=900\n"
              "WindowState=0\nNoPopUp=0\nURLinicio1=\nURLinicio2=\nURLinicio3=http://c/\n"
              "URLinicio4= http://d/ \nURLBuscador1=\nURLBuscador2=http://s2/\nURLBuscador3=\n"
              "URLBuscador4=\n[PaginasAIniciar]\n1=http://keep/\n");
}

TEST(Settings, APlacementThatCannotBeShownIsFittedToTheScreen) {
    // The area is left, top, width and height. Traced: a height of -5 becomes the minimum 480 and
    // a huge width shrinks to 1280; left 90000 moves to 1280 - 900 = 380; top 900 with height 700
    // moves to 1000 - 700 = 300.
    const ScreenArea area{0, 0, 1280, 1000};
    struct Case {
        const char* what;
        WindowPlacement stored, fitted;
    } cases[] = {
        {"fits already", {10, 20, 700, 900, 0}, {10, 20, 700, 900, 0}},
        {"huge and negative", {0, 0, -5, 2147483647, 0}, {0, 0, 480, 1280, 0}},
        {"far off every monitor", {-90000, 90000, 700, 900, 2}, {0, 380, 700, 900, 2}},
        {"past the right and bottom edges", {900, 1000, 700, 900, 0}, {300, 380, 700, 900, 0}},
        {"smaller than the minimum", {5, 5, 10, 10, 0}, {5, 5, 480, 640, 0}},
    };
    for (const Case& c : cases) {
        // 640 is the minimum width and 480 the minimum height.
        const WindowPlacement got = fitPlacement(c.stored, area, 640, 480);
        EXPECT_EQ(got.top, c.fitted.top) << c.what;
        EXPECT_EQ(got.left, c.fitted.left) << c.what;
        EXPECT_EQ(got.height, c.fitted.height) << c.what;
        EXPECT_EQ(got.width, c.fitted.width) << c.what;
        EXPECT_EQ(got.state, c.fitted.state) << c.what;
    }
    // A screen smaller than the minimum: the whole screen, at its corner.
    const WindowPlacement tiny =
        fitPlacement({50, 50, 900, 900, 0}, {100, 200, 320, 240}, 640, 480);
    EXPECT_EQ(tiny.left, 100);
    EXPECT_EQ(tiny.top, 200);
    EXPECT_EQ(tiny.width, 320);
    EXPECT_EQ(tiny.height, 240);
}

TEST(Settings, StartupListSurvivesAWriteAndARead) {
    TempFile f;
    ProfileFile file(f.path);
    std::vector<std::string> pages{"http://a/?x=1&y=2", "file:///tmp/a b.html"};
    writeStartupPages(file, pages);
    // The read goes through a fresh ProfileFile, so the pages must have reached the file itself.
    EXPECT_EQ(readStartupPages(ProfileFile(f.path)), pages);
    writeStartupPages(file, {});
    // The file held only this section, so removing it leaves the file empty.
    EXPECT_EQ(f.read(), "") << "an empty list leaves no section";
}

TEST(Settings, StartPageIsStoredEmptyOnlyWhenItIsTheBuiltInOne) {
    struct Case {
        std::string inMemory, stored;
    } cases[] = {
        {D, ""},
        {" " + D + "\t", ""},
        {"/OPT/tp/data/ini-en.html", "/OPT/tp/data/ini-en.html"},
        {"http://x/", "http://x/"},
        {"", ""},
    };
    // D is compared after trimming blanks and tabs but with case: the upper-case path differs and
    // is kept.
    for (const Case& c : cases) EXPECT_EQ(startPageToStore(c.inMemory, D), c.stored) << c.inMemory;
}

TEST(PaneLayout, FourPanesAroundTheMeetingPoint) {
    // With a 1000 by 500 window and the meeting point at 500, 250, each pane keeps 8 from every
    // edge and from the meeting point: 500 - 8 - 8 = 484 wide and 250 - 8 - 8 = 234 tall.
    FourPaneLayout l = layoutFourPanes(1000, 500, 500, 250);
    EXPECT_EQ(l.panes[0], (Rect{8, 8, 484, 234}));
    EXPECT_EQ(l.panes[1], (Rect{508, 8, 484, 234}));
    EXPECT_EQ(l.panes[2], (Rect{8, 258, 484, 234}));
    EXPECT_EQ(l.panes[3], (Rect{508, 258, 484, 234}));
    EXPECT_EQ(l.star, (Rect{456, 205, 89, 90}));

    // With the meeting point at 3, 3, pane 0 would be 3 - 16 wide and is clamped to 0; pane 3
    // starts at 3 + 8 = 11 and reaches 1000 - 8, which makes 981 by 481.
    FourPaneLayout edge = layoutFourPanes(1000, 500, 3, 3);
    EXPECT_EQ(edge.panes[0], (Rect{8, 8, 0, 0})) << "a squeezed pane gets no area, never less";
    EXPECT_EQ(edge.panes[3], (Rect{11, 11, 981, 481}));
}
