/*
 * Checks parseCommandLine and answerCommandLine against tables. The first table gives arguments
 * and the action, addresses and message expected; the second gives the exit status and the exact
 * text on each stream. As the rows require, long options may be shortened to a prefix, short
 * options may be grouped, the first option met decides the action, and "--" makes every later
 * argument an address. Each expected error message is followed by kTry.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "app/CommandLine.h"

using namespace tp;
using Action = CommandLine::Action;

namespace {

// Appended to every non-empty expected message in both tables, so each row holds only the first
// line of its message.
const char* const kTry = "\nTry 'tetrapane --help' for more information.\n";

}  // namespace

TEST(CommandLine, OptionsAddressesAndMistakes) {
    // Rows to compare: "--v" is a shortened "--version" but "-v" is unknown; "-hx" asks for help
    // before x is looked at, while "-xh" fails on the x it meets first; an empty argument is kept
    // as an address.
    const struct {
        std::vector<std::string> arguments;
        Action action;
        std::vector<std::string> addresses;
        std::string message;
    } cases[] = {
        {{}, Action::Run, {}, ""},
        {{"example.com", "/tmp/a page.html"}, Action::Run, {"example.com", "/tmp/a page.html"}, ""},
        {{"-"}, Action::Run, {"-"}, ""},
        {{""}, Action::Run, {""}, ""},
        // "--" ends the options: what follows is an address however it looks.
        {{"a", "--", "--help", "-x", "--"}, Action::Run, {"a", "--help", "-x", "--"}, ""},
        {{"--help"}, Action::Help, {}, ""},
        {{"-h"}, Action::Help, {}, ""},
        {{"--he"}, Action::Help, {}, ""},
        {{"-hx"}, Action::Help, {}, ""},
        {{"--version"}, Action::Version, {}, ""},
        {{"--v"}, Action::Version, {}, ""},
        // Options stand anywhere among the addresses; the first one decides.
        {{"example.com", "--version", "--help"}, Action::Version, {}, ""},
        {{"--help", "--bogus"}, Action::Help, {}, ""},
        {{"--bogus", "--help"}, Action::Error, {}, "tetrapane: unrecognized option '--bogus'"},
        {{"example.com", "-x"}, Action::Error, {}, "tetrapane: invalid option -- 'x'"},
        {{"-xh"}, Action::Error, {}, "tetrapane: invalid option -- 'x'"},
        {{"-v"}, Action::Error, {}, "tetrapane: invalid option -- 'v'"},
        {{"--help=all"}, Action::Error, {}, "tetrapane: option '--help' doesn't allow an argument"},
        {{"--ver=1"}, Action::Error, {}, "tetrapane: option '--version' doesn't allow an argument"},
        {{"--=x"}, Action::Error, {}, "tetrapane: unrecognized option '--=x'"},
        {{"--helpme"}, Action::Error, {}, "tetrapane: unrecognized option '--helpme'"},
        {{"---help"}, Action::Error, {}, "tetrapane: unrecognized option '---help'"},
        {{"--display=:1"}, Action::Error, {}, "tetrapane: unrecognized option '--display=:1'"},
    };
    for (const auto& c : cases) {
        std::string shown;
        // Brackets make each argument visible in a failure message, empty ones included: {"a", ""}
        // shows as "[a][]".
        for (const std::string& a : c.arguments) shown += "[" + a + "]";
        const CommandLine got = parseCommandLine(c.arguments);
        EXPECT_EQ(got.action, c.action) << shown;
        EXPECT_EQ(got.addresses, c.addresses) << shown;
        // A row with no message expects an empty one, not kTry alone.
        EXPECT_EQ(got.message, c.message.empty() ? "" : c.message + kTry) << shown;
    }
}

TEST(CommandLine, TheProgramsNameIsNotAnAddress) {
    // The overload taking a count skips argv[0], the program's path; the trailing nullptr follows
    // the C convention for argv.
    const char* argv[] = {"/usr/bin/tetrapane", "example.com", nullptr};
    EXPECT_EQ(parseCommandLine(2, argv).addresses, std::vector<std::string>{"example.com"});
}

// What reaches each stream, and the exit status.
TEST(CommandLine, AnswersGoToTheirStreamsWithTheirStatus) {
    // outputBroken sets badbit on the output stream to stand for a failed write: "--version" then
    // returns 1 and reports the failure on err instead.
    const struct {
        std::vector<std::string> arguments;
        int status;
        bool outputBroken;
        std::string out, err;
    } cases[] = {
        {{"--version"}, 0, false, "tetrapane 6.0\n", ""},
        {{"--help"}, 0, false, usageText(), ""},
        {{"--nope"}, 2, false, "", std::string("tetrapane: unrecognized option '--nope'") + kTry},
        {{"--version"}, 1, true, "", "tetrapane: write error\n"},
        {{"page.html"}, 0, false, "", ""},
    };
    for (const auto& c : cases) {
        std::ostringstream out, err;
        if (c.outputBroken) out.setstate(std::ios::badbit);
        // The first argument labels a failure; each row has at least one.
        EXPECT_EQ(answerCommandLine(parseCommandLine(c.arguments), out, err), c.status)
            << c.arguments[0];
        EXPECT_EQ(out.str(), c.out) << c.arguments[0];
        EXPECT_EQ(err.str(), c.err) << c.arguments[0];
    }
    // rfind with position 0 can only match at the start, so this checks that the usage text begins
    // with this line.
    EXPECT_EQ(usageText().rfind("Usage: tetrapane [OPTION]... [ADDRESS]...\n", 0), 0u);
}
