// Damaged, unreadable and oversized settings and history files: after a
// start and a close, every byte that was not ours to change is still there.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

#include "FileAccess.h"
#include "GuiFixture.h"
#include "KeyEvents.h"
#include "PointerEvents.h"
#include "app/MainWindow.h"
#include "pane/Pane.h"
#include "pane/TypedHistory.h"
#include "platform/AtomicFile.h"

namespace fs = std::filesystem;

namespace tp::test {

namespace {

// Reads the whole file as raw bytes, so "\r\n" and zero bytes survive the comparison; a file that
// cannot be opened gives an empty string.
std::string readRaw(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Replaces any existing content; binary mode keeps "\r\n" exactly as given.
void writeRaw(const std::string& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
}

// Gives the same 5000 bytes on every call, e.g. i=1 gives 131 and i=7 gives (917+1)%256=150, so
// the before and after snapshots compare byte for byte.
std::string binaryJunk() {
    std::string junk;
    for (int i = 0; i < 5000; ++i) junk.push_back(static_cast<char>((i * 131 + i / 7) % 256));
    return junk;
}

// `head`, then zeros up to 77 MB (sparse, so quick to make), then `tail`.
void writeHuge(const std::string& path, const std::string& head, const std::string& tail) {
    writeRaw(path, head);
    // Growing the file with truncate pads it with zeros up to 77,000,000 bytes without writing
    // them, which is above the 64 MB limit named in one expected message.
    ASSERT_EQ(::truncate(path.c_str(), 77 * 1000 * 1000), 0);
    std::ofstream(path, std::ios::binary | std::ios::app) << tail;
}

}  // namespace

class DamagedFiles : public GuiTest {};

TEST_F(DamagedFiles, StartAndCloseKeepEveryByteThatIsNotOurs) {
    // A bare file name, so it lives in the current directory; the read-only test builds the full
    // path from current_path().
    const std::string history = TypedHistory::kFileName;
    struct Case {
        const char* name;
        std::function<void()> make;
        // When true, an UnreadableFile guard is held on the settings file while the program runs.
        bool unreadableSettings;
        // The file that must come out exactly as it went in, and whether the
        // settings may grow by the keys a closing writes (after every old byte).
        std::string kept;
        bool mayAppend;
        const char* toldAbout;  // part of the one message box; "" for none
    };
    const std::string settingsHead = "[Form1]\nWidth=700\nMostrarVentanaAyuda=0\n";
    // Only the binary settings case may have keys appended at close; the two oversized cases and
    // the unreadable case must each raise exactly one box containing the given text.
    const Case cases[] = {
        {"settings without permission",
         [&] { writeSettings(settingsHead + "[PaginasAIniciar]\n1=http://a/\n"); }, true,
         "tetrapane.ini", false, "cannot be read"},
        {"settings of 77 MB",
         [&] { writeHuge(settingsFile(), settingsHead, "\n[PaginasAIniciar]\n1=http://tail/\n"); },
         false, "tetrapane.ini", false, "larger than 64 MB"},
        {"binary settings", [&] { writeSettings(binaryJunk()); }, false, "tetrapane.ini", true, ""},
        {"history of 77 MB",
         [&] {
             writeSettings(settingsHead);
             writeHuge(history, "http://first/\r\nhttp://second/\r\n", "\r\nhttp://tail/\r\n");
         },
         false, history, false, "too large"},
        {"binary history",
         [&] {
             writeSettings(settingsHead);
             writeRaw(history, binaryJunk());
         },
         false, history, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from no files and no boxes, so nothing left by an earlier case affects
        // the next.
        fs::remove(settingsFile());
        fs::remove(history);
        dialogs_.boxes.clear();
        c.make();
        // Picks the file whose bytes are compared, the history file or the settings file.
        const std::string path = c.kept == history ? history : settingsFile();
        const std::string before = readRaw(path);
        {
            // The guard lives only inside this block, so it is gone before the file is read back
            // below.
            std::unique_ptr<UnreadableFile> unreadable;
            if (c.unreadableSettings) unreadable = std::make_unique<UnreadableFile>(settingsFile());
            startProgram();
            if (std::string(c.name) == "history of 77 MB") {
                // A typed address goes to the lists but not into a file not read whole.
                EXPECT_TRUE(form().recordTypedAddress(1, "http://typed/"));
                EXPECT_TRUE(form().history().history().containsNoCase("http://typed/"));
                EXPECT_TRUE(form().history().history().containsNoCase("http://second/"));
            }
            closeMainWindow();
            // Destroying the application completes everything done at close before the file is
            // read again.
            app_.reset();
        }
        const std::string after = readRaw(path);
        if (c.mayAppend) {
            // The new content must be strictly longer and must begin with every old byte
            // unchanged.
            EXPECT_TRUE(after.size() > before.size() &&
                        after.compare(0, before.size(), before) == 0);
        } else {
            EXPECT_TRUE(after == before) << "changed: " << before.size() << " -> " << after.size();
        }
        // An empty toldAbout starts with '\0', which selects the no-box branch.
        if (*c.toldAbout) {
            ASSERT_EQ(dialogs_.boxes.size(), 1u);
            EXPECT_NE(dialogs_.boxes[0].text.find(c.toldAbout), std::string::npos)
                << dialogs_.boxes[0].text;
        } else {
            // The streamed message is built only when the check fails, and then boxes is
            // non-empty, so index 0 exists.
            EXPECT_TRUE(dialogs_.boxes.empty()) << dialogs_.boxes[0].text;
        }
    }
}

TEST_F(DamagedFiles, StartRemovesStaleTemporaryFilesOnly) {
    writeSettings("[Form1]\nMostrarVentanaAyuda=0\n");
    // Names that start with the temporary prefix count as stale temporaries; the ".backup" copy
    // does not match that prefix, so it must survive.
    const std::string settingsTmp = temporaryPrefix(settingsFile()) + "Ab12Cd";
    const std::string historyTmp = temporaryPrefix(TypedHistory::kFileName) + "000xyz";
    const std::string usersCopy = settingsFile() + ".backup";
    for (const auto& f : {settingsTmp, historyTmp, usersCopy}) writeRaw(f, "half");
    startProgram();
    EXPECT_FALSE(fs::exists(settingsTmp));
    EXPECT_FALSE(fs::exists(historyTmp));
    EXPECT_TRUE(fs::exists(usersCopy));
}

// Files the user made read-only stay exactly as they are, permissions
// included, and the user hears of each once; typed addresses still load.
TEST_F(DamagedFiles, ReadOnlyFilesAreNeverReplacedAndTheUserHearsOnce) {
    const std::string settings =
        "[Form1]\nMostrarVentanaAyuda=0\nWindowState=0\nWidth=900\nHeight=700\nNoPopUp=1\n";
    writeSettings(settings);
    const std::string history = TypedHistory::kFileName;
    writeRaw(history, "kept.example\r\n");
    ::chmod(settingsFile().c_str(), 0444);
    ::chmod(history.c_str(), 0444);
    startProgram();
    // Clicks the address entry, clears it, types each character as a key press, presses Return,
    // then pumps events so the navigation is handled.
    auto typeAddress = [&](int pane, const std::string& text) {
        ASSERT_TRUE(clickWidget(form().pane(pane).addressEntry()));
        form().pane(pane).addressEntry().set_text("");
        // The cast to guchar keeps characters above 127 from turning negative before conversion.
        for (char c : text) typeKey(form(), gdk_unicode_to_keyval(static_cast<guchar>(c)));
        typeKey(form(), GDK_KEY_Return);
        pump(20);
    };
    // Two addresses are typed and both fail to save to the history file, but the checks below
    // expect only one box.
    typeAddress(1, "one.example");
    typeAddress(2, "two.example");
    EXPECT_EQ(browser(1).navigations.back(), "one.example");
    EXPECT_EQ(browser(2).navigations.back(), "two.example");
    EXPECT_TRUE(form().history().history().containsNoCase("two.example"));
    ASSERT_EQ(dialogs_.boxes.size(), 1u);
    EXPECT_EQ(dialogs_.boxes[0].text,
              "Unable to write to " + (fs::current_path() / history).string());
    closeMainWindow();
    // The read-only settings file is reported only when the program closes, as a second box.
    ASSERT_EQ(dialogs_.boxes.size(), 2u);
    EXPECT_EQ(dialogs_.boxes[1].text, "Unable to write to " + settingsFile());
    EXPECT_EQ(readRaw(settingsFile()), settings);
    EXPECT_EQ(readRaw(history), "kept.example\r\n");
    for (const std::string& path : {settingsFile(), history}) {
        struct stat st {};
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        // The mask drops the file-type bits and leaves only the permission bits.
        EXPECT_EQ(st.st_mode & 0777, 0444u) << path;
        ::chmod(path.c_str(), 0644);
    }
}

}  // namespace tp::test
