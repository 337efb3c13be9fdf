#include "info/AboutBox.h"

#include "platform/Artwork.h"
#include "platform/WindowKeys.h"

namespace tp {

AboutBox::AboutBox(const std::string& version, const std::string& siteText,
                   std::function<void()> openMakerSite)
    : openMakerSite_(std::move(openMakerSite)) {
    installInfoStyle();
    set_name("acercade");
    closeOnEscape(*this);
    set_title("Acerca de...");
    set_resizable(false);
    set_type_hint(Gdk::WINDOW_TYPE_HINT_DIALOG);
    set_position(Gtk::WIN_POS_CENTER);

    // Labels put into a layout after the picture are drawn over it, with no
    // background of their own.
    layout_.set_size_request(kPictureWidth, kPictureHeight);
    picture_.set_name("Image1");
    picture_.set(artwork("about"));
    layout_.put(picture_, 0, 0);

    versionCaption_.set_name("Label3");
    versionCaption_.set_text("version");
    layout_.put(versionCaption_, 164, 96);
    versionNumber_.set_name("Label2");
    versionNumber_.set_text(version);
    layout_.put(versionNumber_, 168, 120);

    siteLink_.set_name("Label1");
    siteLink_.set_text(siteText);
    auto underline = Pango::AttrList();
    auto attr = Pango::Attribute::create_attr_underline(Pango::UNDERLINE_SINGLE);
    underline.insert(attr);
    siteLink_.set_attributes(underline);
    siteLinkBox_.set_name("Label1Link");
    siteLinkBox_.set_visible_window(false);
    siteLinkBox_.add(siteLink_);
    siteLinkBox_.add_events(Gdk::BUTTON_RELEASE_MASK);
    siteLinkBox_.signal_button_release_event().connect([this](GdkEventButton* e) {
        if (e->button == 1) onSiteLinkClicked();
        return true;
    });
    setPointer(siteLinkBox_, Gdk::HAND2);
    layout_.put(siteLinkBox_, 147, 188);

    add(layout_);
    layout_.show_all();
    ApplyEnglishTexts();
}

void AboutBox::ApplyEnglishTexts() {
    // The labels over the picture read the same in both languages.
    set_title("About...");
}

void AboutBox::onSiteLinkClicked() {
    if (openMakerSite_) openMakerSite_();
}

bool AboutBox::on_delete_event(GdkEventAny*) {
    // Made once at start and shown again from the menu: the close box hides.
    hide();
    return true;
}

}  // namespace tp
