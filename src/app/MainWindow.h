#pragma once

#include <gtkmm.h>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/PaneArea.h"
#include "app/Settings.h"
#include "browser/BrowserControl.h"
#include "favorites/ConfigurationHost.h"
#include "favorites/FavoritesMenu.h"
#include "info/AnnouncementFeed.h"
#include "pane/Pane.h"
#include "platform/ImageButton.h"
#include "platform/Paths.h"
#include "platform/ScreenOrderBox.h"
#include "platform/WindowTable.h"
#include "windows/DetachedWindow.h"
#include "windows/DetachedWindowHost.h"
#include "windows/PopupBlocker.h"
#include "windows/WindowTaskbar.h"

namespace tp {

class AppWindows;
class MainMenu;

// What a caller may add to the opening of a detached window.
struct DetachedOpening {
    // A browser the caller made (one related to the page that asked for the
    // window, made while the engine waits for it); otherwise the window
    // makes its own when it is shown.
    std::unique_ptr<BrowserControl> browser;
    // Runs before the window is shown (the start-up pages mark the caption).
    std::function<void(DetachedWindow&)> beforeShow;
    // The optional step between showing and loading.
    std::function<void(DetachedWindow&)> afterShow;
    // False when the engine loads the requested page into the supplied
    // browser itself: the window must not be sent elsewhere then.
    bool loadAddress = true;
    // Set when the user asked for the window: the time stamp of that action,
    // with which it comes to the front and takes the focus. Windows the
    // program opens by itself (the start-up pages) have none.
    std::optional<std::uint32_t> userTime;
    // The start-up notification of the start that asked for the window, so
    // the desktop knows the start has ended.
    std::string startupId;
};

// The main window: top bar, the four panes in the pane area with the star
// handle, and the (hidden) window taskbar along the bottom.
class MainWindow : public Gtk::Window, public PaneHost, public DetachedWindowHost {
  public:
    MainWindow(const Paths& paths, BrowserFactory& browsers, AppWindows& windows);
    ~MainWindow() override;

    void onCreate();
    // The first showing: onFirstShow runs before the window reaches the screen.
    void ShowFirstTime();
    void ApplyEnglishTexts();
    // What the close box does: the settings written, the window hidden.
    void closeAsCloseBox();
    // Writes the settings as a closing does; nothing until they have been
    // read, so an early close never replaces them with the defaults.
    void writeSettingsForClosing();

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
    // Whether the popup blocker is on: the settings' value, which the
    // switch changes and the closing writes, so the two never part.
    bool popupBlockerOn() const { return settings_.noPopupActive; }

    // The popup blocker (MainWindowPopups.cpp): the switch, the counter label
    // and its blink, the blocked list, and every new-window request of the
    // panes and the detached windows.
    void togglePopupBlocker();
    void showBlockedPopups();
    PopupBlocker& popupBlocker() { return popupBlocker_; }
    // Empties the blocked list and resets the counter text (the dialog's
    // "Clear list"), whether the blocker is on or off.
    void clearBlockedList();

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
    void openLinkInPane(int target, const std::string& url) override;

    // The four panes together (MainWindowSearch.cpp): the top bar's search
    // field sends one query to every pane's own search page.
    void searchInFourPanes(const std::string& query);
    Gtk::Entry& searchField() { return searchField_; }
    void focusSearchField();
    void focusPage(int pane);
    // F6 (step 1) and Shift+F6 (step -1): the next shown pane's address box.
    void cycleAddressFocus(int step);

    // The typed history the four address boxes share.
    HistoryModel& history() { return history_; }
    // The pane edit menu and its items; they act on the pane whose edit
    // button opened the menu last.
    Gtk::Menu& editMenu() { return editMenu_; }
    int editTarget() const { return editTarget_; }
    void editCommand(ExecCommand command);
    // "Save web page" > "Browser N".
    void saveWebPage(int pane);
    // Shows the configuration dialog modally on the given page (0-based);
    // returns when it closes (MainWindowConfiguration.cpp).
    void OpenConfigurationDialog(int page);
    // What the configuration dialog reaches of this window.
    ConfigurationHost& configurationHost();
    // The detached browser windows listed on the window taskbar.
    std::vector<WindowHandle> detachedWindowHandles() const;

