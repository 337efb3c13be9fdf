#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace tp {

// What the program's command line asks for, read as GNU programs read
// theirs: options may stand anywhere among the addresses, a long option may
// be cut short while it stays unambiguous, short options may be grouped,
// and everything after "--" is an address even when it begins with '-'.
// The first --help or --version is answered; an unknown option is an error.
struct CommandLine {
    enum class Action { Run, Help, Version, Error };
    Action action = Action::Run;
    // Run: the addresses in the order given.
    std::vector<std::string> addresses;
    // Error: the complaint, for standard error.
    std::string message;
};

// `arguments` without the program's name.
CommandLine parseCommandLine(const std::vector<std::string>& arguments);
CommandLine parseCommandLine(int argc, const char* const* argv);

// The answer to --help, --version or a bad option: the text goes to `out`
// (help, version) or `err` (error); returns the exit status: 0, 2 for a bad
// option, 1 when the answer could not be written.
int answerCommandLine(const CommandLine& command, std::ostream& out, std::ostream& err);

std::string usageText();
std::string versionText();

}  // namespace tp
