// "Security...": the privacy settings window, its settings section and what it tells the engine
// (a recording double here; the real engine is told through browser/EnginePrivacy).
#include "GuiFixture.h"
#include "app/MainMenu.h"
#include "app/MainWindow.h"
#include "app/SecurityWindow.h"
#include "platform/ProfileFile.h"
#include "platform/WidgetLookup.h"

namespace tp::test {

// Each case reads a settings text with readPrivacy and checks both values it gives. An empty file,
// a Cookies key outside the [Security] section, or a Cookies value that is out of range or not a
// number all give NoThirdParty with certificate refusal on. For example, "Cookies=7" and
// "Cookies=abc" both fall back, while 0 gives AcceptAll and 2 gives Never.
TEST(PrivacySettingsFile, ReadsWithSafeFallbacks) {
    struct Case {
        std::string text;
        CookiePolicy cookies;
        bool refuse;
    } cases[] = {
        {"", CookiePolicy::NoThirdParty, true},
        {"[Security]\nCookies=0\n", CookiePolicy::AcceptAll, true},
        {"[Security]\nCookies=2\nRefuseInvalidCertificates=0\n", CookiePolicy::Never, false},
        {"[Security]\nCookies=7\n", CookiePolicy::NoThirdParty, true},
        {"[Security]\nCookies=-1\n", CookiePolicy::NoThirdParty, true},
        {"[Security]\nCookies=abc\n", CookiePolicy::NoThirdParty, true},
        {"[Form1]\nCookies=0\n", CookiePolicy::NoThirdParty, true},
    };
    for (const Case& c : cases) {
        const PrivacySettings s = readPrivacy(ProfileFile::fromText("x.ini", c.text));
        // The case's text is streamed into the message so a failure names the input that caused
        // it.
        EXPECT_EQ(s.cookies, c.cookies) << c.text;
        EXPECT_EQ(s.refuseInvalidCertificates, c.refuse) << c.text;
    }
}

// SetUp turns the help flag off so no modal help window comes up, starts the program, and then
// swaps the window's apply and clear callbacks for recorders.
class SecurityTest : public GuiTest {
  protected:
    void SetUp() override {
        writeSettings("[Form1]\nMostrarVentanaAyuda=0\nWindowState=0\nWidth=1000\nHeight=700\n");
        startProgram();
        // watch reaches the window through form(), so it can only run after startProgram.
        watch();
    }
    void watch() {
        security().apply = [this](const PrivacySettings& s) { applied.push_back(s); };
        // done is called at once, as if the clearing had finished straight away, so the follow-up
        // note can appear inside the test.
        security().clear = [this](std::function<void()> done) {
            ++cleared;
            done();
        };
    }
    SecurityWindow& security() { return form().mainMenu().security(); }
    std::vector<PrivacySettings> applied;
    int cleared = 0;
};

TEST_F(SecurityTest, TheMenuShowsItNotModal) {
    auto* item = dynamic_cast<Gtk::MenuItem*>(findWidget(form().mainMenu().menu(), "Seguridad1"));
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->get_sensitive());
    item->activate();
    EXPECT_TRUE(pumpUntil([this] { return security().get_visible(); }));
    EXPECT_FALSE(security().get_modal());
    EXPECT_TRUE(dialogs_.modalWindows.empty());
    EXPECT_EQ(security().cookieChoice().get_active_row_number(), 1) << "no third-party cookies";
    EXPECT_TRUE(security().certificateCheck().get_active());
}

TEST_F(SecurityTest, AChangeIsAppliedAtOnceStoredAndAppliedAgainAtTheNextStart) {
    security().cookieChoice().set_active(2);
    security().certificateCheck().set_active(false);
    // Two control changes give two apply calls, so every change is applied as it happens rather
    // than when the window closes.
    ASSERT_EQ(applied.size(), 2u);
    EXPECT_EQ(applied.back().cookies, CookiePolicy::Never);
    EXPECT_FALSE(applied.back().refuseInvalidCertificates);
    const std::string stored = readSettings();
    EXPECT_NE(stored.find("[Security]"), std::string::npos) << stored;
    EXPECT_NE(stored.find("Cookies=2"), std::string::npos) << stored;
    // The [Security] section is added to the file, and the [Form1] section written in SetUp
    // survives.
    EXPECT_NE(stored.find("[Form1]"), std::string::npos) << "the rest of the file stays";

    closeMainWindow();
    app_.reset();
    // The restart reads the file again. No recorder is installed this time, so only the loaded
    // settings and the controls are checked.
    startProgram();
    EXPECT_EQ(security().settings().cookies, CookiePolicy::Never);
    EXPECT_FALSE(security().settings().refuseInvalidCertificates);
    EXPECT_EQ(security().cookieChoice().get_active_row_number(), 2);
    EXPECT_FALSE(security().certificateCheck().get_active());
}

TEST_F(SecurityTest, ClearingAsksFirst) {
    // answers is the reply the fake message box will give. With No, the clear callback is never
    // reached.
    dialogs_.answers = {Answer::No};
    security().clearButton().clicked();
    EXPECT_EQ(cleared, 0);
    ASSERT_EQ(dialogs_.boxes.size(), 1u);
    EXPECT_EQ(dialogs_.boxes[0].buttons, Buttons::YesNo);
    dialogs_.answers = {Answer::Yes};
    security().clearButton().clicked();
    EXPECT_EQ(cleared, 1);
    // ClearedNote becomes visible only after the clear callback has called done.
    EXPECT_TRUE(findWidget(security(), "ClearedNote")->get_visible());
}

}  // namespace tp::test