    // Window-level operations that other windows call.
    void LayoutTaskbar();
    // Opens a detached window with its taskbar button. An empty address-box
    // text leaves the box alone. Returns the window's handle, or 0 when the
    // window was closed again while it was being opened. Without an opening
    // the window is one the user asked for just now.
    WindowHandle OpenDetachedWindow(const std::string& label, const std::string& addressText,
                                    const std::string& address);
    WindowHandle OpenDetachedWindow(const std::string& label, const std::string& addressText,
                                    const std::string& address, DetachedOpening opening);
    void DrawTaskbarLabel(TaskbarButton& button, const std::string& text);
    WindowTaskbar& taskbar() { return *taskbar_; }
    // An open detached window by its handle; null once it has closed.
    DetachedWindow* detachedWindow(WindowHandle handle);
    std::vector<DetachedWindow*> detachedWindows();
    DetachedWindow* LastDetachedWindow = nullptr;
    BrowserFactory& browserFactory() { return browsers_; }
    const Paths& paths() const { return paths_; }
    // The maker's home page in a new detached window (the about box's link).
    void OpenMakerSite();
    // An address from the command line or a link the user asked to open
    // apart, in a new detached window; tests watch the requests here.
    void openInDetachedWindow(const std::string& address);
    // Addresses a later start handed over, each in a new window; the last one
    // (or this window, when there are none) comes to the front with the
    // time of that start (`startupId`: its start-up notification, if any).
    void openHandedOver(const std::vector<std::string>& addresses, const std::string& startupId);
    std::function<void(const std::string& address)> detachedWindowRequested;
    // The main menu (PopupMenuPrincipal).
    MainMenu& mainMenu() { return *mainMenu_; }
    void RebuildFavoritesMenu();
    void FetchAnnouncements();
    // The lines of the announcement file fetched at the first showing.
    const AnnouncementFeed& announcements() const { return announcements_; }

    // The favorites menu (MainWindowFavorites.cpp). A detached window pops it
    // up for itself through showFavoritesFor; what is chosen then goes to that
    // window's handle.
    // The address of the favorite chosen last, whatever it was chosen for; a
    // detached window reads it when told WM_FAV_OPEN.
    const std::string& favoriteAddress() const { return favoriteAddress_; }
    // The other browser's favorites folder as found at the last rebuild; empty
    // when there is none.
    const std::string& explorerFavoritesFolder() const { return explorerFavoritesFolder_; }
    FavoritesMenu& favoritesMenu() { return favoritesMenu_; }
    // The menu's two actions: a favorite by item number, and adding the page
    // shown where the menu was opened.
    void openFavorite(std::size_t item);
    void addToFavorites();

    // The star handle; x and y are relative to the star's picture.
    void onStarPressed(int x, int y);
    void onStarMoved(int x, int y);
    void onStarReleased();
    void onStarDoubleClicked();
    bool starPressed() const { return starPressed_; }
    Gtk::Widget& star() { return star_; }
    // Moves the meeting point as a drag would, within a drag's limits.
    void moveMeetingPointBy(int dx, int dy);
    // The pane whose page, address box or toolbar has the keyboard (0: none),
    // and the one the focus frame is drawn round.
    int keyboardPane() const;
    int framedPane() const { return framedPane_; }

    // DetachedWindowHost
    std::string homeAddress() override;
    std::string searchAddress() override;
    void raiseMainWindow() override;
    void closeProgram() override;
    bool recordDetachedTypedAddress(const std::string& text) override;
    void openDetachedWindow(const std::string& label, const std::string& addressText,
                            const std::string& address) override;
    void openMakerSite() override;
    void detachedAddressChanged(WindowHandle handle, const std::string& address) override;
    void detachedWindowClosed(WindowHandle handle) override;
    void showFavoritesFor(WindowHandle handle) override;
    std::string chosenFavoriteAddress() override;
    void fillFavoriteFields(const std::string& title, const std::string& address) override;
    void detachedNewWindow(BrowserControl& asking, const NavigationRecord& record,
                           NewWindowRequest& request) override;

  protected:
    bool on_delete_event(GdkEventAny* event) override;

