#pragma once

#include <gtest/gtest.h>
#include <gtkmm.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "FakeBrowser.h"
#include "app/Application.h"
#include "platform/Dialogs.h"
#include "platform/Paths.h"

namespace tp::test {

// Message boxes answered from a script, and modal windows closed by a
// callback, so that no test ever waits on a real dialog.
class ScriptedDialogs : public Dialogs {
  public:
    struct Box {
        std::string text, caption;
        Buttons buttons;
        Icon icon;
    };
    Answer messageBox(const std::string& text, const std::string& caption, Buttons buttons,
                      Icon icon) override;
    void showModal(Gtk::Window& window) override;
    std::optional<std::string> chooseSaveFile(const std::string& title,
                                              const std::string& suggestedName) override;

    std::deque<Answer> answers;  // Ok (or No for Yes/No boxes) once these run out
    std::vector<Box> boxes;
    std::vector<std::string> modalWindows;  // widget names, in order
    // Runs while a window is shown modally; the default hides it at once.
    std::function<void(Gtk::Window&)> whileModal;
    // Whether the main window was already on the screen at each modal showing.
    std::vector<bool> mainWindowVisibleAtModal;
    std::optional<std::string> saveFile;
};

// A temporary program folder, HOME and XDG folders, with scripted dialogs in
// place. Each test makes its own.
class GuiTest : public ::testing::Test {
  protected:
    GuiTest();
    ~GuiTest() override;

    std::string programFolder() const { return folder_.string(); }
    std::string settingsFile() const { return (folder_ / "tetrapane.ini").string(); }
    void writeSettings(const std::string& content);
    std::string readSettings() const;

    // Starts the program (all seven windows, main window shown) with fakes.
    void startProgram();
    // Closes the main window the way the close box does.
    void closeMainWindow();
    // Runs pending events until `done` or a timeout.
    static bool pumpUntil(const std::function<bool()>& done, int timeoutMs = 3000);
    static void pump(int milliseconds = 50);

    MainWindow& form();
    FakeBrowser& browser(int pane) { return *factory_.made.at(pane - 1); }
    // What makes the browsers; end-to-end tests hand in the real engine.
    virtual BrowserFactory& browserFactory() { return factory_; }

    ScriptedDialogs dialogs_;
    FakeBrowserFactory factory_;
    std::unique_ptr<Application> app_;

  private:
    std::filesystem::path folder_;
    std::filesystem::path previousFolder_;
};

// The rows of an address box's open list: the tree view in the list window
// named after the box ("ComboBox2" -> "ComboBox2List"), or null.
Gtk::TreeView* openListView(const std::string& boxName);

// Events fed straight to one widget, past the toolkit's routing: for the
// handler-level tests; a test of what the user does uses KeyEvents and
// PointerEvents.
void sendKey(Gtk::Widget& w, guint keyval, GdkEventType type = GDK_KEY_PRESS);
void sendButton(Gtk::Widget& w, GdkEventType type, int x, int y, guint button = 1);
void sendMotion(Gtk::Widget& w, int x, int y);

}  // namespace tp::test
