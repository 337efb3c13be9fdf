#pragma once

#include <gtkmm.h>

#include <functional>
#include <string>

#include "info/InfoWidgets.h"

namespace tp {

// The about box: one picture with the version and the maker's web-site link
// over it. The main window decides what the link opens, so the box gets the
// site's text and the command to run, and the version from the program.
class AboutBox : public Gtk::Window {
  public:
    static constexpr int kPictureWidth = 400;
    static constexpr int kPictureHeight = 250;

    AboutBox(const std::string& version, const std::string& siteText,
             std::function<void()> openMakerSite);

    // Sets the English title; run once, at creation.
    void ApplyEnglishTexts();
    // The link: opens the maker's site and leaves the box open.
    void onSiteLinkClicked();

  protected:
    bool on_delete_event(GdkEventAny* event) override;

  private:
    std::function<void()> openMakerSite_;
    Gtk::Layout layout_;
    Gtk::Image picture_;
    Gtk::Label versionCaption_;
    Gtk::Label versionNumber_;
    Gtk::EventBox siteLinkBox_;
    Gtk::Label siteLink_;
};

}  // namespace tp
