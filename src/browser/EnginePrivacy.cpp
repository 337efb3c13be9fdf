/*
 * Sends privacy choices to the website data manager of the single context that engineContext()
 * returns, and empties that manager's stored data asynchronously. Neither function keeps any state
 * of its own.
 */
#include "browser/EnginePrivacy.h"

#include <webkit2/webkit2.h>

#include <memory>

namespace tp {

// WebKitBrowser.cpp: the context every browser of the program uses.
WebKitWebContext* engineContext();

void applyPrivacy(const PrivacySettings& settings) {
    WebKitWebsiteDataManager* manager =
        webkit_web_context_get_website_data_manager(engineContext());
    WebKitCookieManager* cookies = webkit_website_data_manager_get_cookie_manager(manager);
    // Any cookie value other than AcceptAll or Never, NoThirdParty included, maps to refusing only
    // third-party cookies.
    webkit_cookie_manager_set_accept_policy(
        cookies, settings.cookies == CookiePolicy::AcceptAll ? WEBKIT_COOKIE_POLICY_ACCEPT_ALWAYS
                 : settings.cookies == CookiePolicy::Never
                     ? WEBKIT_COOKIE_POLICY_ACCEPT_NEVER
                     : WEBKIT_COOKIE_POLICY_ACCEPT_NO_THIRD_PARTY);
    webkit_website_data_manager_set_tls_errors_policy(
        manager, settings.refuseInvalidCertificates ? WEBKIT_TLS_ERRORS_POLICY_FAIL
                                                    : WEBKIT_TLS_ERRORS_POLICY_IGNORE);
}

void clearBrowsingData(std::function<void()> done) {
    WebKitWebsiteDataManager* manager =
        webkit_web_context_get_website_data_manager(engineContext());
    const auto types = static_cast<WebKitWebsiteDataTypes>(
        WEBKIT_WEBSITE_DATA_COOKIES | WEBKIT_WEBSITE_DATA_DISK_CACHE |
        WEBKIT_WEBSITE_DATA_MEMORY_CACHE | WEBKIT_WEBSITE_DATA_OFFLINE_APPLICATION_CACHE |
        WEBKIT_WEBSITE_DATA_SESSION_STORAGE | WEBKIT_WEBSITE_DATA_LOCAL_STORAGE |
        WEBKIT_WEBSITE_DATA_INDEXEDDB_DATABASES | WEBKIT_WEBSITE_DATA_SERVICE_WORKER_REGISTRATIONS);
    // The C callback can carry only a gpointer, so `done` is moved to the heap here. The
    // capture-less lambda below takes it back into a unique_ptr, which frees it after its single
    // run.
    auto* pending = new std::function<void()>(std::move(done));
    webkit_website_data_manager_clear(
        manager, types, 0, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            std::unique_ptr<std::function<void()>> callback(
                static_cast<std::function<void()>*>(data));
            // The error argument is nullptr, so a failed clear is discarded and `done` still runs.
            webkit_website_data_manager_clear_finish(WEBKIT_WEBSITE_DATA_MANAGER(source), result,
                                                     nullptr);
            // An empty std::function passed as `done` is skipped here instead of being called.
            if (*callback) (*callback)();
        },
        pending);
}

}  // namespace tp
