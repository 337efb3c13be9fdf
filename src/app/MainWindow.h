#pragma once

#include <gtkmm.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/PaneArea.h"
#include "app/Settings.h"
#include "browser/BrowserControl.h"
#include "pane/Pane.h"
#include "platform/ImageButton.h"
#include "platform/Paths.h"

namespace tp {

class AppWindows;

// The main window: top bar, the four panes in the pane area with the star
// handle, and the (hidden) window taskbar along the bottom.
class MainWindow : public Gtk::Window, public PaneHost {
  public:
    MainWindow(const Paths& paths, BrowserFactory& browsers, AppWindows& windows);
    ~MainWindow() override;

    void onCreate();
    // The first showing: onFirstShow runs before the window reaches the screen.
    void ShowFirstTime();
    void ApplyEnglishTexts();

    Pane& pane(int n) { return *panes_.at(n - 1); }
    MainSettings& settings() { return settings_; }
    const WindowPlacement& placement() const { return placement_; }
    PaneArea& paneArea() { return paneArea_; }
    // Whether the window asked to be maximised (the settings' state 2).
    bool maximizeRequested() const { return maximizeRequested_; }

    // Layout state of the four panes.
    int ViewState = 1234;
    int CenterX = 0, CenterY = 0;
    int CenterPctX = 50, CenterPctY = 50;
    bool Dragging = false;
    int DragStartX = 0, DragStartY = 0;
    bool IgnoreNextPress = false;
    bool NoPopupActive = false;
    int BlockedCount = 0;

    // PaneHost
    std::string homeAddress(int pane) override;
    std::string searchAddress(int pane) override;
    void configureSearchers() override;
    void showEditMenu(int pane) override;
    void maximizePane(int pane) override;
    void showFourPanes() override;
    void showFavorites(int pane) override;
    void openInNewWindow(int pane) override;
    void openLinkApart(const std::string& url) override;
    bool recordTypedAddress(int pane, const std::string& text) override;

    // The typed history the four address boxes share.
    HistoryModel& history() { return history_; }
    // The pane edit menu and its items; they act on the pane whose edit
    // button opened the menu last.
    Gtk::Menu& editMenu() { return editMenu_; }
    int editTarget() const { return editTarget_; }
    void editCommand(ExecCommand command);
    // "Save web page" > "Browser N".
    void saveWebPage(int pane);
    // Opens the configuration dialog on the given page (0-based) once that
    // dialog exists.
    void OpenConfigurationDialog(int page);

    // Window-level operations that other windows call.
    void LayoutTaskbar();
    void OpenDetachedWindow(const std::string& label, const std::string& addressText,
                            const std::string& address);
    // The maker's home page in a new detached window (the about box's link).
    void OpenMakerSite();
    // An address from the command line or a link the user asked to open
    // apart, in a new detached window; tests watch the requests here.
    void openInDetachedWindow(const std::string& address);
    std::function<void(const std::string& address)> detachedWindowRequested;
    void RebuildFavoritesMenu();
    void FetchAnnouncements();

    // The star handle; x and y are relative to the star's picture.
    void onStarPressed(int x, int y);
    void onStarMoved(int x, int y);
    void onStarReleased();
    void onStarDoubleClicked();
    bool starPressed() const { return starPressed_; }
    Gtk::Widget& star() { return star_; }

  protected:
    bool on_delete_event(GdkEventAny* event) override;

  private:
    void buildTopBar();
    void buildEditMenu();
    void loadTypedHistory();
    void onFirstShow();
    void onActivate();
    void onClose();
    void buildStar();
    void showStarPicture(bool pressed);
    void holdPagesWhileDragging();
    void releasePages();
    void onPaneAreaResized(int width, int height);
    void layoutPanes();
    void showPopupBlockerState();
    bool keyboardHook(GdkEvent* event);
    bool onShortcutKey(GdkEventKey* event);

    Paths paths_;
    AppWindows& windows_;
    HistoryModel history_;
    MainSettings settings_;
    WindowPlacement placement_;
    bool maximizeRequested_ = false;
    bool shown_ = false;
    bool starPressed_ = false;
    // How long the pointer rests during a drag before the pages take their size.
    static constexpr unsigned kPageRestMs = 150;
    bool pagesHeld_ = false;
    sigc::connection pageRest_;
    int editTarget_ = 0;

    Gtk::Box root_{Gtk::ORIENTATION_VERTICAL};
    Gtk::Box topBar_{Gtk::ORIENTATION_HORIZONTAL};  // Panel1
    Gtk::Layout topBarLayout_;                      // its fixed-position part
    Gtk::Image logo_;
    Gtk::Label versionLabel_;
    std::vector<std::unique_ptr<ImageButton>> topButtons_;
    Gtk::Label blockedCounter_;
    Gtk::EventBox donateLinkBox_;
    Gtk::Label donateLink_;
    Gtk::Image makerLogo_;
    PaneArea paneArea_;
    Gtk::EventBox star_;
    Gtk::Image starImage_;
    Gtk::Box taskbarStrip_{Gtk::ORIENTATION_HORIZONTAL};
    Gtk::ScrolledWindow taskbarScroll_;
    std::array<std::unique_ptr<Pane>, 4> panes_;
    std::string donationAddress_;
    Gtk::Menu editMenu_;
};

}  // namespace tp
