#include "browser/EngineDownloads.h"

#include <unistd.h>

#include <string>

#include "browser/BrowserControl.h"
#include "platform/DownloadFiles.h"
#include "platform/UserFolders.h"

namespace tp {

namespace {

constexpr const char* kBrowserKey = "tetrapane-browser";
constexpr const char* kJobKey = "tetrapane-download";
// Progress reaches the status strip at most this often.
constexpr gint64 kReportIntervalUs = 200 * 1000;

struct DownloadJob {
    std::string folder;
    std::string partial;
    DownloadReport report;
    gint64 lastReport = 0;
    bool over = false;
};

DownloadJob* jobOf(WebKitDownload* download) {
    return static_cast<DownloadJob*>(g_object_get_data(G_OBJECT(download), kJobKey));
}

void tell(WebKitDownload* download, const DownloadReport& report) {
    WebKitWebView* view = webkit_download_get_web_view(download);
    if (!view) return;
    if (auto* browser =
            static_cast<BrowserControl*>(g_object_get_data(G_OBJECT(view), kBrowserKey)))
        browser->DownloadProgress.emit(report);
}

void fail(WebKitDownload* download, DownloadJob& job, const std::string& error) {
    if (job.over) return;
    job.over = true;
    if (!job.partial.empty()) ::unlink(job.partial.c_str());
    job.report.state = DownloadReport::State::Failed;
    job.report.error = error;
    tell(download, job.report);
}

gboolean decideDestination(WebKitDownload* download, gchar* suggested, gpointer) {
    DownloadJob* job = jobOf(download);
    if (!job) return FALSE;
    job->folder = downloadFolder();
    job->report.name = safeDownloadName(suggested ? suggested : "");
    auto partial = createPartialFile(job->folder, job->report.name);
    if (!partial) {
        fail(download, *job, "Cannot write to " + job->folder);
        webkit_download_cancel(download);
        return TRUE;
    }
    job->partial = *partial;
    gchar* uri = g_filename_to_uri(partial->c_str(), nullptr, nullptr);
    // The partial file is ours and empty; the engine writes into it.
    webkit_download_set_allow_overwrite(download, TRUE);
    webkit_download_set_destination(download, uri);
    g_free(uri);
    tell(download, job->report);
    return TRUE;
}

// The engine calls this for every piece it writes (a few kilobytes each, so
// thousands of times a second): do nothing more than look at the clock until
// the next report is due.
void receivedData(WebKitDownload* download, guint64, gpointer) {
    DownloadJob* job = jobOf(download);
    if (!job || job->over) return;
    const gint64 now = g_get_monotonic_time();
    if (now - job->lastReport < kReportIntervalUs) return;
    job->lastReport = now;
    job->report.received = webkit_download_get_received_data_length(download);
    if (WebKitURIResponse* response = webkit_download_get_response(download))
        job->report.total = webkit_uri_response_get_content_length(response);
    tell(download, job->report);
}

void failed(WebKitDownload* download, GError* error, gpointer) {
    DownloadJob* job = jobOf(download);
    if (!job) return;
    const bool cancelled =
        g_error_matches(error, WEBKIT_DOWNLOAD_ERROR, WEBKIT_DOWNLOAD_ERROR_CANCELLED_BY_USER);
    fail(download, *job, cancelled ? "cancelled" : (error ? error->message : "unknown error"));
}

// Comes after `failed` too; only a download that did not fail is complete.
void finished(WebKitDownload* download, gpointer) {
    DownloadJob* job = jobOf(download);
    if (!job || job->over) return;
    if (job->partial.empty()) {
        fail(download, *job, "no destination");
        return;
    }
    // The server may have closed early without the engine noticing when it
    // never said how long the file is; with a length we can check.
    job->report.received = webkit_download_get_received_data_length(download);
    if (WebKitURIResponse* response = webkit_download_get_response(download))
        job->report.total = webkit_uri_response_get_content_length(response);
    if (job->report.total != 0 && job->report.received < job->report.total) {
        fail(download, *job, "the connection ended before the whole file arrived");
        return;
    }
    std::string error;
    auto placed = moveIntoPlace(job->partial, job->folder, job->report.name, error);
    if (!placed) {
        fail(download, *job, error);
        return;
    }
    job->over = true;
    job->report.state = DownloadReport::State::Finished;
    job->report.path = *placed;
    tell(download, job->report);
}

void downloadStarted(WebKitWebContext*, WebKitDownload* download, gpointer) {
    g_object_set_data_full(G_OBJECT(download), kJobKey, new DownloadJob,
                           [](gpointer job) { delete static_cast<DownloadJob*>(job); });
    g_signal_connect(download, "decide-destination", G_CALLBACK(decideDestination), nullptr);
    g_signal_connect(download, "received-data", G_CALLBACK(receivedData), nullptr);
    g_signal_connect(download, "failed", G_CALLBACK(failed), nullptr);
    g_signal_connect(download, "finished", G_CALLBACK(finished), nullptr);
}

}  // namespace

void handleDownloads(WebKitWebContext* context) {
    g_signal_connect(context, "download-started", G_CALLBACK(downloadStarted), nullptr);
}

void setBrowserOfView(WebKitWebView* view, BrowserControl* browser) {
    g_object_set_data(G_OBJECT(view), kBrowserKey, browser);
}

}  // namespace tp
