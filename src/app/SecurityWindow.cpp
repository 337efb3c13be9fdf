/*
 * Reads and writes the cookie policy and the certificate flag in the settings file's Security
 * section, and builds the window that edits them. load() fills the controls while loading_ is set
 * so changed() ignores their signals, then applies the stored settings. Each later change by the
 * user updates settings_, applies it and rewrites the section. Clearing browsing data asks first
 * and shows a note once the clear callback reports that it is done.
 */
#include "app/SecurityWindow.h"

#include <atk/atk.h>

#include "platform/Dialogs.h"
#include "platform/ProfileFile.h"

namespace tp {

namespace {

// Gives the widget a name for assistive technology, but only when the widget has an accessible
// object.
void accessibleName(Gtk::Widget& widget, const char* name) {
    if (AtkObject* a = gtk_widget_get_accessible(widget.gobj())) atk_object_set_name(a, name);
}

}  // namespace

PrivacySettings readPrivacy(const ProfileFile& file) {
    PrivacySettings s;
    const int cookies = file.readInteger(kSecuritySection, "Cookies", int(s.cookies));
    // An unknown value keeps the safe default.
    if (cookies >= 0 && cookies <= 2) s.cookies = static_cast<CookiePolicy>(cookies);
    s.refuseInvalidCertificates =
        file.readBool(kSecuritySection, "RefuseInvalidCertificates", s.refuseInvalidCertificates);
    return s;
}

void writePrivacy(ProfileFile& file, const PrivacySettings& s) {
    // Both keys are written inside one Batch and reach the file together at commit().
    ProfileFile::Batch batch(file);
    file.writeInteger(kSecuritySection, "Cookies", int(s.cookies));
    file.writeBool(kSecuritySection, "RefuseInvalidCertificates", s.refuseInvalidCertificates);
    batch.commit();
}

SecurityWindow::SecurityWindow(std::string settingsFile) : settingsFile_(std::move(settingsFile)) {
    set_name("Seguridad");
    set_title("Security");
    set_resizable(false);
    set_position(Gtk::WIN_POS_CENTER_ON_PARENT);
    box_.set_border_width(12);
    cookies_.set_name("CookiePolicy");
    cookies_.append("Accept all cookies");
    cookies_.append("Accept no third-party cookies");
    cookies_.append("Accept no cookies");
    accessibleName(cookies_, "Cookies");
    cookiesLabel_.set_mnemonic_widget(cookies_);
    cookiesLabel_.set_xalign(0);
    refuseInvalid_.set_name("RefuseInvalidCertificates");
    clearButton_.set_name("ClearBrowsingData");
    closeButton_.set_name("CloseSecurity");
    done_.set_name("ClearedNote");
    done_.set_xalign(0);
    box_.pack_start(cookiesLabel_, false, false);
    box_.pack_start(cookies_, false, false);
    box_.pack_start(refuseInvalid_, false, false);
    box_.pack_start(clearButton_, false, false);
    box_.pack_start(done_, false, false);
    box_.pack_end(closeButton_, false, false);
    add(box_);
    box_.show_all();
    // show_all also showed the note; it stays hidden until a clear finishes.
    done_.hide();
    cookies_.signal_changed().connect([this] { changed(); });
    refuseInvalid_.signal_toggled().connect([this] { changed(); });
    clearButton_.signal_clicked().connect([this] { clearBrowsingDataAfterQuestion(); });
    closeButton_.signal_clicked().connect([this] { hide(); });
}

void SecurityWindow::load() {
    settings_ = readPrivacy(ProfileFile(settingsFile_));
    // Without loading_, the two set_active calls would fire changed() and write back what was just
    // read.
    loading_ = true;
    // The combo rows were appended in CookiePolicy order, so the enum value is the row index.
    cookies_.set_active(int(settings_.cookies));
    refuseInvalid_.set_active(settings_.refuseInvalidCertificates);
    loading_ = false;
    // Applies even when the stored values equal the defaults, because this is the start-up step.
    if (apply) apply(settings_);
}

void SecurityWindow::changed() {
    if (loading_) return;
    const int row = cookies_.get_active_row_number();
    // Row -1 (nothing selected) keeps the previous policy.
    if (row >= 0 && row <= 2) settings_.cookies = static_cast<CookiePolicy>(row);
    settings_.refuseInvalidCertificates = refuseInvalid_.get_active();
    if (apply) apply(settings_);
    // apply ran before the write, so a write error does not undo the change in the engine.
    try {
        ProfileFile file(settingsFile_);
        writePrivacy(file, settings_);
    } catch (const ProfileNotReadError&) {
        // The file was not read whole; the user heard of it at the start. The setting holds
        // for this run.
    } catch (const ProfileWriteError& e) {
        showErrorBox(e.what());
    }
}

void SecurityWindow::clearBrowsingDataAfterQuestion() {
    if (dialogs().messageBox("Remove all cookies, the cache and the data that web sites stored?",
                             "Confirmation", Buttons::YesNo, Icon::Warning) != Answer::Yes)
        return;
    // Hides the note left from an earlier clear; it reappears only when this clear's callback
    // runs.
    done_.hide();
    if (clear)
        clear([this] {
            done_.set_text("Browsing data cleared.");
            done_.show();
        });
}

}  // namespace tp
