/*
 * Drives the configuration dialog through a recording host and checks what its pages write to the
 * settings file, what they tell the main window, and how the favorites organiser mirrors the
 * folder on disk. The Configuration fixture builds a fresh dialog over RecordingHost for each
 * test. show() runs a callback while the dialog is modal, so the on-screen checks happen inside
 * that callback and the written results are checked after it returns. Organizer drives the same
 * dialog with real pointer clicks and key presses, and after each step compares every shown tree
 * level with the folder it stands for. ConfigurationInProgram starts the whole program and checks
 * that its callers open the dialog on the right pages.
 */
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "GuiFixture.h"
#include "KeyEvents.h"
#include "PointerEvents.h"
#include "app/AppWindows.h"
#include "app/MainWindow.h"
#include "favorites/ConfigurationDialog.h"
#include "favorites/ConfigurationHost.h"
#include "favorites/FavoritesOrganizer.h"
#include "pane/AddressBox.h"
#include "pane/HistoryModel.h"
#include "platform/WidgetLookup.h"
#include "platform/WindowTable.h"

namespace fs = std::filesystem;

namespace tp::test {

namespace {

// Where the desktop's trash keeps `original` (an absolute path), found by
// the record the trash writes beside it; empty when it is not there.
fs::path inTrash(const fs::path& original) {
    // The trash keeps each item under files/ and a record under info/ whose file name is the
    // item's name plus an extension, so the stem of the matching record names the item under
    // files/.
    const fs::path trash = fs::path(g_get_user_data_dir()) / "Trash";
    // The record holds the path escaped as in a URI.
    char* escaped = g_uri_escape_string(original.c_str(), "/", FALSE);
    // "/" is left unescaped, so separators stay as they are while other bytes are escaped; the
    // space in "favoritos TX" becomes %20 in the record.
    const std::string record = std::string("Path=") + escaped;
    // The escaped text has already been copied into record, so it can be freed here.
    g_free(escaped);
    // The error_code form turns a missing info folder into an end iterator instead of an
    // exception, so the loop does nothing and the function returns empty.
    std::error_code error;
    for (const auto& info : fs::directory_iterator(trash / "info", error)) {
        std::ifstream in(info.path());
        // Whole lines are compared, so a path that is only a prefix of the record's path does not
        // match.
        for (std::string line; std::getline(in, line);)
            if (line == record) return trash / "files" / info.path().stem();
    }
    // An empty path means not found; callers assert on empty().
    return {};
}

// Looks a widget up by name under root and casts it to W. A missing name or a widget of another
// type throws with the name, so a renamed widget fails the test clearly instead of dereferencing
// null.
template <typename W>
W& widget(Gtk::Widget& root, const std::string& name) {
    auto* w = dynamic_cast<W*>(findWidget(root, name));
    if (!w) throw std::runtime_error("no widget " + name);
    return *w;
}

// Binary mode keeps every byte as stored, so the CR LF pairs of a written shortcut compare
// exactly.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The main window as the dialog sees it, recorded.
class RecordingHost : public ConfigurationHost {
  public:
    // The pane number is in the text, so a test can tell which pane the dialog asked for ("typed
    // 3" for pane 3).
    std::string addressText(int pane) override { return "typed " + std::to_string(pane); }
    HistoryModel& typedHistory() override { return history; }
    // Panes are numbered from 1; at() throws for a pane outside 1 to 4, so an off-by-one in the
    // dialog fails loudly.
    void setHomePage(int pane, const std::string& a) override { homes.at(pane - 1) = a; }
    void setSearchPage(int pane, const std::string& a) override { searches.at(pane - 1) = a; }
    // Returns the handles exactly as the test set them, removed ones included.
    std::vector<WindowHandle> detachedWindowHandles() override { return windows; }
    // Counts menu rebuilds; tests expect 0 after Cancel, the close box or a failed write.
    void rebuildFavoritesMenu() override { ++rebuilds; }
    // Empty unless a test sets it; the import test clears it again to make the import fail.
    std::string explorerFavoritesFolder() override { return explorer; }

    HistoryModel history;
    // Indexed by pane minus 1: homes[2] holds pane 3's home page.
    std::array<std::string, 4> homes, searches;
    std::vector<WindowHandle> windows;
    int rebuilds = 0;
    std::string explorer;
};

}  // namespace

class Configuration : public GuiTest {
  protected:
    // The favorites root is created before the dialog is built, so the tree has a folder to read;
    // the dialog opens on the Favorites page unless a test selects another.
    void SetUp() override {
        fs::create_directories(root());
        dialog_ = std::make_unique<ConfigurationDialog>(Paths(programFolder()), host_);
        dialog_->selectPage(ConfigurationDialog::Favorites);
    }
    // The dialog keeps the host it was given; resetting it here ends it at the close of each test.
    void TearDown() override { dialog_.reset(); }
    // The same folder that Label18 names as "favoritos TX/".
    fs::path root() const { return fs::path(programFolder()) / "favoritos TX"; }
    ConfigurationDialog& dialog() { return *dialog_; }
    FavoritesPage& page() { return dialog_->favoritesPage(); }
    // Boxes 1 to 4 hold the four home pages and 5 to 8 the four searchers, as the key mapping in
    // the first test shows.
    std::string comboText(int n) {
        return widget<AddressBox>(dialog(), "ComboBox" + std::to_string(n)).text();
    }
    // Sets the entry's text directly, with no key events, so no list or hint logic is involved.
    void setCombo(int n, const std::string& text) {
        widget<AddressBox>(dialog(), "ComboBox" + std::to_string(n)).entry().set_text(text);
    }
    // Reads column 0 of every row, in the list's order.
    std::vector<std::string> startupList() {
        std::vector<std::string> out;
        auto& list = widget<Gtk::TreeView>(dialog(), "ListBox1");
        for (const auto& row : list.get_model()->children()) {
            Glib::ustring text;
            row.get_value(0, text);
            out.push_back(text);
        }
        return out;
    }
    // Switches the dialog to the History page as a side effect, so later checks in the same
    // callback run on that page.
    std::string memo() {
        dialog().selectPage(ConfigurationDialog::History);
        return widget<Gtk::TextView>(dialog(), "Memo1").get_buffer()->get_text();
    }
    // Shows the dialog, runs `during` while it is up.
    void show(const std::function<void()>& during = {}) {
        // The hook is called while the dialog is modal. It captures `during` by reference, which
        // stays valid because the hook is cleared before show() returns.
        dialogs_.whileModal = [&](Gtk::Window&) {
            if (during) during();
        };
        dialogs().showModal(dialog());
        // Cleared so that no later modal showing calls a lambda whose captures have gone.
        dialogs_.whileModal = {};
    }
    // The texts of the tree's nodes at one level (placeholders left out).
    std::vector<std::string> level(const Gtk::TreeNodeChildren& children) {
        std::vector<std::string> out;
        for (const auto& row : children) {
            bool placeholder = false;
            row.get_value(3, placeholder);
            if (placeholder) continue;
            Glib::ustring text;
            row.get_value(1, text);
            out.push_back(text);
        }
        return out;
    }
    // Searches one level only and returns the first row with that label. When two rows share a
    // label, the folder is found, since folders come first. It throws when none matches, which
    // EXPECT_NO_THROW in the rename test relies on.
    Gtk::TreeModel::iterator node(const std::string& text, Gtk::TreeModel::iterator parent = {}) {
        auto model = page().tree().get_model();
        const auto children = parent ? parent->children() : model->children();
        for (auto it = children.begin(); it != children.end(); ++it) {
            Glib::ustring t;
            it->get_value(1, t);
            if (t == text) return it;
        }
        throw std::runtime_error("no node " + text);
    }
    // Selects through the selection object with no pointer event; Organizer::clickNode uses a real
    // click instead.
    void click(const Gtk::TreeModel::iterator& it) { page().tree().get_selection()->select(it); }

