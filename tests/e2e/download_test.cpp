// Downloads and cookies with the real program and engine.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "InstalledProgram.h"
#include "TestHttpServer.h"

namespace fs = std::filesystem;

namespace tp::test {

namespace {

// Reads the whole file as bytes. A file that cannot be opened yields an empty string, so the
// cookie wait below can also probe a "-wal" journal that may not exist.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Returns bare file names, sorted. A folder that does not exist yet gives an empty set, so polling
// may begin before the program has created the download folder.
std::set<std::string> namesIn(const fs::path& folder) {
    std::set<std::string> names;
    if (fs::exists(folder))
        for (const auto& e : fs::directory_iterator(folder))
            names.insert(e.path().filename().string());
    return names;
}

// The program with a home and desktop folders of its own in a temporary
// folder; its download folder is set in the user-dirs settings.
class OwnHome : public ::testing::Test {
  protected:
    // Every folder the program and engine use lies under one unique temporary root. mkdtemp fills
    // in the XXXXXX in place, which is why a writable string is passed. The user-dirs line names
    // "$HOME/Fetched files", a name with a space, so `downloads` must be built from the same home
    // that HOME points to. XDG_DATA_HOME is what places the cookie store under root/data.
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "tp-home-XXXXXX").string();
        root = ::mkdtemp(tmpl.data());
        fs::create_directories(root / "home");
        fs::create_directories(root / "config");
        std::ofstream(root / "config" / "user-dirs.dirs")
            << "XDG_DOWNLOAD_DIR=\"$HOME/Fetched files\"\n";
        downloads = root / "home" / "Fetched files";
        program.setEnv("HOME", (root / "home").string());
        program.setEnv("XDG_CONFIG_HOME", (root / "config").string());
        program.setEnv("XDG_DATA_HOME", (root / "data").string());
        program.setEnv("XDG_CACHE_HOME", (root / "cache").string());
    }
    // The program is killed before its folder is removed, so nothing is still writing into a
    // folder that is being deleted.
    void TearDown() override {
        program.stop(SIGKILL);
        removeScratchFolder(root);
    }

    // Page n goes into key URLinicio(n+1), so pane 1 gets pages[0], and so on. For example, {"/a",
    // "/b"} writes URLinicio1=<url of /a> and URLinicio2=<url of /b>. Each call rewrites the
    // settings before starting, which lets the cookie test start the program a second time on
    // another page.
    void startOn(const std::vector<std::string>& pages) {
        std::string settings =
            "[Form1]\nMostrarVentanaAyuda=0\nWindowState=0\nWidth=1000\nHeight=700\n";
        for (std::size_t n = 0; n < pages.size(); ++n)
            settings += "URLinicio" + std::to_string(n + 1) + "=" + server.url(pages[n]) + "\n";
        program.writeSettings(settings);
        program.start();
    }

    fs::path root, downloads;
    TestHttpServer server;
    InstalledProgram program;
};

// The body is the four-byte "PK\x03\x04" lead followed by `size` copies of `fill`. For example,
// zipBody('a', 300000) is 300004 bytes. Distinct fill characters let a saved file be matched to
// the page it came from.
std::string zipBody(char fill, std::size_t size) { return "PK\x03\x04" + std::string(size, fill); }

}  // namespace

TEST_F(OwnHome, DownloadsLandInTheDownloadFolderUnderFreeNamesAndCutOnesLeaveNothing) {
    const std::string first = zipBody('a', 300000), second = zipBody('b', 200000);
    server.add("/files/archive.zip", {first, "application/zip"});
    server.add("/other/archive.zip", {second, "application/zip", 400});
    // The body is 500004 bytes, but cutAfter ends the connection after 100000 of them, so this
    // download can never complete.
    TestHttpServer::Page cut{zipBody('c', 500000), "application/zip"};
    cut.cutAfter = 100000;
    server.add("/broken.zip", cut);
    server.add("/blank", {colourPage("blank", "#ffffff")});
    startOn({"/files/archive.zip", "/broken.zip", "/other/archive.zip", "/blank"});

    // "archive (1).zip" can only exist once both same-named downloads have taken a name, so this
    // waits for the pair rather than for one of them.
    const bool arrived =
        waitFor([&] { return namesIn(downloads).count("archive (1).zip") == 1; }, 30000);
    // The lambda is called on the spot, so a failure message lists every name that was found.
    ASSERT_TRUE(arrived) << "found: " << [&] {
        std::string s;
        for (const auto& n : namesIn(downloads)) s += "[" + n + "] ";
        return s;
    }();
    // Whichever finished first took the plain name; neither was replaced.
    const std::set<std::string> contents{readFile(downloads / "archive.zip"),
                                         readFile(downloads / "archive (1).zip")};
    EXPECT_EQ(contents, (std::set<std::string>{first, second}));
    // The cut download was asked for and its connection cut; once it has
    // ended it leaves no file of any name.
    ASSERT_TRUE(waitFor([&] { return server.count("/broken.zip") == 1; }, 10000))
        << "the cut download never started, so nothing here would test it";
    // Waiting until exactly two names remain gives any partial file of the cut download time to
    // disappear before the exact names are checked.
    ASSERT_TRUE(waitFor([&] { return namesIn(downloads).size() == 2; }, 10000));
    EXPECT_EQ(namesIn(downloads), (std::set<std::string>{"archive.zip", "archive (1).zip"}));
    EXPECT_FALSE(fs::exists(root / "home" / "archive.zip")) << "nothing goes to the home folder";
}

TEST_F(OwnHome, CookiesWithALifetimeSurviveARestart) {
    // One cookie has a lifetime and one has none. Only the first should outlive the process.
    server.add("/set", {colourPage("set", "#ffffff"), "text/html", 0,
                        "Set-Cookie: kept=yes; Max-Age=86400; Path=/\r\n"
                        "Set-Cookie: session=gone; Path=/\r\n"});
    server.add("/check", {colourPage("check", "#ffffff")});
    startOn({"/set"});
    ASSERT_TRUE(waitFor([&] { return server.count("/set") == 1; }, 30000));
    // The engine has stored the lasting cookie in its file (or the file's
    // journal) before the program is closed the normal way.
    const fs::path jar = root / "data" / "tetrapane" / "cookies.sqlite";
    ASSERT_TRUE(waitFor(
        [&] {
            return readFile(jar).find("kept") != std::string::npos ||
                   readFile(jar.string() + "-wal").find("kept") != std::string::npos;
        },
        30000))
        << "the cookie never reached " << jar;
    // SIGTERM lets the program close normally, and its result must be 0.
    ASSERT_EQ(program.stop(SIGTERM), 0);

    // The second start keeps the same root and environment, so it sees the same cookie store.
    startOn({"/check"});
    ASSERT_TRUE(waitFor([&] { return server.count("/check") == 1; }, 30000));
    // This is the raw text of the request for /check. The lasting cookie must be sent with it, and
    // the session cookie must not.
    const std::string request = server.lastRequest("/check");
    EXPECT_NE(request.find("kept=yes"), std::string::npos) << request;
    EXPECT_EQ(request.find("session=gone"), std::string::npos) << request;
}

}  // namespace tp::test