  private:
    void buildTopBar();
    void buildEditMenu();
    void loadTypedHistory();
    // Writes the typed history after an addition; false (after the error
    // box) when the file cannot be made, which drops the navigation.
    bool saveTypedHistory();
    void onFirstShow();
    void onActivate();
    void onClose();
    void buildStar();
    void showStarPicture(bool pressed);
    bool onStarKey(GdkEventKey* event);
    void buildFocusFrame();
    void updateFocusFrame();
    void holdPagesWhileDragging();
    void releasePages();
    void onPaneAreaResized(int width, int height);
    void layoutPanes();
    void showPopupBlockerState();
    void buildPopupBlocker();
    void connectPopupBlocker(int pane);
    void onNewWindow(BrowserControl& asking, const NavigationRecord& record,
                     NewWindowRequest& request);
    void showNewBlock();
    // A window about to be shown moves off the spot of another one shown there.
    void placeApartFromOthers(DetachedWindow& window);
    void onBlinkTick();
    void showCounterOpaque(bool opaque);
    void nameBlockerControls();
    bool keyboardHook(GdkEvent* event);
    void buildTaskbar();
    void layoutTaskbarSoon();
    void onStartupItem(bool checked);
    // MainWindowFeed.cpp
    void applyAnnouncements();
    // MainMenu.cpp: Label1 and the maker's logo.
    void connectMakerLinks();
    void openAnnouncement(int pane);
    // Frees the closed windows that are out of their closing.
    void reapClosedWindows();
    bool onShortcutKey(GdkEventKey* event);
    // MainWindowSearch.cpp
    void buildSearchField();
    void layoutTopBar();
    // Where a wide bar puts a control of its left-hand row.
    int designXOf(const Gtk::Widget& control) const;
    bool paneShown(int pane) const;
    bool onWindowShortcut(GdkEventKey* event);

    Paths paths_;
    BrowserFactory& browsers_;
    AppWindows& windows_;
    HistoryModel history_;
    MainSettings settings_;
    WindowPlacement placement_;
    bool maximizeRequested_ = false;
    bool shown_ = false;
    bool settingsRead_ = false;
    // The history file was not read whole: it is left as it is, and typed
    // addresses go to the lists only.
    bool historyKept_ = false;
    bool toldHistoryReadOnly_ = false;
    std::size_t startupPagesNotOpened_ = 0;
    bool starPressed_ = false;
    // How long the pointer rests during a drag before the pages take their size.
    static constexpr unsigned kPageRestMs = 150;
    bool pagesHeld_ = false;
    sigc::connection pageRest_;
    int editTarget_ = 0;

    Gtk::Box root_{Gtk::ORIENTATION_VERTICAL};
    ScreenOrderBox topBar_{Gtk::ORIENTATION_HORIZONTAL};  // Panel1
    Gtk::Layout topBarLayout_;                            // its fixed-position part
    Gtk::Image logo_;
    Gtk::Label versionLabel_;
    std::vector<std::unique_ptr<ImageButton>> topButtons_;
    std::map<const Gtk::Widget*, int> topDesignX_;
    Gtk::EventBox blockedCounterBox_;
    Gtk::Label blockedCounter_;
    Gtk::SearchEntry searchField_;
    PopupBlocker popupBlocker_;
    std::array<NavigationRecord, 4> paneNavigations_;
    sigc::connection blinkTimer_;
    Gtk::EventBox donateLinkBox_;
    Gtk::Label donateLink_;
    Gtk::Image makerLogo_;
    Gtk::EventBox makerLogoBox_;
    std::unique_ptr<MainMenu> mainMenu_;
    PaneArea paneArea_;
    Gtk::EventBox star_;
    Gtk::Image starImage_;
    std::array<Gtk::DrawingArea, 4> focusEdges_;
    int framedPane_ = 0;
    // Cut first on closing: the focus moves while the window comes apart.
    sigc::connection focusWatch_;
    std::unique_ptr<WindowTaskbar> taskbar_;
    std::vector<std::unique_ptr<DetachedWindow>> detachedWindows_;
    sigc::connection reaper_;
    sigc::connection taskbarIdle_;
    std::array<std::unique_ptr<Pane>, 4> panes_;
    std::string donationAddress_;
    Gtk::Menu editMenu_;

    // Whose favorites button opened the favorites menu last: a pane, or a
    // detached window. Kept apart, as a window's handle may be any number.
    struct FavoritesTarget {
        int pane = 0;
        WindowHandle window = 0;
    };
    void popUpFavorites(FavoritesTarget target);
    FavoritesTarget favoritesTarget_;
    std::string favoriteAddress_;
    std::string explorerFavoritesFolder_;
    FavoritesMenu favoritesMenu_;
    std::unique_ptr<ConfigurationHost> configurationHost_;
    AnnouncementFeed announcements_;
};

}  // namespace tp
