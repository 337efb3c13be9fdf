#pragma once

#include <sigc++/sigc++.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Gtk {
class Widget;
}

namespace tp {

// Commands of ExecWB, with the numbers the program has always used for them.
enum class ExecCommand { SaveAs = 4, Print = 6, Cut = 11, Copy = 12, Paste = 13, SelectAll = 17,
                         ClearSelection = 18 };
enum class ExecOption { Default = 0, PromptUser = 1 };

// Refresh2 levels: "normal" may use the cache, "completely" does not.
inline constexpr int REFRESH_NORMAL = 0;
inline constexpr int REFRESH_COMPLETELY = 3;

enum class ZoomStep { In, Out, Reset };

class BrowserControl;

// How a download that a browser started is going. Downloads go to the
// desktop's download folder; see EngineDownloads.
struct DownloadReport {
    enum class State { Running, Finished, Failed };
    State state = State::Running;
    std::string name;                 // the file name it is saved under
    std::string path;                 // where it went, once finished
    unsigned long long received = 0;  // bytes so far
    unsigned long long total = 0;     // 0 when the server did not say
    std::string error;                // why it failed
};

// A page asks for a new window. The handler either cancels it or hosts it in
// a browser it made with BrowserFactory::createRelated for this control.
struct NewWindowRequest {
    std::string url;
    bool userGesture = false;
    bool cancel = false;
    BrowserControl* host = nullptr;
};

// What the program asks of a browser: operations that start work and return
// at once, and events that report the outcome. Every operation ignores
// failures: a command that cannot be carried out does nothing.
class BrowserControl {
public:
    virtual ~BrowserControl() = default;

    // Accepts what a user types: a full URL, a bare host or host:port/path,
    // an absolute local path, or a lone "\" for the root folder listing.
    virtual void Navigate(const std::string& address) = 0;
    virtual void GoBack() = 0;
    virtual void GoForward() = 0;
    virtual void Refresh2(int level) = 0;
    virtual void Stop() = 0;
    // Makes the page larger or smaller by one step, or its own size again.
    virtual void Zoom(ZoomStep step) = 0;
    virtual void ExecWB(ExecCommand command, ExecOption option) = 0;
    // The address of the page shown; local files read as file:// URLs.
    virtual std::string LocationURL() const = 0;
    // The title of the HTML page shown; absent for folder views, failed loads
    // and documents that are not HTML pages.
    virtual std::optional<std::string> DocumentTitle() const = 0;
    // Opens the find-in-page dialog on the page; false when there is no page.
    virtual bool ShowFindDialog() = 0;
    virtual void GrabFocus() = 0;
    // Whether the browser is the focus widget of its window.
    virtual bool HasFocus() const = 0;
    virtual Gtk::Widget& widget() = 0;

    sigc::signal<void(const std::string&)> StatusTextChange;
    sigc::signal<void(const std::string&)> TitleChange;
    sigc::signal<void(int progress, int maximum)> ProgressChange;
    sigc::signal<void()> DownloadBegin;
    sigc::signal<void()> DownloadComplete;
    sigc::signal<void()> NavigateComplete2;
    sigc::signal<void(int level)> SetSecureLockIcon;
    sigc::signal<void(const std::string& url)> BeforeNavigate2;
    sigc::signal<void(NewWindowRequest&)> NewWindow2;
    sigc::signal<void(const DownloadReport&)> DownloadProgress;
    // The page's zoom level changed (1.0 is its own size), by a key, the
    // wheel or a reset.
    sigc::signal<void(double level)> ZoomChange;
    // A link the user asked to open apart (middle click, Ctrl+click): the
    // page does not follow it.
    sigc::signal<void(const std::string& url)> OpenLinkApart;
    // Items the page's context menu offers on a link, in this order, besides
    // the engine's own; choosing one raises LinkMenuChosen with the item's
    // index and the link's address.
    std::vector<std::string> linkMenuItems;
    sigc::signal<void(std::size_t item, const std::string& url)> LinkMenuChosen;
};

// Makes browsers: the real engine in the program, a fake in GUI tests.
class BrowserFactory {
public:
    virtual ~BrowserFactory() = default;
    virtual std::unique_ptr<BrowserControl> create() = 0;
    // A browser that can host the new window `opener` asked for.
    virtual std::unique_ptr<BrowserControl> createRelated(BrowserControl& opener) = 0;
};

}  // namespace tp
