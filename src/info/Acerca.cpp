#include "info/Acerca.h"

#include "platform/Artwork.h"

namespace tp {

Tacercade::Tacercade(const std::string& version, const std::string& siteText,
                     std::function<void()> openMakerSite)
    : openMakerSite_(std::move(openMakerSite)) {
    installInfoStyle();
    set_name("acercade");
    set_title("Acerca de...");
    set_resizable(false);
    set_type_hint(Gdk::WINDOW_TYPE_HINT_DIALOG);
    set_position(Gtk::WIN_POS_CENTER);

    // Labels put into a layout after the picture are drawn over it, with no
    // background of their own.
    layout_.set_size_request(kPictureWidth, kPictureHeight);
    image1_.set_name("Image1");
    image1_.set(artwork("about"));
    layout_.put(image1_, 0, 0);

    label3_.set_name("Label3");
    label3_.set_text("version");
    layout_.put(label3_, 164, 96);
    label2_.set_name("Label2");
    label2_.set_text(version);
    layout_.put(label2_, 168, 120);

    label1_.set_name("Label1");
    label1_.set_text(siteText);
    auto underline = Pango::AttrList();
    auto attr = Pango::Attribute::create_attr_underline(Pango::UNDERLINE_SINGLE);
    underline.insert(attr);
    label1_.set_attributes(underline);
    link_.set_name("Label1Link");
    link_.set_visible_window(false);
    link_.add(label1_);
    link_.add_events(Gdk::BUTTON_RELEASE_MASK);
    link_.signal_button_release_event().connect([this](GdkEventButton* e) {
        if (e->button == 1) Label1Click();
        return true;
    });
    setPointer(link_, Gdk::HAND2);
    layout_.put(link_, 147, 188);

    add(layout_);
    layout_.show_all();
    ApplyEnglishTexts();
}

void Tacercade::ApplyEnglishTexts() {
    // The labels over the picture read the same in both languages.
    set_title("About...");
}

void Tacercade::Label1Click() {
    if (openMakerSite_) openMakerSite_();
}

bool Tacercade::on_delete_event(GdkEventAny*) {
    // Made once at start and shown again from the menu: the close box hides.
    hide();
    return true;
}

}  // namespace tp
