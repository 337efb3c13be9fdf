// "Security...": the engine's privacy settings in a small window of our own (the desktop has no
// options panel to hand this to). Stored in the settings file's "Security" section, applied to
// every pane and window at once, and at start-up.
#pragma once

#include <gtkmm.h>

#include <functional>
#include <string>

#include "browser/EnginePrivacy.h"

namespace tp {

class ProfileFile;

inline constexpr const char* kSecuritySection = "Security";
PrivacySettings readPrivacy(const ProfileFile& file);
void writePrivacy(ProfileFile& file, const PrivacySettings& settings);

class SecurityWindow : public Gtk::Window {
  public:
    explicit SecurityWindow(std::string settingsFile);

    // What the window does to the engine; tests without the engine put their own in place.
    std::function<void(const PrivacySettings&)> apply = applyPrivacy;
    std::function<void(std::function<void()>)> clear = clearBrowsingData;

    // Reads the stored settings and applies them (the start-up step).
    void load();
    const PrivacySettings& settings() const { return settings_; }

    Gtk::ComboBoxText& cookieChoice() { return cookies_; }
    Gtk::CheckButton& certificateCheck() { return refuseInvalid_; }
    Gtk::Button& clearButton() { return clearButton_; }
    // Asks, then clears the cookies, cache and site storage.
    void clearBrowsingDataAfterQuestion();

  private:
    void changed();

    std::string settingsFile_;
    PrivacySettings settings_;
    bool loading_ = false;
    Gtk::Box box_{Gtk::ORIENTATION_VERTICAL, 8};
    Gtk::Label cookiesLabel_{"Cookies:"};
    Gtk::ComboBoxText cookies_;
    Gtk::CheckButton refuseInvalid_{"Refuse pages with invalid certificates"};
    Gtk::Button clearButton_{"Clear browsing data..."};
    Gtk::Label done_;
    Gtk::Button closeButton_{"Close"};
};

}  // namespace tp
