// The installed program's command line, as a shell runs it: --help and
// --version answer without a display, and a mistake is refused before any
// window opens.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "InstalledProgram.h"

namespace fs = std::filesystem;

namespace tp::test {

namespace {

std::string readAll(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

const std::string kTry = "\nTry 'tetrapane --help' for more information.\n";

}  // namespace

TEST(CommandLine, HelpVersionAndMistakesAreAnsweredWithoutAWindow) {
    InstalledProgram program;
    const fs::path out = program.folder() / "out.txt", err = program.folder() / "err.txt";
    const struct {
        const char* arguments;  // as typed in a shell
        bool display;
        bool fullDisk;  // standard output cannot be written
        int status;
        std::string out, err;  // out: its first line
    } cases[] = {
        {"--help", false, false, 0, "Usage: tetrapane [OPTION]... [ADDRESS]...\n", ""},
        {"http://127.0.0.1:9/ -h", false, false, 0, "Usage: tetrapane [OPTION]... [ADDRESS]...\n",
         ""},
        {"--version", false, false, 0, "tetrapane 6.0\n", ""},
        {"--vers", false, false, 0, "tetrapane 6.0\n", ""},
        {"http://127.0.0.1:9/ --bogus", true, false, 2, "",
         "tetrapane: unrecognized option '--bogus'" + kTry},
        {"-x", false, false, 2, "", "tetrapane: invalid option -- 'x'" + kTry},
        {"--help=x", true, false, 2, "",
         "tetrapane: option '--help' doesn't allow an argument" + kTry},
        // A full disk is no answer given.
        {"--version", false, true, 1, "", "tetrapane: write error\n"},
    };
    for (const auto& c : cases) {
        const std::string command = std::string(c.display ? "" : "env -u DISPLAY ") + "'" +
                                    (program.folder() / "tetrapane").string() + "' " + c.arguments +
                                    " >'" + (c.fullDisk ? "/dev/full" : out.string()) + "' 2>'" +
                                    err.string() + "' </dev/null";
        fs::remove(out);
        const int raw = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(raw)) << c.arguments;
        EXPECT_EQ(WEXITSTATUS(raw), c.status) << c.arguments;
        const std::string shown = readAll(out);
        EXPECT_EQ(shown.substr(0, shown.find('\n') + 1), c.out) << c.arguments;
        EXPECT_EQ(readAll(err), c.err) << c.arguments;
        EXPECT_FALSE(fs::exists(program.settingsFile()))
            << c.arguments << ": the program ran instead of answering";
    }
}

}  // namespace tp::test
