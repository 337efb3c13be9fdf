// A download's progress and outcome show in the status strip of the pane
// whose browser started it.
#include "GuiFixture.h"
#include "app/MainWindow.h"

namespace tp::test {

class DownloadStatus : public GuiTest {
  protected:
    void SetUp() override {
        writeSettings("[Form1]\nMostrarVentanaAyuda=0\nWindowState=0\nWidth=1000\nHeight=700\n");
        startProgram();
    }
};

TEST_F(DownloadStatus, TheStartingPaneShowsProgressThenWhereItWentOrWhyItFailed) {
    using State = DownloadReport::State;
    const struct {
        DownloadReport report;
        std::string shown;
    } cases[] = {
        {{State::Running, "a.zip", "", 0, 0, ""}, "Downloading a.zip: 0 KB"},
        {{State::Running, "a.zip", "", 1536, 0, ""}, "Downloading a.zip: 2 KB"},
        {{State::Running, "a.zip", "", 5u << 20, 20u << 20, ""},
         "Downloading a.zip: 25% (5.0 MB of 20.0 MB)"},
        // A server that sends more than it announced shows no percentage.
        {{State::Running, "a.zip", "", 3000, 1000, ""}, "Downloading a.zip: 3 KB"},
        {{State::Finished, "a.zip", "/home/u/Downloads/a (1).zip", 10, 10, ""},
         "Download complete: /home/u/Downloads/a (1).zip"},
        {{State::Failed, "b.iso", "", 10, 99, "cancelled"}, "Download of b.iso failed: cancelled"},
    };
    for (const auto& c : cases) {
        browser(3).DownloadProgress.emit(c.report);
        EXPECT_EQ(form().pane(3).statusLabel().get_text(), c.shown);
        for (int n : {1, 2, 4}) EXPECT_NE(form().pane(n).statusLabel().get_text(), c.shown) << n;
    }
}

}  // namespace tp::test
