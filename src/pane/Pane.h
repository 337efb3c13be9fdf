#pragma once

#include <gtkmm.h>

#include <functional>
#include <memory>
#include <string>

#include "browser/BrowserControl.h"
#include "pane/AddressBox.h"
#include "pane/PaneShortcuts.h"
#include "pane/ViewClip.h"
#include "platform/ImageButton.h"

namespace tp {

// The widget names of one pane. The main window's four panes take theirs from
// the pane number; the detached window has a set of its own.
struct PaneNames {
    std::string frame, toolbar, content, bannerStrip, bannerBrowser, announcementBar,
        announcementButton, statusBar, lock, progressPanel, progressBar, percentLabel, statusLabel,
        browser, addressBox, toolbarBackground;
    std::string go, maximize, back, forward, reload, home, search, stop, save, print, favorites,
        find, edit, disks, newWindow, showFour;

    static PaneNames forMainPane(int number);
};

// How a pane differs where it is used: which settings its home and search
// buttons use, whether it blanks the built-in start page's address.
struct PanePolicy {
    int number = 1;               // 1..4 in the main window
    int toolbarHeight = 56;       // pane 1's strip is one pixel taller
    int addressRightMargin = 16;  // 15 in pane 1
    int toolbarLeft = 12;         // left edge of the go button and the button row
    int fixedAddressWidth = 0;    // a detached window's box keeps one width; 0 follows the pane
    bool blankStartPage = true;   // show the built-in start page's address as empty
    bool linksToPanes = false;    // a link's context menu can send it to the other main panes
    // How a screen reader tells the main window's panes apart ("Browser 2",
    // "Address of browser 2"); 0 for a window's only pane, whose container
    // the window names itself (setAccessibleName).
    int readerNumber = 0;
};

// What a pane needs from the window that holds it.
class PaneHost {
  public:
    virtual ~PaneHost() = default;
    virtual std::string homeAddress(int pane) = 0;
    virtual std::string searchAddress(int pane) = 0;
    virtual void configureSearchers() = 0;
    virtual void showEditMenu(int pane) = 0;
    virtual void maximizePane(int pane) = 0;
    virtual void showFourPanes() = 0;
    virtual void showFavorites(int pane) = 0;
    virtual void openInNewWindow(int pane) = 0;
    // A link the user asked to open in a window of its own.
    virtual void openLinkApart(const std::string& url) = 0;
    // A link the user sent from this pane's page to pane `target`; only
    // panes whose policy has linksToPanes offer it.
    virtual void openLinkInPane(int target, const std::string& url) {
        (void)target;
        (void)url;
    }
    // Records typed text in the history where the window's rules say so;
    // false when the history could not be saved, which drops the rest of
    // the Enter press or click.
    virtual bool recordTypedAddress(int pane, const std::string& text) = 0;
};

// One browser pane: toolbar strip with the address box and the buttons, the
// browser in its content frame, and the status strip with progress, status
// text and the secure-site indicator. Each handler exists once; the pane
// number only picks names and settings.
class Pane {
  public:
    Pane(const PaneNames& names, const PanePolicy& policy, std::unique_ptr<BrowserControl> browser,
         HistoryModel& history, PaneHost& host);
    ~Pane();
    Pane(const Pane&) = delete;
    Pane& operator=(const Pane&) = delete;

    // The pane's outermost widget; it accepts any size, even none.
    Gtk::Widget& frame() { return frame_; }
    // Gives the pane its size; the content keeps its own minimum and is cut.
    void setSize(int width, int height);

    BrowserControl& browser() { return *browser_; }
    AddressBox& addressBox() { return addressBox_; }
    Gtk::Entry& addressEntry() { return addressBox_.entry(); }
    // Enter in the address box or a release on the go button.
    void goToTypedAddress();
    // An entry chosen from the address box's list.
    void pickTypedAddress(const std::string& entry);
    Gtk::Label& statusLabel() { return statusLabel_; }
    Gtk::Label& percentLabel() { return percentLabel_; }
    Gtk::ProgressBar& progressBar() { return progressBar_; }
    Gtk::Widget& progressPanel() { return progressPanel_; }
    Gtk::Widget& lockIndicator() { return lock_; }
    Gtk::Widget& toolbar() { return toolbar_; }
    // The toolbar's fixed-position surface, for a window's own extras (logos).
    Gtk::Layout& toolbarLayout() { return toolbar_; }
    ImageButton& button(const std::string& name);
    const std::string& pageTitle() const { return pageTitle_; }
    int number() const { return policy_.number; }

    // A shortcut key's command (PaneShortcuts.cpp); true when it was run.
    bool runCommand(PaneCommand command);
    // Whether the keyboard is anywhere in this pane.
    bool hasFocusWithin() const;

