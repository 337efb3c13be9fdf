/*
 * Reads the command line the way GNU tools do, then answers help, version and errors.
 * parseCommandLine walks the arguments once. Plain words, a lone "-" and everything after the
 * first "--" are collected as addresses. Each option word goes to longOption or shortOptions, and
 * the first one that yields anything other than Run ends the parse. answerCommandLine then turns
 * Help, Version or Error into text on the right stream and an exit status.
 */
#include "app/CommandLine.h"

#include <ostream>

#include "app/Constants.h"

namespace tp {

namespace {

constexpr const char* kName = "tetrapane";

struct LongOption {
    const char* name;
    CommandLine::Action action;
};
// Long options are matched by prefix against these names, in this order.
constexpr LongOption kLongOptions[] = {
    {"help", CommandLine::Action::Help},
    {"version", CommandLine::Action::Version},
};

CommandLine answer(CommandLine::Action action) {
    CommandLine c;
    c.action = action;
    return c;
}

CommandLine complaint(const std::string& what) {
    CommandLine c;
    c.action = CommandLine::Action::Error;
    // For example, what "--x" yields is "tetrapane: unrecognized option '--x'" followed by the
    // line pointing to --help.
    c.message =
        std::string(kName) + ": " + what + "\nTry '" + kName + " --help' for more information.\n";
    return c;
}

// "--name" or "--name=value", `text` without the dashes.
CommandLine longOption(const std::string& text) {
    // Without an '=', equals is npos and substr takes the whole text as the name.
    const std::string::size_type equals = text.find('=');
    const std::string name = text.substr(0, equals);
    const LongOption* found = nullptr;
    std::string candidates;
    int matches = 0;
    for (const LongOption& option : kLongOptions) {
        const std::string full = option.name;
        // An exact name wins outright, even when a longer name begins with it.
        if (full == name) {
            found = &option;
            matches = 1;
            break;
        }
        // A prefix match: "ver" matches "version" only. Each match adds its full name to the list
        // of candidates.
        if (full.compare(0, name.size(), name) == 0) {
            found = &option;
            ++matches;
            candidates += " '--" + full + "'";
        }
    }
    // The empty check comes first. For "--=x" the name is empty and prefix-matches every option,
    // yet the result is "unrecognized" and not "ambiguous".
    if (matches == 0 || name.empty()) return complaint("unrecognized option '--" + text + "'");
    if (matches > 1)
        return complaint("option '--" + name + "' is ambiguous; possibilities:" + candidates);
    if (equals != std::string::npos)
        return complaint("option '--" + std::string(found->name) + "' doesn't allow an argument");
    return answer(found->action);
}

// "-abc": each letter an option; `letters` without the dash, never empty.
CommandLine shortOptions(const std::string& letters) {
    // Options are taken in order, so the first letter decides.
    if (letters.front() == 'h') return answer(CommandLine::Action::Help);
    // Any other first letter is refused, for example "-v" gives "invalid option -- 'v'". Letters
    // after an 'h' are never looked at.
    return complaint(std::string("invalid option -- '") + letters.front() + "'");
}

}  // namespace

CommandLine parseCommandLine(const std::vector<std::string>& arguments) {
    CommandLine result;
    bool optionsEnded = false;
    for (const std::string& argument : arguments) {
        // A lone "-" is no option (it names standard input elsewhere), so it
        // is kept as an address like any other word.
        if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
            result.addresses.push_back(argument);
            continue;
        }
        // Only the first "--" ends the options. Because optionsEnded is then set, a later "--" is
        // kept as an address.
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        CommandLine option =
            argument[1] == '-' ? longOption(argument.substr(2)) : shortOptions(argument.substr(1));
        // The first answer or error returns at once, and addresses collected so far are dropped:
        // "a --version b" yields Version.
        if (option.action != CommandLine::Action::Run) return option;
    }
    return result;
}

CommandLine parseCommandLine(int argc, const char* const* argv) {
    std::vector<std::string> arguments;
    // Starts at 1 to skip the program's name in argv[0].
    for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
    return parseCommandLine(arguments);
}

std::string usageText() {
    return std::string("Usage: ") + kName +
           " [OPTION]... [ADDRESS]...\n"
           "Show four web pages side by side in one window, and open each ADDRESS\n"
           "(a web address or a file) in a window of its own.\n"
           "\n"
           "  -h, --help     display this help and exit\n"
           "      --version  output version information and exit\n"
           "\n"
           "Put '--' before an ADDRESS that begins with '-'. While a copy of the\n"
           "program runs with the same settings, a new start hands its addresses\n"
           "to that copy and ends.\n";
}

std::string versionText() { return std::string(kName) + " " + kVersionLabel + "\n"; }

int answerCommandLine(const CommandLine& command, std::ostream& out, std::ostream& err) {
    switch (command.action) {
        case CommandLine::Action::Run:
            return 0;
        case CommandLine::Action::Error:
            err << command.message << std::flush;
            // Status 2 marks a bad option. Help and Version fall through to the shared writing
            // step below.
            return 2;
        case CommandLine::Action::Help:
        case CommandLine::Action::Version:
            break;
    }
    out << (command.action == CommandLine::Action::Help ? usageText() : versionText())
        << std::flush;
    // A full disk or a closed pipe must not pass for an answer given.
    if (!out) {
        // The failed stream leads to status 1, so the caller does not report success.
        err << kName << ": write error\n" << std::flush;
        return 1;
    }
    return 0;
}

}  // namespace tp
