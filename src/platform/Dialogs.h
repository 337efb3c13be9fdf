#pragma once

#include <optional>
#include <string>

namespace Gtk {
class Window;
}

namespace tp {

enum class Buttons { Ok, YesNo };
enum class Icon { None, Information, Warning, Error };
enum class Answer { Ok, Yes, No };

// Message boxes and modal showing go through this interface so that GUI tests
// can script the answers and read the texts instead of blocking on a dialog.
class Dialogs {
public:
    virtual ~Dialogs() = default;
    virtual Answer messageBox(const std::string& text, const std::string& caption,
                              Buttons buttons, Icon icon) = 0;
    // Shows `window` modally and returns once it has been hidden again.
    virtual void showModal(Gtk::Window& window) = 0;
    // Asks where to save a file; empty when the user cancels.
    virtual std::optional<std::string> chooseSaveFile(const std::string& title,
                                                      const std::string& suggestedName) = 0;
};

// The program-wide dialogs: the real ones unless a test put its own in place.
Dialogs& dialogs();
// Puts `replacement` in place (nullptr restores the real dialogs). The caller
// keeps ownership and must restore before it goes.
void setDialogs(Dialogs* replacement);

// The application title, which every error box carries.
inline constexpr const char* kApplicationTitle = "ZeredezuTetrapane";

// The standard error box of the event loop.
void showErrorBox(const std::string& message);

}  // namespace tp
