#include "app/SingleInstance.h"

#include <gio/gio.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>

#include "app/CommandLine.h"

namespace tp {

std::string instanceIdFor(const std::string& settingsFolder) {
    std::error_code ec;
    std::filesystem::path folder = std::filesystem::weakly_canonical(settingsFolder, ec);
    std::string key = ec ? settingsFolder : folder.lexically_normal().string();
    while (key.size() > 1 && key.back() == '/') key.pop_back();
    // FNV-1a: a bus name element may hold only letters, digits and _, and
    // the folder's own name may hold anything.
    std::uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : key) hash = (hash ^ c) * 1099511628211ull;
    char id[64];
    std::snprintf(id, sizeof id, "example.zeredezu.Tetrapane.f%016llx",
                  static_cast<unsigned long long>(hash));
    return id;
}

std::string commandLineAddress(const std::string& argument, const std::string& workingFolder) {
    if (argument.empty() || argument.front() == '/' || argument.find("://") != std::string::npos)
        return argument;
    std::filesystem::path local = std::filesystem::path(workingFolder) / argument;
    struct stat st {};
    if (::stat(local.c_str(), &st) != 0) return argument;
    return std::filesystem::absolute(local).lexically_normal().string();
}

namespace {

int onCommandLine(GApplication*, GApplicationCommandLine* commandLine, gpointer self) {
    auto* instance = static_cast<SingleInstance*>(self);
    int argc = 0;
    gchar** argv = g_application_command_line_get_arguments(commandLine, &argc);
    const gchar* cwd = g_application_command_line_get_cwd(commandLine);
    // The later start sends its addresses after "--" (see handOver).
    const CommandLine received = parseCommandLine(argc, argv);
    g_strfreev(argv);
    std::vector<std::string> addresses;
    for (const std::string& address : received.addresses)
        addresses.push_back(commandLineAddress(address, cwd ? cwd : "/"));
    // A launcher that shows start-up feedback passes its id in the
    // environment; the window we show for this start ends that feedback.
    const gchar* startupId = g_application_command_line_getenv(commandLine, "DESKTOP_STARTUP_ID");
    if (instance->onAddresses) instance->onAddresses(addresses, startupId ? startupId : "");
    return 0;
}

}  // namespace

SingleInstance::SingleInstance(const std::string& settingsFolder) {
    const std::string id = instanceIdFor(settingsFolder);
    app_ = g_application_new(id.c_str(), GApplicationFlags(G_APPLICATION_HANDLES_COMMAND_LINE |
                                                           G_APPLICATION_SEND_ENVIRONMENT));
    g_signal_connect(app_, "command-line", G_CALLBACK(onCommandLine), this);
    GError* error = nullptr;
    // With no session bus GIO registers us as a copy of our own, which is
    // what we want then; other failures mean the same.
    if (!g_application_register(app_, nullptr, &error)) {
        g_clear_error(&error);
        return;
    }
    remote_ = g_application_get_is_remote(app_);
}

SingleInstance::~SingleInstance() { g_object_unref(app_); }

int SingleInstance::handOver(const char* programName, const std::vector<std::string>& addresses) {
    // Options were answered before we got here; "--" keeps an address that
    // begins with '-' an address in the running copy.
    std::vector<char*> argv{const_cast<char*>(programName), const_cast<char*>("--")};
    for (const std::string& address : addresses) argv.push_back(const_cast<char*>(address.c_str()));
    argv.push_back(nullptr);
    return g_application_run(app_, static_cast<int>(argv.size()) - 1, argv.data());
}

}  // namespace tp