    RecordingHost host_;
    std::unique_ptr<ConfigurationDialog> dialog_;
};

TEST_F(Configuration, OkWritesThePagesAndTheRenumberedStartupList) {
    // The startup list starts with keys 7, 8 and 9, and one value holds "=" and "&", so the
    // written list shows both the renumbering and values kept whole.
    writeSettings(
        "[Form1]\nURLinicio2=http://old.example/\n[PaginasAIniciar]\n7=http://a.example/\n"
        "8=http://b.example/?x=1&y=2\n9=http://c.example/\n[Other]\nkeep=1\n");
    show([&] {
        EXPECT_EQ(comboText(2), "http://old.example/");
        EXPECT_EQ(startupList(),
                  (std::vector<std::string>{"http://a.example/", "http://b.example/?x=1&y=2",
                                            "http://c.example/"}));
        // Box 3 is left blank, so its key must still be written, with an empty value.
        for (int n = 1; n <= 8; ++n)
            setCombo(n, n == 3 ? "" : "http://p" + std::to_string(n) + "/");
        auto& list = widget<Gtk::TreeView>(dialog(), "ListBox1");
        // Row "1" is the second entry, b.example; Button8 removes it, as the written list shows.
        list.get_selection()->select(Gtk::TreeModel::Path("1"));
        widget<Gtk::Button>(dialog(), "Button8").clicked();
        // Blanks only add nothing; Enter adds like the button, trimmed.
        auto& entry = widget<Gtk::Entry>(dialog(), "Edit1");
        entry.set_text("   ");
        // Enter with only blanks must add no entry; the written list has exactly three.
        entry.activate();
        entry.set_text("  http://d.example/?q=a=b ");
        // Button7 adds the text trimmed but leaves the field as typed, as the next check shows.
        widget<Gtk::Button>(dialog(), "Button7").clicked();
        EXPECT_EQ(entry.get_text(), "  http://d.example/?q=a=b ") << "not cleared";
        // Button1 is OK: it writes and hides the dialog.
        widget<Gtk::Button>(dialog(), "Button1").clicked();
        EXPECT_FALSE(dialog().get_visible());
    });
    const std::string ini = readSettings();
    for (int n = 1; n <= 8; ++n) {
        const std::string key =
            (n <= 4 ? "URLinicio" : "URLBuscador") + std::to_string((n - 1) % 4 + 1);
        EXPECT_NE(ini.find(key + "=" + (n == 3 ? "" : "http://p" + std::to_string(n) + "/") + "\n"),
                  std::string::npos)
            << key << "\n"
            << ini;
    }
    // Renumbered from 1 in list order, and only the first "=" splits key from value, so "?q=a=b"
    // survives.
    EXPECT_NE(ini.find("[PaginasAIniciar]\n1=http://a.example/\n2=http://c.example/\n"
                       "3=http://d.example/?q=a=b\n"),
              std::string::npos)
        << ini;
    // No old key may remain in the section; the other section's "keep=1" must.
    EXPECT_EQ(ini.find("7="), std::string::npos);
    EXPECT_NE(ini.find("keep=1"), std::string::npos);
    // The host gets the values per pane: homes[0] is pane 1 (box 1), homes[2] the blank box 3, and
    // searches[3] pane 4's searcher, which is box 8.
    EXPECT_EQ(host_.homes[0], "http://p1/");
    EXPECT_EQ(host_.homes[2], "");
    EXPECT_EQ(host_.searches[3], "http://p8/");
    // Exactly one menu rebuild for one OK.
    EXPECT_EQ(host_.rebuilds, 1);
}

TEST_F(Configuration, TheCloseBoxWritesNothingAndTheNextShowingReloads) {
    writeSettings("[Form1]\nURLinicio1=http://saved.example/\n");
    const std::string before = readSettings();
    show([&] {
        setCombo(1, "http://typed.example/");
        // The text is changed and then the dialog is closed by its close box, with events pumped
        // so the close is handled before the check.
        widget<Gtk::Button>(dialog(), "Button9").clicked();
        dialog().close();
        pump(10);
        EXPECT_FALSE(dialog().get_visible());
    });
    // Byte for byte unchanged: closing writes nothing.
    EXPECT_EQ(readSettings(), before);
    // A new showing reloads from the file, so the typed text is gone.
    show([&] { EXPECT_EQ(comboText(1), "http://saved.example/"); });
    show([&] {
        setCombo(1, "http://typed.example/");
        widget<Gtk::Button>(dialog(), "Button2").clicked();  // Cancel
    });
    EXPECT_EQ(readSettings(), before);
    // Neither closing nor Cancel asks the host to rebuild its menu.
    EXPECT_EQ(host_.rebuilds, 0);
}

TEST_F(Configuration, ARefusedWriteKeepsTheDialogOpenWithItsMessage) {
    writeSettings("[Form1]\n");
    fs::remove(settingsFile());
    // With a folder where the settings file should be, the write is refused.
    fs::create_directory(settingsFile());  // a folder cannot be replaced by a file
    show([&] {
        widget<Gtk::Button>(dialog(), "Button1").clicked();
        // After a refused write OK leaves the dialog up.
        EXPECT_TRUE(dialog().get_visible());
    });
    // Exactly one message box, naming the settings file.
    ASSERT_EQ(dialogs_.boxes.size(), 1u);
    EXPECT_EQ(dialogs_.boxes[0].text, "Unable to write to " + settingsFile());
    EXPECT_EQ(host_.rebuilds, 0);
}

TEST_F(Configuration, CurrentAndTheHintFollowTheUser) {
    show([&] {
        auto& combo = widget<AddressBox>(dialog(), "ComboBox3");
        // No tooltip right after loading; only Button5 sets one.
        EXPECT_EQ(combo.get_tooltip_text(), "") << "loading sets no hint";
        // Button5 copies the host's address for pane 3 into box 3 and sets the box's tooltip to
        // the same text.
        widget<Gtk::Button>(dialog(), "Button5").clicked();
        EXPECT_EQ(comboText(3), "typed 3");
        EXPECT_EQ(combo.get_tooltip_text(), "typed 3");
    });
}

TEST_F(Configuration, TypingNeverDropsABoxsListOnlyAltDownDoes) {
    // With the list dropped by typing, the next click on a box below landed
    // on a list entry instead.
    host_.history.assign({"http://one.example/", "http://two.example/"});
    show([&] {
        for (const auto& [page, name] : {std::pair{ConfigurationDialog::HomePages, "ComboBox1"},
                                         std::pair{ConfigurationDialog::Searchers, "ComboBox6"}}) {
            SCOPED_TRACE(name);
            dialog().selectPage(page);
            pump();
            auto& box = widget<AddressBox>(dialog(), name);
            // Starts empty, so the typed "h" is the field's whole text.
            box.setText("");
            box.entry().grab_focus();
            pump();
            typeKey(dialog(), GDK_KEY_h);
            pump();
            EXPECT_EQ(box.text(), "h") << "the key reaches the field";
            EXPECT_FALSE(box.isListOpen());
            // A plain Down must not open the list either; only Alt+Down does.
            typeKey(dialog(), GDK_KEY_Down);
            pump();
            EXPECT_FALSE(box.isListOpen());
            // Checked at once: without a window manager the X focus follows
            // the pointer, and a list that opens under it takes the focus.
            typeKey(dialog(), GDK_KEY_Down, kAlt);
            EXPECT_TRUE(box.isListOpen());
            // Open, the arrows go through the list as in a pane's box: from
            // the first entry that "h" starts, to the next.
            typeKey(dialog(), GDK_KEY_Down);
            EXPECT_EQ(box.text(), "http://two.example/");
            // Escape closes the list again before the next page is tried.
            typeKey(dialog(), GDK_KEY_Escape);
            EXPECT_FALSE(box.isListOpen());
        }
    });
}

TEST_F(Configuration, DeleteHistoryAsksThenEmptiesEverythingAndTellsTheWindows) {
    host_.history.assign({"http://one.example/", "http://two.example/"});
    // A history file in the program folder with one CR LF line; it must survive the No and be
    // emptied, not removed, by the Yes.
    std::ofstream(fs::path(programFolder()) / "kTroVZ.pdi") << "http://one.example/\r\n";
    std::vector<unsigned> received;
    // The window table calls each callback with the message sent to that handle.
    WindowHandle a = WindowTable::add([&](unsigned m) { received.push_back(m); });
    WindowHandle gone = WindowTable::add([](unsigned) {});
    // Removed before use, so the dialog must skip it: only two messages arrive.
    WindowTable::remove(gone);
    // b's callback adds 1, so the received list shows both the order and which window got each
    // message.
    WindowHandle b = WindowTable::add([&](unsigned m) { received.push_back(m + 1); });
    host_.windows = {a, gone, b};
    show([&] {
        EXPECT_EQ(memo(), "http://one.example/\nhttp://two.example/");
        // With no answer queued, the question is answered No, and nothing is cleared, sent or
        // truncated.
        widget<Gtk::Button>(dialog(), "Button14").clicked();  // answered No
        EXPECT_EQ(memo(), "http://one.example/\nhttp://two.example/");
        EXPECT_EQ(host_.history.entries().size(), 2u);
        EXPECT_TRUE(received.empty());
        EXPECT_FALSE(readFile(fs::path(programFolder()) / "kTroVZ.pdi").empty());

        // Edits of the memo are never saved.
        widget<Gtk::TextView>(dialog(), "Memo1").get_buffer()->set_text("typed in");
        // Only the next question is answered Yes.
        dialogs_.answers = {Answer::Yes};
        widget<Gtk::Button>(dialog(), "Button14").clicked();
    });
    // One question for each of the two clicks.
    ASSERT_EQ(dialogs_.boxes.size(), 2u);
    EXPECT_EQ(dialogs_.boxes[0].text,
              "The historial will be deleted.\n\xC2\xBF"
              "Do you really want to delete?");
    EXPECT_EQ(dialogs_.boxes[0].caption, "Confirmation");
    EXPECT_EQ(dialogs_.boxes[0].buttons, Buttons::YesNo);
    EXPECT_EQ(dialogs_.boxes[0].icon, Icon::Warning);
    // The memo is emptied on Yes, and the text typed into it is not kept.
    EXPECT_EQ(memo(), "");
    EXPECT_TRUE(host_.history.entries().empty());
    // Both live windows are told, in the order of the host's list, and the removed one is skipped.
    EXPECT_EQ(received, (std::vector<unsigned>{WM_HISTORY_CLEAR, WM_HISTORY_CLEAR + 1}));
    EXPECT_EQ(readFile(fs::path(programFolder()) / "kTroVZ.pdi"), "");
    WindowTable::remove(a);
    WindowTable::remove(b);
}

TEST_F(Configuration, TheTreeListsFoldersFirstAndReadsEachLevelWhenExpanded) {
    fs::create_directories(root() / "b" / "inner");
    fs::create_directories(root() / "A");
    std::ofstream(root() / "z.url") << "x";
    std::ofstream(root() / "c.url") << "x";
    std::ofstream(root() / "News.URL") << "x";
    show([&] {
        auto model = page().tree().get_model();
        // Folders first, then favorites, each in name order regardless of case ("A" before "b").
        // "News.URL" is not listed, so only the lower-case ".url" ending counts.
        EXPECT_EQ(level(model->children()), (std::vector<std::string>{"A", "b", "c", "z"}));
        // Names the target folder relative to the program folder, with a trailing slash.
        EXPECT_EQ(widget<Gtk::Label>(dialog(), "Label18").get_text(), "Crear en: favoritos TX/");
        auto b = node("b");
        // Expanding reads b's content from disk.
        page().tree().expand_row(model->get_path(b), false);
        EXPECT_EQ(level(b->children()), std::vector<std::string>{"inner"});
        // Collapsing forgets; the next expansion reads the disk again.
        page().tree().collapse_row(model->get_path(b));
        std::ofstream(root() / "b" / "new.url") << "x";
        // The file written while collapsed appears, so expansion reads the disk again rather than
        // a cache.
        page().tree().expand_row(model->get_path(b), false);
        EXPECT_EQ(level(b->children()), (std::vector<std::string>{"inner", "new"}));
        click(node("new", b));
        // The selected favorite's path includes the ".url" ending, while the label names the
        // folder that holds it.
        EXPECT_EQ(page().currentItemPath(), (root() / "b" / "new.url").string());
        EXPECT_EQ(widget<Gtk::Label>(dialog(), "Label18").get_text(), "Crear en: favoritos TX/b/");
    });
    // Every showing starts at the root again.
    show([&] {
        // A new showing starts at the root again, whatever was selected before.
        EXPECT_EQ(page().targetFolder(), "favoritos TX");
        EXPECT_EQ(page().currentItemPath(), root().string());
    });
}

TEST_F(Configuration, AddWritesTheShortcutWhereTheClickPointed) {
    fs::create_directories(root() / "News");
    show([&] {
        // Empty title or address: the message, nothing written.
        page().setFavoriteFields("  ", "http://x.example/");
        widget<Gtk::Button>(dialog(), "Button11").clicked();
        EXPECT_EQ(dialogs_.boxes.back().text,
                  "Please, write a title an a web address to add a favorite.");
        // Straight after opening: into the root, node at the top level.
        page().setFavoriteFields(" a/b:c ", "http://abc.example/?q=1");
        widget<Gtk::Button>(dialog(), "Button11").clicked();
        // CR LF lines: a [DEFAULT] section with BASEURL, a blank line, then a second section with
        // URL, both holding the address.
        EXPECT_EQ(readFile(root() / "a.b.c.url"),
                  "[DEFAULT]\r\nBASEURL=http://abc.example/?q=1\r\n\r\n[ZeredezuShortcut]\r\n"
                  "URL=http://abc.example/?q=1\r\n");
        // The title is cleared after a successful add.
        EXPECT_EQ(page().favoriteTitle(), "");
        // The new favorite's node comes after the folder, since folders come first.
        EXPECT_EQ(level(page().tree().get_model()->children()),
                  (std::vector<std::string>{"News", "a.b.c"}));
        // After a click on a folder: into it, under its node.
        auto news = node("News");
        click(news);
        page().setFavoriteFields("Daily", "http://daily.example/");
        widget<Gtk::Button>(dialog(), "Button11").clicked();
        EXPECT_TRUE(fs::exists(root() / "News" / "Daily.url"));
        // The new node goes under the clicked folder.
        EXPECT_EQ(level(news->children()), std::vector<std::string>{"Daily"});
        // A click on that favorite: next to it, replacing a file of the name.
        click(node("Daily", news));
        page().setFavoriteFields("Daily", "http://other.example/");
        // Selecting a favorite puts the next one beside it; the same name replaces the file
        // instead of adding a second node.
        widget<Gtk::Button>(dialog(), "Button11").clicked();
        EXPECT_NE(readFile(root() / "News" / "Daily.url").find("URL=http://other.example/"),
                  std::string::npos);
        EXPECT_EQ(level(news->children()), std::vector<std::string>{"Daily"});
    });
}

// A program folder that cannot be written (an install under /usr) keeps the
// favorites with the settings in the configuration folder; the organiser
// shows and writes those.
TEST_F(Configuration, FavoritesLiveWithTheSettingsWhenTheProgramFolderIsReadOnly) {
    const fs::path program = fs::path(programFolder()) / "program";
    const fs::path config = fs::path(programFolder()) / "config";
    // The variable is set only around the Paths call and then put back as it was, or unset, so the
    // rest of the run sees the old environment.
    const char* saved = std::getenv("XDG_CONFIG_HOME");
    const std::string savedConfig = saved ? saved : "";
    ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    // The second argument is false, and the favorites root then lands in the configuration folder,
    // as the next assertion checks.
    const Paths paths = Paths::forProgramFolder(program.string(), false);
    if (saved)
        ::setenv("XDG_CONFIG_HOME", savedConfig.c_str(), 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");
    const fs::path favorites = config / "tetrapane" / "favoritos TX";
    ASSERT_EQ(paths.favoritesRoot(), favorites.string());
    std::ofstream(favorites / "Bank.url") << "[InternetShortcut]\nURL=http://bank.example/\n";
    // Replaces the dialog built in SetUp with one over these paths; the page must be selected
    // again for the new dialog.
    dialog_ = std::make_unique<ConfigurationDialog>(paths, host_);
    dialog_->selectPage(ConfigurationDialog::Favorites);
    show([&] {
        EXPECT_EQ(level(page().tree().get_model()->children()), std::vector<std::string>{"Bank"});
        page().setFavoriteFields("News", "http://news.example/");
        Gtk::Button& add = widget<Gtk::Button>(dialog(), "Button11");
        // A real click needs the button mapped and given its size; before that, clickWidget has
        // nowhere to click.
        ASSERT_TRUE(pumpUntil([&] { return add.get_mapped() && add.get_allocated_width() > 1; }));
        ASSERT_TRUE(clickWidget(add));
        EXPECT_TRUE(fs::exists(favorites / "News.url"));
        // Nothing is created in the program folder.
        EXPECT_FALSE(fs::exists(program / "favoritos TX"));
    });
}

TEST_F(Configuration, CreateFolderThenRenameOnlyEndsTheNaming) {
    show([&] {
        // Button12 creates a folder with the default name "Nueva Carpeta1" and starts editing its
        // label.
        widget<Gtk::Button>(dialog(), "Button12").clicked();
        EXPECT_TRUE(fs::is_directory(root() / "Nueva Carpeta1"));
        EXPECT_TRUE(page().editing());
        // The new folder is the selected node: the next one goes into it.
        widget<Gtk::Button>(dialog(), "Button12").clicked();
        EXPECT_TRUE(fs::is_directory(root() / "Nueva Carpeta1" / "Nueva Carpeta1"));
        // The second folder went inside the first, so the top level still has one node.
        EXPECT_EQ(level(page().tree().get_model()->children()),
                  (std::vector<std::string>{"Nueva Carpeta1"}));
        EXPECT_TRUE(page().editing());
        // The first Rename only completes the naming; the second edits.
        widget<Gtk::Button>(dialog(), "Button16").clicked();
        EXPECT_FALSE(page().editing());
        EXPECT_FALSE(page().folderJustCreated());
        widget<Gtk::Button>(dialog(), "Button16").clicked();
        EXPECT_TRUE(page().editing());
    });
}

TEST_F(Configuration, TheNameTypedForANewFolderIsItsNameOnDisk) {
    show([&] {
        widget<Gtk::Button>(dialog(), "Button12").clicked();
        ASSERT_TRUE(page().editing());
        Gtk::Entry* editor = nullptr;
        // The tree holds the open label editor as one of its children; the first Entry among them
        // is taken.
        for (Gtk::Widget* child : page().tree().get_children())
            if ((editor = dynamic_cast<Gtk::Entry*>(child))) break;
        ASSERT_TRUE(editor);
        editor->set_text("Sports");
        editor->activate();  // Enter
        EXPECT_FALSE(page().editing());
        EXPECT_TRUE(fs::is_directory(root() / "Sports"));
        // The typed name renames the folder on disk; the default name is gone.
        EXPECT_FALSE(fs::exists(root() / "Nueva Carpeta1"));
        EXPECT_EQ(level(page().tree().get_model()->children()), std::vector<std::string>{"Sports"});
        // Sports is selected: the next new folder goes into it.
        widget<Gtk::Button>(dialog(), "Button12").clicked();
        // The renamed folder stays selected, so the next new folder goes into it.
        EXPECT_TRUE(fs::is_directory(root() / "Sports" / "Nueva Carpeta1"));
    });
}

TEST_F(Configuration, RenamesStayInsideTheirFolderAndNeverReplace) {
    fs::create_directories(root() / "Sports");
    std::ofstream(root() / "Bank.url") << "bank";
    std::ofstream(root() / "Shop.url") << "shop";
    show([&] {
        // The last cell of the first column is the text cell the label editor belongs to.
        auto& cell =
            *dynamic_cast<Gtk::CellRendererText*>(page().tree().get_column(0)->get_cells().back());
        auto path = [&](const std::string& text) {
            return page().tree().get_model()->get_path(node(text)).to_string();
        };
        struct Case {
            std::string from, to;
            bool renamed;
        } cases[] = {
            {"Bank", "Money", true},
            {"Money", "../Out", false},
            {"Money", "..", false},
            {"Money", "", false},
            {"Money", ".", false},
            {"Money", "Shop", false},
            {"Sports", "Games", true},
            {"Games", "a/b", false},
            // The system refuses a name this long: the old label stays.
            {"Money", std::string(300, 'x'), false},
        };
        for (const Case& c : cases) {
            // Emits the cell's edited signal with a row path and new text, as the label editor
            // does on Enter.
            g_signal_emit_by_name(cell.gobj(), "edited", path(c.from).c_str(), c.to.c_str());
            // When a rename is refused, the old label must still be there.
            const std::string shown = c.renamed ? c.to : c.from;
            EXPECT_NO_THROW(node(shown)) << c.from << " -> " << c.to;
        }
        // A renamed favorite keeps its content and its ".url" ending; the existing Shop.url was
        // not replaced.
        EXPECT_EQ(readFile(root() / "Money.url"), "bank");
        EXPECT_EQ(readFile(root() / "Shop.url"), "shop");
        EXPECT_TRUE(fs::is_directory(root() / "Games"));
        // "../Out" did not move the file out of the favorites folder.
        EXPECT_FALSE(fs::exists(fs::path(programFolder()) / "Out.url"));
    });
}

TEST_F(Configuration, DeleteAFavoriteAtOnceAFolderAfterAsking) {
    fs::create_directories(root() / "Old" / "Inner");
    std::ofstream(root() / "Bank.url") << "bank";
    show([&] {
        widget<Gtk::Button>(dialog(), "Button13").clicked();
        // Delete with nothing selected gives this message and removes nothing.
        EXPECT_EQ(dialogs_.boxes.back().text, "You have to select an item from the tree first.");
        click(node("Bank"));
        widget<Gtk::Button>(dialog(), "Button13").clicked();
        // A favorite is deleted with no question.
        EXPECT_FALSE(fs::exists(root() / "Bank.url"));
        EXPECT_EQ(level(page().tree().get_model()->children()), std::vector<std::string>{"Old"});
        const std::size_t boxes = dialogs_.boxes.size();
        click(node("Old"));
        // A folder asks first; no answer is queued, so the answer is No and it stays.
        widget<Gtk::Button>(dialog(), "Button13").clicked();  // answered No
        EXPECT_TRUE(fs::exists(root() / "Old"));
        dialogs_.answers = {Answer::Yes};
        widget<Gtk::Button>(dialog(), "Button13").clicked();
        // One box for the No and one for the Yes.
        ASSERT_EQ(dialogs_.boxes.size(), boxes + 2);
        EXPECT_EQ(dialogs_.boxes.back().caption, "Confirmation");
        EXPECT_FALSE(fs::exists(root() / "Old"));
        // Gone from the list, but kept in the trash with what it held.
        const fs::path trashed = inTrash(root() / "Old");
        ASSERT_FALSE(trashed.empty()) << "the folder is not in the trash";
        EXPECT_TRUE(fs::is_directory(trashed / "Inner"));
        EXPECT_TRUE(level(page().tree().get_model()->children()).empty());
    });
}

// The organiser as a user drives it: clicks on rows and buttons, the name
// typed into the label editor. Every button acts on the node shown selected,
// and after each step the tree lists what the disk holds.
class Organizer : public Configuration {
  protected:
    Gtk::TreeView& tree() { return page().tree(); }
    // A real pointer click on the row, followed by pumping so the selection handlers run before
    // the next step.
    void clickNode(const Gtk::TreeModel::iterator& it) {
        ASSERT_TRUE(clickRow(tree(), tree().get_model()->get_path(it)));
        pump(20);
    }
    void clickPicture(const Gtk::TreeModel::iterator& it) {
        Gdk::Rectangle cell;
        // The cell area is in bin-window coordinates; it is converted because clickAt takes widget
        // coordinates.
        tree().get_cell_area(tree().get_model()->get_path(it), *tree().get_column(0), cell);
        int x = 0, y = 0;
        // 4 pixels in from the cell's left edge, half way down: the picture, not the label.
        tree().convert_bin_window_to_widget_coords(cell.get_x() + 4,
                                                   cell.get_y() + cell.get_height() / 2, x, y);
        ASSERT_TRUE(clickAt(tree(), x, y));
        pump(20);
    }
    void press(const char* button) {
        ASSERT_TRUE(clickWidget(widget<Gtk::Button>(dialog(), button)));
        pump(20);
    }
    void expand(const Gtk::TreeModel::iterator& it) {
        // A click on the row's expander arrow, left of its cell.
        const Gtk::TreeModel::Path path = tree().get_model()->get_path(it);
        Gdk::Rectangle cell;
        tree().get_cell_area(path, *tree().get_column(0), cell);
        int x = 0, y = 0;
        // 8 pixels left of the cell is where the row's expander arrow sits.
        tree().convert_bin_window_to_widget_coords(cell.get_x() - 8,
                                                   cell.get_y() + cell.get_height() / 2, x, y);
        ASSERT_TRUE(clickAt(tree(), x, y));
        pump(20);
        ASSERT_TRUE(tree().row_expanded(path));
    }
    void type(const std::string& text) {
        // The keys go to whatever has the dialog's focus; on a loaded machine the
        // name editor may not have it yet, and the tree's own search would take them.
        ASSERT_TRUE(pumpUntil([&] {
            Gtk::Widget* focus = dialog().get_focus();
            return focus && dynamic_cast<Gtk::Entry*>(focus) && focus->is_ancestor(tree());
        })) << "the name editor never took the keyboard";
        // Each byte becomes a key value, so this suits ASCII names; an empty text sends only
        // Return, which keeps the given name.
        for (char c : text) typeKey(dialog(), gdk_unicode_to_keyval(static_cast<guchar>(c)));
        typeKey(dialog(), GDK_KEY_Return);
        pump(20);
    }
    // Every level the tree shows, expanded or not, holds what its folder
    // holds on disk, in the page's order.
    void expectTreeMatchesDisk(const Gtk::TreeNodeChildren& children, const fs::path& folder) {
        const FolderListing disk = listFavoritesFolder(folder.string());
        // Folders then favorites, the way a level lists them.
        std::vector<std::string> expected = disk.folders;
        expected.insert(expected.end(), disk.favorites.begin(), disk.favorites.end());
        std::vector<std::string> shown = level(children);
        // Both lists are sorted before comparing, so this checks which names a level holds; order
        // is checked elsewhere through level().
        std::sort(shown.begin(), shown.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(shown, expected) << folder;
        for (const auto& row : children) {
            bool placeholder = false, isFolder = false;
            row.get_value(3, placeholder);
            // Column 2 flags folders; only expanded, real folder rows are checked one level
            // deeper.
            row.get_value(2, isFolder);
            Glib::ustring text;
            row.get_value(1, text);
            if (!placeholder && isFolder && tree().row_expanded(tree().get_model()->get_path(row)))
                expectTreeMatchesDisk(row.children(), folder / text.raw());
        }
    }
    void expectTreeMatchesDisk() { expectTreeMatchesDisk(tree().get_model()->children(), root()); }
    // Whether the desktop trash holds an item of this name.
    static bool inTrash(const std::string& name) {
        // Checks by name only, under files/, unlike the path-based lookup that reads the records.
        return fs::exists(fs::path(Glib::get_user_data_dir()) / "Trash" / "files" / name);
    }
    void showWithTree(const std::function<void()>& during) {
        show([&] {
            // Waits until the tree is mapped and has a size, then pumps more so pointer clicks
            // land on drawn rows.
            ASSERT_TRUE(pumpUntil(
                [&] { return tree().get_mapped() && tree().get_allocated_height() > 1; }));
            pump(50);
            during();
        });
    }
};

TEST_F(Organizer, DeleteAfterCreateFolderRemovesTheNewFolderNotTheFavoriteClickedBefore) {
    fs::create_directories(root() / "News");
    std::ofstream(root() / "News" / "Daily.url") << "daily";
    // Queued for the delete question asked later.
    dialogs_.answers = {Answer::Yes};
    showWithTree([&] {
        expand(node("News"));
        clickNode(node("Daily", node("News")));
        // Daily is selected, so the new folder goes into News beside it and becomes the selection.
        press("Button12");  // Create folder: its name is being edited
        ASSERT_TRUE(page().editing());
        type("");  // Enter keeps the name given
        expectTreeMatchesDisk();
        ASSERT_TRUE(fs::is_directory(root() / "News" / "Nueva Carpeta1"));
        press("Button13");  // Delete, answered Yes
        // Delete takes the new folder; the favorite clicked before is untouched.
        EXPECT_EQ(readFile(root() / "News" / "Daily.url"), "daily");
        EXPECT_FALSE(fs::exists(root() / "News" / "Nueva Carpeta1"));
        EXPECT_TRUE(inTrash("Nueva Carpeta1"));
        expectTreeMatchesDisk();
    });
}

TEST_F(Organizer, DeleteAfterCreatingAFolderInsideAnotherTakesOnlyTheNewOne) {
    fs::create_directories(root() / "A" / "Kept");
    std::ofstream(root() / "A" / "Bank.url") << "bank";
    dialogs_.answers = {Answer::Yes};
    showWithTree([&] {
        clickNode(node("A"));
        press("Button12");
        // The typed name becomes the new folder's name on disk.
        type("Sports");
        ASSERT_TRUE(fs::is_directory(root() / "A" / "Sports"));
        expectTreeMatchesDisk();
        // After naming, the label points into the new folder, so it is what Delete then takes.
        EXPECT_EQ(widget<Gtk::Label>(dialog(), "Label18").get_text(),
                  "Crear en: favoritos TX/A/Sports");
        press("Button13");
        EXPECT_TRUE(inTrash("Sports"));
        EXPECT_TRUE(fs::is_directory(root() / "A" / "Kept"));
        EXPECT_EQ(readFile(root() / "A" / "Bank.url"), "bank");
        expectTreeMatchesDisk();
    });
}

TEST_F(Organizer, AddedFavoriteIsWhatDeleteAndRenameActOn) {
    std::ofstream(root() / "Bank.url") << "bank";
    showWithTree([&] {
        clickNode(node("Bank"));
        page().setFavoriteFields("Shop", "http://shop.example/");
        // The added favorite becomes the selected node.
        press("Button11");  // Add: next to Bank, and selected
        ASSERT_TRUE(fs::exists(root() / "Shop.url"));
        expectTreeMatchesDisk();
        // A click on the row that is already selected changes nothing.
        // (On its picture: a click on a selected row's name opens the name
        // editor.)
        clickPicture(node("Shop"));
        EXPECT_FALSE(page().editing());
        EXPECT_EQ(page().currentItemPath(), (root() / "Shop.url").string());
        press("Button16");  // Rename
        // Editing can start some time after the press, so it is waited for.
        ASSERT_TRUE(pumpUntil([&] { return page().editing(); }));
        type("Store");
        EXPECT_TRUE(fs::exists(root() / "Store.url"));
        EXPECT_FALSE(fs::exists(root() / "Shop.url"));
        expectTreeMatchesDisk();
        // No answer is queued, yet the favorite is deleted: favorites need no confirmation.
        press("Button13");  // a favorite goes at once
        EXPECT_FALSE(fs::exists(root() / "Store.url"));
        EXPECT_EQ(readFile(root() / "Bank.url"), "bank");
        expectTreeMatchesDisk();
    });
}

TEST_F(Organizer, AFolderAndAFavoriteOfOneNameAreEachTheirOwnItem) {
    fs::create_directories(root() / "Twin" / "Inner");
    std::ofstream(root() / "Twin.url") << "twin";
    dialogs_.answers = {Answer::Yes};
    showWithTree([&] {
        // Folders come first: the first row is the folder, the second the
        // favorite of the same name.
        auto rows = tree().get_model()->children();
        // Folders come first, so the first row is the folder Twin.
        clickNode(rows.begin());
        press("Button13");  // asks, answered Yes
        EXPECT_FALSE(fs::exists(root() / "Twin"));
        EXPECT_TRUE(inTrash("Twin"));
        // Deleting the folder leaves the favorite of the same name as it was.
        EXPECT_EQ(readFile(root() / "Twin.url"), "twin");
        expectTreeMatchesDisk();
    });
}

TEST_F(Organizer, NamesThatAreNotUtf8AreShownReadablyAndHandledByTheirBytes) {
    // A name that is not valid UTF-8.
    const std::string raw = "caf\xE9";  // Latin-1, as old file systems hold it
    fs::create_directories(root() / raw);
    std::ofstream(root() / raw / "Inner.url") << "inner";
    dialogs_.answers = {Answer::Yes};
    showWithTree([&] {
        // The label is valid UTF-8, with the bad byte replaced.
        EXPECT_EQ(level(tree().get_model()->children()),
                  std::vector<std::string>{"caf\xEF\xBF\xBD"});
        auto folder = tree().get_model()->children().begin();
        expand(folder);
        EXPECT_EQ(level(folder->children()), std::vector<std::string>{"Inner"});
        clickNode(folder);
        press("Button13");
        // Deletion and the trash use the raw bytes of the name, not the label shown.
        EXPECT_FALSE(fs::exists(root() / raw));
        EXPECT_TRUE(inTrash(raw));
        expectTreeMatchesDisk();
    });
}

TEST_F(Configuration, ImportCopiesTheOtherBrowsersFolderAndRefreshes) {
    const fs::path source = fs::path(programFolder()) / "wine" / "Favorites";
    fs::create_directories(source / "Links");
    std::ofstream(source / "Links" / "Shop.url") << "shop";
    // The favorites root is removed, so the import must create it.
    fs::remove_all(root());
    host_.explorer = source.string();
    show([&] {
        widget<Gtk::Button>(dialog(), "Button10").clicked();  // answered No
        // Answered No: nothing is copied and the root is not created.
        EXPECT_FALSE(fs::exists(root()));
        EXPECT_EQ(host_.rebuilds, 0);
        dialogs_.answers = {Answer::Yes};
        widget<Gtk::Button>(dialog(), "Button10").clicked();
        EXPECT_EQ(dialogs_.boxes.back().text,
                  "Zeredezu Eplorer favorites has been imported succesfully.");
        // The other folder is copied whole, under its own folder name, into the root.
        EXPECT_TRUE(fs::exists(root() / "Favorites" / "Links" / "Shop.url"));
        EXPECT_EQ(level(page().tree().get_model()->children()),
                  std::vector<std::string>{"Favorites"});
        EXPECT_EQ(host_.rebuilds, 1);
        // With no folder to import from, the Yes ends in the system's error text followed by the
        // root path.
        host_.explorer.clear();
        dialogs_.answers = {Answer::Yes};
        widget<Gtk::Button>(dialog(), "Button10").clicked();
        EXPECT_EQ(dialogs_.boxes.back().text,
                  "No such file or directory ->" + root().string() + "/");
        // The menu is rebuilt after the failed import as well.
        EXPECT_EQ(host_.rebuilds, 2);
    });
    // The first box recorded is the first import question.
    EXPECT_EQ(dialogs_.boxes[0].text,
              "The Zeredezu Explorer favorites will be imported to Zeredezu Tetrapane.\nThe "
              "importation will not delete any favorite or any file from your PC, the importation "
              "acction is only a copy.\n\n\xC2\xBF"
              "Do you really want to import them now?");
}

TEST_F(Configuration, EachPictureSitsBesideItsHeadingOrInTheImportGroup) {
    struct Case {
        const char* picture;
        int width, height;
        const char* neighbour;  // the label in the same row
    } cases[] = {{"Image1", 24, 21, "Label1"},
                 {"Image2", 24, 21, "Label2"},
                 {"Image3", 24, 21, "Label14"},
                 {"Image4", 56, 19, "Label16"}};
    show([&] {
        for (const Case& c : cases) {
            auto& image = widget<Gtk::Image>(dialog(), c.picture);
            Glib::RefPtr<Gdk::Pixbuf> pixbuf = image.get_pixbuf();
            ASSERT_TRUE(pixbuf) << c.picture;
            // A missing picture would be the 1x1 stand-in.
            EXPECT_EQ(pixbuf->get_width(), c.width) << c.picture;
            EXPECT_EQ(pixbuf->get_height(), c.height) << c.picture;
            // The picture shares its parent with its heading label, so the two sit in one row.
            EXPECT_EQ(image.get_parent(), widget<Gtk::Label>(dialog(), c.neighbour).get_parent())
                << c.picture;
            // Every picture has an accessible name.
            EXPECT_FALSE(image.get_accessible()->get_name().empty()) << c.picture;
        }
    });
}

TEST_F(Configuration, TheClientAreaIsFixedAndOnlyTheCloseBoxIsOffered) {
    // Each of the four pages is shown in turn and must leave the dialog at the same fixed size.
    for (int page = 0; page < 4; ++page) {
        dialog().selectPage(page);
        show([&] {
            pumpUntil([&] { return dialog().get_allocated_height() > 1; });
            // Every page fits; none makes the dialog grow.
            EXPECT_EQ(dialog().get_allocated_width(), 501) << page;
            EXPECT_EQ(dialog().get_allocated_height(), 490) << page;
        });
    }
    EXPECT_FALSE(dialog().get_resizable());
    EXPECT_EQ(dialog().get_type_hint(), Gdk::WINDOW_TYPE_HINT_DIALOG);
    // What window managers read: move and close only, no minimise or
    // maximise box.
    GdkAtom type = GDK_NONE;
    gint format = 0, length = 0;
    guchar* data = nullptr;
    // Asks for up to 5 items of the Motif hints property: flags, functions, decorations and two
    // more.
    ASSERT_TRUE(gdk_property_get(dialog().get_window()->gobj(),
                                 gdk_atom_intern_static_string("_MOTIF_WM_HINTS"), GDK_NONE, 0,
                                 5 * 4, FALSE, &type, &format, &length, &data));
    // Items of format 32 arrive as longs in memory, so at least three longs are needed for the
    // fields read below.
    ASSERT_GE(length, static_cast<gint>(3 * sizeof(long)));  // 32-bit items come as longs
    const auto* hints = reinterpret_cast<const long*>(data);
    // Bits of the flags item saying that the functions and decorations items are in force.
    constexpr long kFunctions = 1, kDecorations = 2;
    constexpr long kMove = 4, kMinimizeFunction = 8, kMaximizeFunction = 16, kClose = 32;
    constexpr long kMinimizeBox = 32, kMaximizeBox = 64, kResizeHandle = 4;
    EXPECT_EQ(hints[0] & (kFunctions | kDecorations), kFunctions | kDecorations);
    // Move and close are offered; minimise and maximise are not.
    EXPECT_EQ(hints[1] & (kMove | kClose | kMinimizeFunction | kMaximizeFunction), kMove | kClose);
    // No minimise or maximise box and no resize handle.
    EXPECT_EQ(hints[2] & (kMinimizeBox | kMaximizeBox | kResizeHandle), 0);
    // The property data was allocated by GDK and is freed here.
    g_free(data);
}

TEST_F(Configuration, EachTreeLevelIsIndentedBy19Pixels) {
    fs::create_directories(root() / "One" / "Two" / "Three");
    show([&] {
        Gtk::TreeView& tree = page().tree();
        // Expands One, then Two, so Three's row is laid out.
        tree.expand_row(Gtk::TreeModel::Path("0"), false);
        tree.expand_row(Gtk::TreeModel::Path("0:0"), false);
        ASSERT_EQ(level(node("Two", node("One"))->children()), std::vector<std::string>{"Three"});
        pump(20);
        auto textLeft = [&](const char* path) {
            Gdk::Rectangle area;
            tree.get_cell_area(Gtk::TreeModel::Path(path), *tree.get_column(0), area);
            return area.get_x();
        };
        // Each level's cell starts 19 pixels right of its parent's cell.
        EXPECT_EQ(textLeft("0:0") - textLeft("0"), 19);
        EXPECT_EQ(textLeft("0:0:0") - textLeft("0:0"), 19);
    });
}

TEST_F(Configuration, AFolderThatCannotBeTrashedStaysListedAndTheUserIsTold) {
    // The trash keeps a note named after the item plus ".trashinfo"; with
    // a name this long that note cannot be made, so the trash refuses the
    // folder, for the superuser too.
    const std::string longName(250, 'n');
    fs::create_directories(root() / longName / "Inner");
    std::ofstream(root() / "Bank.url") << "bank";
    show([&] {
        click(node(longName));
        const std::size_t boxes = dialogs_.boxes.size();
        dialogs_.answers = {Answer::Yes};
        widget<Gtk::Button>(dialog(), "Button13").clicked();
        // The trash refused the folder, so it stays on disk with its content.
        ASSERT_TRUE(fs::is_directory(root() / longName / "Inner")) << "the trash took it";
        // It stays listed too, before the favorite.
        EXPECT_EQ(level(page().tree().get_model()->children()),
                  (std::vector<std::string>{longName, "Bank"}));
        // The question, then the failure message.
        ASSERT_EQ(dialogs_.boxes.size(), boxes + 2);  // the question, then the failure
        const std::string told = dialogs_.boxes.back().text;
        const std::string path = (root() / longName).string();
        // The message ends with a space and the folder's path, and the system's reason comes
        // before that.
        EXPECT_EQ(told.substr(told.size() - path.size() - 1), " " + path);
        EXPECT_GT(told.size(), path.size() + 1) << "the system's reason comes first";
    });
}

// With the whole program: the callers open the dialog on their pages.
class ConfigurationInProgram : public GuiTest {};

TEST_F(ConfigurationInProgram, TheSearchButtonsYesOpensTheSearchersPage) {
    // Starting settings for the program; a starting window size is given.
    writeSettings("[Form1]\nMostrarVentanaAyuda=0\nWindowState=0\nWidth=1000\nHeight=700\n");
    startProgram();
    std::vector<int> pages;
    // Records the page shown each time a modal window comes up.
    dialogs_.whileModal = [&](Gtk::Window& window) {
        pages.push_back(app_->windows().configuration->currentPage());
        // Owned by the main window, so a window manager minimises the two
        // together.
        EXPECT_EQ(window.get_transient_for(), &form());
    };
    // Page 0 from this call, then page 1 from configureSearchers, as the recorded pages show.
    form().OpenConfigurationDialog(0);
    form().configureSearchers();
    // Both showings are the same dialog, named "configuracion".
    EXPECT_EQ(dialogs_.modalWindows, (std::vector<std::string>{"configuracion", "configuracion"}));
    EXPECT_EQ(pages, (std::vector<int>{0, 1}));
}

TEST_F(ConfigurationInProgram, AFavoriteAddedFromAPaneIsInTheMenuAfterOkAndOpensThere) {
    writeSettings(
        "[Form1]\nMostrarVentanaAyuda=0\nWindowState=0\nWidth=1000\nHeight=700\n"
        "[PaginasAIniciar]\n");
    fs::create_directories(fs::path(programFolder()) / "favoritos TX");
    startProgram();
    // Makes pane 2's page look loaded, so its address and title are there to offer.
    browser(2).location = "http://two.example/page";
    browser(2).title = "Page two";
    browser(2).NavigateComplete2.emit();
    ConfigurationDialog& dialog = *app_->windows().configuration;
    // Inside the dialog: the Favorites page, with the title taken from pane 2; Add, then OK.
    dialogs_.whileModal = [&](Gtk::Window&) {
        EXPECT_EQ(dialog.currentPage(), ConfigurationDialog::Favorites);
        EXPECT_EQ(dialog.favoriteTitle(), "Page two");
        widget<Gtk::Button>(dialog, "Button11").clicked();
        widget<Gtk::Button>(dialog, "Button1").clicked();
    };
    form().showFavorites(2);
    // The favorites menu is closed before the add is started.
    form().favoritesMenu().menu().popdown();
    form().addToFavorites();
    // The file is named after the page title.
    EXPECT_TRUE(fs::exists(fs::path(programFolder()) / "favoritos TX" / "Page two.url"));
    const auto& paths = form().favoritesMenu().paths();
    // After OK the menu lists the new favorite, its only entry.
    ASSERT_EQ(paths.size(), 1u);
    form().openFavorite(0);
    // Opening it from the menu navigates pane 2 to the saved address.
    EXPECT_EQ(browser(2).navigations.back(), "http://two.example/page");
}

}  // namespace tp::test
