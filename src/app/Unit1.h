#pragma once

#include <gtkmm.h>

#include <array>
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
class TForm1 : public Gtk::Window, public PaneHost {
public:
    TForm1(const Paths& paths, BrowserFactory& browsers, AppWindows& windows);
    ~TForm1() override;

    void FormCreate();
    // The first showing: FormShow runs before the window reaches the screen.
    void ShowFirstTime();
    void ApplyEnglishTexts();

    Pane& pane(int n) { return *panes_.at(n - 1); }
    MainSettings& settings() { return settings_; }
    const WindowPlacement& placement() const { return placement_; }
    PaneArea& paneArea() { return panel2_; }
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
    bool recordTypedAddress(int pane, const std::string& text) override;

    // The typed history the four address boxes share.
    HistoryModel& history() { return history_; }
    // The pane edit menu and its items; they act on the pane whose edit
    // button opened the menu last.
    Gtk::Menu& editMenu() { return popupMenu1_; }
    int editTarget() const { return editTarget_; }
    void editCommand(ExecCommand command);
    // "Save web page" > "Browser N".
    void NavegadorClick(int pane);
    // Opens the configuration dialog on the given page (0-based) once that
    // dialog exists.
    void OpenConfigurationDialog(int page);

    // Window-level operations that other windows call.
    void LayoutTaskbar();
    void OpenDetachedWindow(const std::string& label, const std::string& addressText,
                            const std::string& address);
    // The maker's home page in a new detached window (the about box's link).
    void OpenMakerSite();
    void RebuildFavoritesMenu();
    void FetchAnnouncements();

    // The star handle; x and y are relative to the star's picture.
    void centroMouseDown(int x, int y);
    void centroMouseMove(int x, int y);
    void centroMouseUp();
    void centroDblClick();
    bool starPressed() const { return starPressed_; }
    Gtk::Widget& star() { return centro_; }

protected:
    bool on_delete_event(GdkEventAny* event) override;

private:
    void buildTopBar();
    void buildEditMenu();
    void loadTypedHistory();
    void FormShow();
    void FormActivate();
    void FormClose();
    void buildStar();
    void showStarPicture(bool pressed);
    void holdPagesWhileDragging();
    void releasePages();
    void Panel2Resize(int width, int height);
    void layoutPanes();
    void showPopupBlockerState();
    bool keyboardHook(GdkEvent* event);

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
    Gtk::Layout panel1_;                             // its fixed-position part
    Gtk::Image image2_;
    Gtk::Label label7_;
    std::vector<std::unique_ptr<ImageButton>> topButtons_;
    Gtk::Label label6_;
    Gtk::EventBox label1Box_;
    Gtk::Label label1_;
    Gtk::Image logoFabricante_;
    PaneArea panel2_;
    Gtk::EventBox centro_;
    Gtk::Image centroImage_;
    Gtk::Box panel35_{Gtk::ORIENTATION_HORIZONTAL};
    Gtk::ScrolledWindow scrollBox1_;
    std::array<std::unique_ptr<Pane>, 4> panes_;
    std::string donationAddress_;
    Gtk::Menu popupMenu1_;
};

}  // namespace tp
