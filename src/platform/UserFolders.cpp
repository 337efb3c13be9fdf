#include "platform/UserFolders.h"

#include <glib.h>

namespace tp {

std::string downloadFolder() {
    // The user-dirs settings are read afresh, so a change made while the
    // program runs (and the temporary folders of the tests) are followed.
    g_reload_user_special_dirs_cache();
    const std::string home = g_get_home_dir();
    const gchar* xdg = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
    std::string folder = xdg && home != xdg ? xdg : home + "/Downloads";
    g_mkdir_with_parents(folder.c_str(), 0755);
    return folder;
}

}  // namespace tp