    void setShowFourVisible(bool visible);
    // The name a screen reader gives the pane's container.
    void setAccessibleName(const std::string& name);
    // A narrow toolbar shows the buttons that fit and "More tools", whose
    // menu holds the rest in their order.
    Gtk::Button& moreToolsButton() { return moreTools_; }
    Gtk::Menu& moreToolsMenu() { return moreMenu_; }
    // Where a menu a toolbar command opens from the keyboard belongs: under
    // the command's button, or under "More tools" when it is in that menu.
    Gtk::Widget& commandAnchor(const std::string& buttonName);
    // The zoom level in the status strip, shown while it is not 100%; a
    // click on it (or Enter) puts the page back to its own size.
    Gtk::Widget& zoomIndicator() { return zoomBox_; }
    Gtk::Label& zoomLabel() { return zoomLabel_; }
    // Keeps the page at its size (true) while the pane's frame changes, or
    // lets it fill its place again (false).
    void holdPageSize(bool held) { viewClip_->hold(held); }
    // The address box's width when the pane is maximised.
    void setAddressWidth(int width);

    // The announcement bar above the page and the banner strip below it
    // (PaneAnnouncement.cpp). The bar shows `text` as plain text; a click on
    // it, or Enter on it, runs `onClick`. Its "X" hides it for good.
    void showAnnouncement(const std::string& text, std::function<void()> onClick);
    // The strip takes the browser and shows it `height` pixels high.
    void showBanner(std::unique_ptr<BrowserControl> browser, int height);
    void hideBanner();
    // Keeps the banner to at most half of what it shares with the page.
    void fitBanner();
    static constexpr int kStatusBarHeight = 17;
    Gtk::Widget& announcementBar() { return announcementBar_; }
    Gtk::Button& announcementClose() { return announcementClose_; }
    Gtk::Widget& bannerStrip() { return bannerStrip_; }
    BrowserControl* bannerBrowser() { return bannerBrowser_.get(); }

  private:
    void buildToolbar();
    void buildStatusBar();
    void connectBrowser();
    void layoutToolbar(int width);
    void layoutButtonRow(int width);
    void showMoreTools();
    void nameForReaders();
    void buildZoomIndicator();
    void showZoom(double level);
    ImageButton& addButton(const std::string& name, const std::string& picture, int x, int y, int w,
                           int h);

    void onTitleChange();
    void onProgressChange(int progress, int maximum);
    void onNavigateComplete();
    void search();
    // Where typed text goes: the pane's search page when the text is plainly
    // a query and the pane has one, else the text itself.
    std::string typedTarget(const std::string& text);
    void offerLinkMenu();

    PaneNames names_;
    PanePolicy policy_;
    PaneHost& host_;
    std::unique_ptr<BrowserControl> browser_;
    std::string pageTitle_;
    std::vector<int> linkPanes_;  // the panes the link menu offers, in its order

    Gtk::Layout frame_;  // clips: a pane can be made smaller than its content
    Gtk::Box inner_{Gtk::ORIENTATION_VERTICAL};
    Gtk::Layout toolbar_;
    AddressBox addressBox_;
    std::vector<std::unique_ptr<ImageButton>> buttons_;
    // The second row in its order, each with its left edge.
    std::vector<std::pair<ImageButton*, int>> row_;
    bool showFourWanted_ = false;
    int toolbarWidth_ = -1;
    Gtk::Button moreTools_;
    Gtk::Menu moreMenu_;
    Gtk::Frame content_;
    Gtk::Box contentBox_{Gtk::ORIENTATION_VERTICAL};
    std::unique_ptr<ViewClip> viewClip_;
    Gtk::EventBox announcementBar_;
    Gtk::Box announcementRow_{Gtk::ORIENTATION_HORIZONTAL};
    Gtk::Label announcementText_;
    Gtk::Button announcementClose_{"x"};
    Gtk::Box bannerStrip_{Gtk::ORIENTATION_VERTICAL};
    std::unique_ptr<BrowserControl> bannerBrowser_;
    std::function<void()> onAnnouncementClick_;
    bool announcementReady_ = false;
    int bannerHeight_ = 0;  // as the announcement file asked
    int paneHeight_ = 0;    // as last laid out
    Gtk::EventBox statusBar_;
    Gtk::Box statusRow_{Gtk::ORIENTATION_HORIZONTAL};
    Gtk::Box progressPanel_{Gtk::ORIENTATION_HORIZONTAL, 4};
    Gtk::ProgressBar progressBar_;
    Gtk::Label percentLabel_{"0"};
    Gtk::Label statusLabel_;
    Gtk::EventBox zoomBox_;
    Gtk::Label zoomLabel_;
    Gtk::EventBox lock_;
    Gtk::Image lockPicture_;
    std::vector<sigc::connection> connections_;
};

}  // namespace tp
