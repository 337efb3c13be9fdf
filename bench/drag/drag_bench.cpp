// Drag benchmark: with four real pages loaded, presses the star, feeds it
// motion events and measures, for each one, the time from dispatching the event
// to the end of the first frame painted after it, checking in that frame that
// the four panes and the star were drawn where the new layout put them.
// bench/drag/run builds it and runs it under Xvfb; it is not part of the tests.
//
//   drag_bench [--events N] [--gap-ms MS] [--no-flood] [--csv FILE]
#include <gtk/gtk.h>
#include <gtkmm.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numbers>
#include <numeric>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "app/Application.h"
#include "app/MainWindow.h"
#include "app/PaneArea.h"
#include "browser/WebKitBrowser.h"
#include "platform/Dialogs.h"
#include "platform/EventLoop.h"
#include "platform/Paths.h"

// Last: Xlib's macros (None, Status...) would break the headers above.
#include <gdk/gdkx.h>

namespace {

using tp::Rect;

constexpr double kTargetP95Ms = 8.0;
constexpr int kWindowWidth = 1200, kWindowHeight = 900;

gint64 now() { return g_get_monotonic_time(); }
// What clock_gettime fills in, taken from its declaration.
template <typename T>
T clockReading(int (*)(clockid_t, T*));
using ClockReading = decltype(clockReading(&clock_gettime));

// CPU time of the calling thread, in microseconds: the part of a latency that
// was our own work rather than waiting for a share of a busy machine. This
// clock brings the running thread's time up to date when read; getrusage's
// per-thread figures can lag by a scheduler tick.
gint64 cpuNow() {
    ClockReading t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return gint64(t.tv_sec) * 1'000'000 + t.tv_nsec / 1000;
}
double ms(gint64 us) { return double(us) / 1000.0; }

// Time the calling thread has spent runnable but waiting for a core, in
// microseconds (the kernel's schedstat): on a shared machine the part of a
// latency that neither our work nor the X server caused. The rest of
// wall - cpu - this is time the thread was blocked (X round trips, sleeps).
gint64 runQueueNow() {
    thread_local int fd = ::open("/proc/thread-self/schedstat", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    char buf[128];
    const ssize_t n = ::pread(fd, buf, sizeof buf - 1, 0);
    if (n <= 0) return 0;
    buf[n] = 0;
    unsigned long long running = 0, waiting = 0;
    if (std::sscanf(buf, "%llu %llu", &running, &waiting) != 2) return 0;
    return gint64(waiting / 1000);
}

struct Options {
    int events = 500;
    // After the previous event's frame: GTK starts a frame no sooner than
    // ~16.7 ms after the previous one, and an event fed later is painted
    // without waiting for the clock.
    double gapMs = 17.0;
    bool flood = true;
    std::string csv;
};

Options parseOptions(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        auto value = [&] {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "drag_bench: %s needs a value\n", argv[i]);
                std::exit(2);
            }
            return std::string(argv[++i]);
        };
        if (!std::strcmp(argv[i], "--events"))
            o.events = std::max(1, std::atoi(value().c_str()));
        else if (!std::strcmp(argv[i], "--gap-ms"))
            o.gapMs = std::atof(value().c_str());
        else if (!std::strcmp(argv[i], "--no-flood"))
            o.flood = false;
        else if (!std::strcmp(argv[i], "--csv"))
            o.csv = value();
        else {
            std::fprintf(
                stderr, "usage: drag_bench [--events N] [--gap-ms MS] [--no-flood] [--csv FILE]\n");
            std::exit(2);
        }
    }
    return o;
}

// A message box would wait for a click that never comes; report it and go on.
class StderrDialogs : public tp::Dialogs {
  public:
    tp::Answer messageBox(const std::string& text, const std::string& caption, tp::Buttons buttons,
                          tp::Icon) override {
        std::fprintf(stderr, "drag_bench: message box \"%s\": %s\n", caption.c_str(), text.c_str());
        ++count;
        return buttons == tp::Buttons::YesNo ? tp::Answer::No : tp::Answer::Ok;
    }
    void showModal(Gtk::Window& window) override {
        std::fprintf(stderr, "drag_bench: modal window %s skipped\n", window.get_name().c_str());
    }
    std::optional<std::string> chooseSaveFile(const std::string&, const std::string&) override {
        return std::nullopt;
    }
    int count = 0;
};

// ---------------------------------------------------------------------------
// The program folder: settings, the start page and four local pages.

std::string pageHtml(int n) {
    static const char* colours[] = {"#f6d8d8", "#d8f0da", "#d8e2f8", "#f6efcf"};
    static const char* names[] = {"Red", "Green", "Blue", "Yellow"};
    std::string html = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Pane " +
                       std::to_string(n) + "</title><style>body{background:" + colours[n - 1] +
                       ";font-family:sans-serif;margin:12px}"
                       ".box{display:inline-block;width:80px;height:40px;margin:4px;"
                       "background:rgba(0,0,0,.12)}</style></head><body>\n<h1>" +
                       names[n - 1] + " pane " + std::to_string(n) + "</h1>\n";
    // Paragraphs that reflow at every width, as a real page's text does.
    for (int p = 0; p < 12; ++p) {
        html += "<p>";
        for (int w = 0; w < 60; ++w)
            html += std::string(w % 7 == 0 ? "Tetrapane " : "layout ") +
                    (w % 11 == 0 ? "<b>bold</b> " : "");
        html += "</p>\n";
    }
    for (int b = 0; b < 40; ++b) html += "<span class=\"box\"></span>";
    html += "\n</body></html>\n";
    return html;
}

void writeFile(const std::filesystem::path& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary);
    out << content;
    if (!out) {
        std::fprintf(stderr, "drag_bench: cannot write %s\n", path.c_str());
        std::exit(1);
    }
}

std::filesystem::path makeProgramFolder() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "tp-drag-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) {
        std::perror("drag_bench: mkdtemp");
        std::exit(1);
    }
    std::filesystem::path folder = tmpl;
    std::filesystem::create_directories(folder / "data");
    std::filesystem::create_directories(folder / "pages");
    writeFile(folder / "data" / "ini-en.html",
              "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>Zeredezu "
              "Tetrapane</title></head>\n<body><h1>Zeredezu Tetrapane</h1></body></html>\n");
    std::string ini =
        "[Form1]\nMostrarVentanaAyuda=0\nWindowState=0\nWidth=" + std::to_string(kWindowWidth) +
        "\nHeight=" + std::to_string(kWindowHeight) + "\n";
    for (int n = 1; n <= 4; ++n) {
        auto page = folder / "pages" / ("pane" + std::to_string(n) + ".html");
        writeFile(page, pageHtml(n));
        ini += "URLinicio" + std::to_string(n) + "=file://" + page.string() + "\n";
    }
    writeFile(folder / "tetrapane.ini", ini);
    return folder;
}

// ---------------------------------------------------------------------------
// Main-loop helpers.

// Runs the main loop, sleeping in it, until `done` or `deadline` (monotonic us).
bool loopUntil(const std::function<bool()>& done, gint64 deadline) {
    while (!done()) {
        const gint64 t = now();
        if (t >= deadline) return false;
        GSource* wake =
            g_timeout_source_new(guint(std::min<gint64>((deadline - t + 999) / 1000, 50)));
        g_source_set_callback(
            wake, [](gpointer) { return gboolean(G_SOURCE_REMOVE); }, nullptr, nullptr);
        g_source_attach(wake, nullptr);
        g_main_context_iteration(nullptr, TRUE);
        g_source_destroy(wake);
        g_source_unref(wake);
    }
    return true;
}

void pumpFor(int milliseconds) {
    const gint64 end = now() + gint64{milliseconds} * 1000;
    loopUntil([&] { return now() >= end; }, end);
}

// ---------------------------------------------------------------------------
// The main window's frame clock: when each phase of each frame started.

// Marks within a frame: when each phase started, and when the frame ended.
enum Mark { BeforePaint, Layout, Paint, AfterPaint, End, kMarks };

struct Frame {
    unsigned long index = 0;
    std::array<gint64, kMarks> at{};   // wall clock
    std::array<gint64, kMarks> cpu{};  // main-thread CPU clock
    std::array<gint64, kMarks> runq{};  // main thread's wait for a core
    int layoutPasses = 0;
    gint64 nextAllowed = 0;  // the clock starts no frame before this
};

class FrameWatch {
  public:
    explicit FrameWatch(GdkFrameClock* clock) : clock_(clock) {
        // Emission hooks run before every handler, the toolkit's included, so
        // they mark when a phase starts.
        for (const char* name : {"before-paint", "layout", "paint", "after-paint"}) {
            guint id = g_signal_lookup(name, GDK_TYPE_FRAME_CLOCK);
            hooks_.push_back(
                {id, g_signal_add_emission_hook(id, 0, &FrameWatch::hook, this, nullptr)});
        }
        // Connected after the toolkit's own handlers: the frame's last work.
        afterPaint_ =
            g_signal_connect(clock_, "after-paint", G_CALLBACK(&FrameWatch::afterPaint), this);
    }
    ~FrameWatch() {
        for (auto [id, hook] : hooks_) g_signal_remove_emission_hook(id, hook);
        g_signal_handler_disconnect(clock_, afterPaint_);
    }

    // The frame being painted (0 outside frames), for draw handlers.
    unsigned long current() const { return inFrame_ ? frame_.index : 0; }
    unsigned long completed() const { return completed_; }
    const Frame& last() const { return last_; }
    gint64 lastEnd() const { return last_.at[End]; }
    // Called at the end of each frame, still inside it.
    std::function<void(const Frame&)> onFrameEnd;

  private:
    static gboolean hook(GSignalInvocationHint* hint, guint, const GValue* params, gpointer self) {
        auto* w = static_cast<FrameWatch*>(self);
        if (g_value_peek_pointer(&params[0]) != w->clock_) return TRUE;
        const char* name = g_signal_name(hint->signal_id);
        Frame& f = w->frame_;
        if (!std::strcmp(name, "before-paint")) {
            f = Frame{};
            f.index = ++w->counter_;
            w->inFrame_ = true;
            w->mark(BeforePaint);
        } else if (!std::strcmp(name, "layout")) {
            if (!f.layoutPasses++) w->mark(Layout);
        } else if (!std::strcmp(name, "paint")) {
            w->mark(Paint);
        } else if (!std::strcmp(name, "after-paint")) {
            w->mark(AfterPaint);
        }
        return TRUE;
    }
    static void afterPaint(GdkFrameClock*, gpointer self) {
        auto* w = static_cast<FrameWatch*>(self);
        Frame& f = w->frame_;
        w->mark(End);
        // Phases that did not run take no time: they start where the next one does.
        for (int m : {Paint, Layout})
            if (!f.at[m]) {
                f.at[m] = f.at[m + 1];
                f.cpu[m] = f.cpu[m + 1];
            }
        // What the clock itself works out once the frame is done.
        if (GdkFrameTimings* timings = gdk_frame_clock_get_current_timings(w->clock_)) {
            const gint64 frameTime = gdk_frame_timings_get_frame_time(timings);
            gint64 interval = 0, presentation = 0;
            gdk_frame_clock_get_refresh_info(w->clock_, frameTime, &interval, &presentation);
            f.nextAllowed = presentation ? presentation + interval / 2 : frameTime + interval;
        }
        if (w->onFrameEnd) w->onFrameEnd(f);
        w->last_ = f;
        w->inFrame_ = false;
        ++w->completed_;
    }

    void mark(Mark m) {
        frame_.at[m] = now();
        frame_.cpu[m] = cpuNow();
        frame_.runq[m] = runQueueNow();
    }

    GdkFrameClock* clock_;
    std::vector<std::pair<guint, gulong>> hooks_;
    gulong afterPaint_ = 0;
    Frame frame_, last_;
    unsigned long counter_ = 0, completed_ = 0;
    bool inFrame_ = false;
};

// Where a widget was when it was last drawn, and in which frame.
struct DrawSeen {
    unsigned long frame = 0;
    Rect at;
};

// ---------------------------------------------------------------------------
// Synthetic pointer events, as the toolkit would deliver them to the star.

GdkDevice* pointer() {
    return gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_display_get_default()));
}

void sendButton(Gtk::Widget& w, GdkEventType type, double x, double y) {
    GdkEvent* e = gdk_event_new(type);
    e->button.window = GDK_WINDOW(g_object_ref(w.get_window()->gobj()));
    e->button.x = x;
    e->button.y = y;
    e->button.button = 1;
    e->button.time = guint32(now() / 1000);
    gdk_event_set_device(e, pointer());
    gtk_widget_event(w.gobj(), e);
    gdk_event_free(e);
}

void sendMotion(Gtk::Widget& w, double x, double y) {
    GdkEvent* e = gdk_event_new(GDK_MOTION_NOTIFY);
    e->motion.window = GDK_WINDOW(g_object_ref(w.get_window()->gobj()));
    e->motion.x = x;
    e->motion.y = y;
    e->motion.state = GDK_BUTTON1_MASK;
    e->motion.time = guint32(now() / 1000);
    gdk_event_set_device(e, pointer());
    gtk_widget_event(w.gobj(), e);
    gdk_event_free(e);
}

// ---------------------------------------------------------------------------

struct Sample {
    int index = 0;  // of the event in its run
    gint64 dispatch = 0, handled = 0, cpuDispatch = 0, cpuHandled = 0, runqDispatch = 0;
    gint64 previousFrameStart = 0;  // of the last frame before the event
    Frame frame;
    int dropped = 0;  // panes (and the star) not drawn at their new rectangle
    std::string why;
};

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    // Nearest rank: the smallest value with at least p of the values at or below it.
    size_t rank = size_t(std::ceil(p * double(v.size())));
    return v[std::clamp<size_t>(rank, 1, v.size()) - 1];
}

struct Stats {
    double median, p95, max, mean;
};
Stats stats(const std::vector<double>& v) {
    if (v.empty()) return {0, 0, 0, 0};
    return {percentile(v, 0.5), percentile(v, 0.95), *std::max_element(v.begin(), v.end()),
            std::accumulate(v.begin(), v.end(), 0.0) / double(v.size())};
}

class DragBench {
  public:
    explicit DragBench(tp::MainWindow& form)
        : form_(form),
          area_(form.paneArea()),
          watch_(gdk_window_get_frame_clock(form.get_window()->gobj())) {
        for (int n = 1; n <= 4; ++n) {
            track(form_.pane(n).frame(), paneSeen_[n - 1]);
            track(form_.pane(n).browser().widget(), viewSeen_[n - 1]);
        }
        track(form_.star(), starSeen_);
        watch_.onFrameEnd = [this](const Frame& f) { frameEnded(f); };
    }

    // Waits until no frame has been painted for `quietMs` (at most `limitMs`).
    void settle(int quietMs, int limitMs) {
        const gint64 limit = now() + gint64{limitMs} * 1000;
        loopUntil([&] { return now() - std::max(watch_.lastEnd(), quietFrom_) >= quietMs * 1000; },
                  limit);
    }
    void startQuiet() { quietFrom_ = now(); }

    void press() {
        grab_ = {kGrabX, kGrabY};
        sendButton(form_.star(), GDK_BUTTON_PRESS, grab_[0], grab_[1]);
        origin_ = {form_.CenterX, form_.CenterY};
    }
    void release() { sendButton(form_.star(), GDK_BUTTON_RELEASE, grab_[0], grab_[1]); }

    // Feeds `count` events along the path, each once the previous event's
    // frame has been painted; with `gapMs` > 0 also that long after it and
    // after the clock's minimum interval (0: as soon as it is painted).
    std::vector<Sample> run(int count, double gapMs, int& unchanged) {
        std::vector<Sample> samples;
        samples.reserve(count);
        unchanged = 0;
        early_ = 0;
        gint64 previousEnd = watch_.lastEnd();
        for (int i = 0; i < count; ++i) {
            // The clock starts a frame no sooner than ~16.7 ms after the start
            // of the one before, whichever asked for it (the engine's redraws of
            // the pages are frames too). Feed the event once that has passed, and
            // the gap after the previous event's frame, so its frame can start
            // at once. The clock rounds its wait to whole milliseconds, so up to
            // one millisecond early counts as passed: otherwise a steady stream
            // of the engine's frames could keep every event waiting.
            if (gapMs > 0) {
                const gint64 earliest = previousEnd + gint64(gapMs * 1000);
                const gint64 giveUp = std::max(earliest, now()) + 250'000;
                for (;;) {
                    const gint64 target = std::max(earliest, watch_.last().nextAllowed - 1000);
                    const gint64 t = now();
                    if (t >= target) break;
                    if (t >= giveUp) {
                        ++early_;
                        break;
                    }
                    const unsigned long frames = watch_.completed();
                    loopUntil([&] { return watch_.completed() != frames; },
                              std::min(target, giveUp));
                }
            }

            // The pointer's place in the pane area: a figure of eight through
            // the starting point, two rounds over the run.
            const double theta = 4.0 * std::numbers::pi * double(i + 1) / double(count);
            const int cx = origin_[0] + int(std::lround(kRadiusX * std::sin(theta)));
            const int cy =
                origin_[1] + int(std::lround(kRadiusY * std::sin(theta) * std::cos(theta)));
            const Rect star = area_.placed(form_.star());
            const auto before = placedNow();

            Sample s;
            s.index = i;
            s.previousFrameStart = watch_.last().at[BeforePaint];
            s.runqDispatch = runQueueNow();
            s.cpuDispatch = cpuNow();
            s.dispatch = now();
            sendMotion(form_.star(), cx - star.left + (grab_[0] - kStarHalfX),
                       cy - star.top + (grab_[1] - kStarHalfY));
            s.handled = now();
            s.cpuHandled = cpuNow();
            expected_ = placedNow();
            if (expected_ == before) {
                ++unchanged;  // nothing to paint; the next event moves it
                continue;
            }
            pending_ = &s;
            const unsigned long done = watch_.completed();
            if (!loopUntil([&] { return watch_.completed() > done; }, s.handled + 2'000'000)) {
                s.dropped = 5;
                s.why = "no frame within 2 s";
                s.frame.at[End] = now();
            }
            pending_ = nullptr;
            previousEnd = s.frame.at[End];
            samples.push_back(s);
        }
        return samples;
    }

    bool dragging() const { return form_.Dragging; }
    // Events of the last run fed before the clock's interval had passed,
    // because frames kept coming for 250 ms.
    int early() const { return early_; }

  private:
    static constexpr int kGrabX = tp::kStarWidth / 2, kGrabY = tp::kStarHeight / 2;
    static constexpr int kStarHalfX = tp::kStarWidth / 2, kStarHalfY = tp::kStarHeight / 2;
    static constexpr double kRadiusX = 300, kRadiusY = 250;

    using Rects = std::array<Rect, 5>;  // four panes, then the star

    Rects placedNow() {
        Rects r;
        for (int n = 1; n <= 4; ++n) r[n - 1] = area_.placed(form_.pane(n).frame());
        r[4] = area_.placed(form_.star());
        return r;
    }

    Rect shownAt(Gtk::Widget& w) {
        int x = -1, y = -1;
        w.translate_coordinates(area_, 0, 0, x, y);
        return Rect{x, y, w.get_allocated_width(), w.get_allocated_height()};
    }

    void track(Gtk::Widget& w, DrawSeen& seen) {
        w.signal_draw().connect(
            [this, &w, &seen](const Cairo::RefPtr<Cairo::Context>&) {
                seen.frame = watch_.current();
                seen.at = shownAt(w);
                return false;
            },
            false);
    }

    // Still inside the frame: was every pane and the star drawn in it, at the
    // rectangle the event's layout gave it?
    void frameEnded(const Frame& f) {
        if (!pending_) return;
        Sample& s = *pending_;
        s.frame = f;
        for (int k = 0; k < 5; ++k) {
            const DrawSeen& seen = k < 4 ? paneSeen_[k] : starSeen_;
            const char* who = k < 4 ? "pane" : "star";
            std::string problem;
            if (seen.frame != f.index)
                problem = "not drawn";
            else if (!(seen.at == expected_[k]))
                problem = "drawn away from its new rectangle";
            else if (k < 4 && viewSeen_[k].frame != f.index)
                problem = "page not drawn";
            if (!problem.empty()) {
                ++s.dropped;
                if (!s.why.empty()) s.why += "; ";
                s.why +=
                    std::string(who) + (k < 4 ? " " + std::to_string(k + 1) : "") + " " + problem;
            }
        }
    }

    tp::MainWindow& form_;
    tp::PaneArea& area_;
    FrameWatch watch_;
    std::array<DrawSeen, 4> paneSeen_, viewSeen_;
    DrawSeen starSeen_;
    Rects expected_{};
    Sample* pending_ = nullptr;
    std::array<double, 2> grab_{};
    std::array<int, 2> origin_{};
    gint64 quietFrom_ = 0;
    int early_ = 0;
};

// The spans of one event, in order: the handler, the wait for the frame, the
// frame's phases; wall and main-thread CPU time of each, in ms.
constexpr int kSpans = 6;
const char* const kSpanNames[kSpans] = {"handler", "wait",  "before+upd",
                                        "layout",  "paint", "after-paint"};
const char* const kSpanWhat[kSpans] = {
    "gtk_widget_event on the star: onStarMoved, layoutPanes",
    "handler return to frame start: main loop, frame-clock pacing",
    "before-paint and update phases",
    "layout phase: size requests and allocation",
    "paint phase: drawing the window",
    "after-paint phase",
};
struct Spans {
    std::array<double, kSpans> wall, cpu;
};
Spans spans(const Sample& s) {
    const Frame& f = s.frame;
    const gint64 wall[] = {s.dispatch,  s.handled,        f.at[BeforePaint], f.at[Layout],
                           f.at[Paint], f.at[AfterPaint], f.at[End]};
    const gint64 cpu[] = {s.cpuDispatch, s.cpuHandled,      f.cpu[BeforePaint], f.cpu[Layout],
                          f.cpu[Paint],  f.cpu[AfterPaint], f.cpu[End]};
    Spans r;
    for (int i = 0; i < kSpans; ++i) {
        r.wall[i] = ms(wall[i + 1] - wall[i]);
        r.cpu[i] = ms(cpu[i + 1] - cpu[i]);
    }
    return r;
}

void printPhases(const std::vector<Sample>& samples) {
    std::array<std::vector<double>, kSpans> wall, cpu;
    std::vector<double> totalCpu;
    int maxPasses = 0;
    for (const Sample& s : samples) {
        if (!s.frame.index) continue;
        const Spans sp = spans(s);
        for (int i = 0; i < kSpans; ++i) {
            wall[i].push_back(sp.wall[i]);
            cpu[i].push_back(sp.cpu[i]);
        }
        totalCpu.push_back(ms(s.frame.cpu[End] - s.cpuDispatch));
        maxPasses = std::max(maxPasses, s.frame.layoutPasses);
    }
    std::printf("where the time goes, ms   wall: median    p95    max   cpu: median    p95\n");
    for (int i = 0; i < kSpans; ++i) {
        const Stats w = stats(wall[i]), c = stats(cpu[i]);
        std::printf("  %-12s %13.2f %6.2f %6.2f %13.2f %6.2f  %s\n", kSpanNames[i], w.median, w.p95,
                    w.max, c.median, c.p95, kSpanWhat[i]);
    }
    const Stats c = stats(totalCpu);
    std::printf("  %-12s %13s %6s %6s %13.2f %6.2f  main-thread CPU, event to frame end\n", "all",
                "", "", "", c.median, c.p95);
    std::printf(
        "  (wall minus cpu: the main thread blocked, e.g. on the X server, or waiting for a "
        "core)\n");
    std::printf("  layout passes per frame: at most %d\n", maxPasses);
}

std::string loadAverage() {
    std::ifstream in("/proc/loadavg");
    std::string one;
    in >> one;
    return one.empty() ? "?" : one;
}

std::string windowManager() {
    GdkScreen* screen = gdk_screen_get_default();
    if (!GDK_IS_X11_SCREEN(screen)) return "not X11";
    const char* name = gdk_x11_screen_get_window_manager_name(screen);
    return name && std::strcmp(name, "unknown") ? name : "none";
}

struct Run {
    std::vector<Sample> samples;
    int unchanged = 0, early = 0;
    gint64 start = 0, end = 0;
};

// Prints the figures; true when the target was met.
bool report(const Options& options, const Run& paced, const Run& flood, double loadMs, int areaW,
            int areaH, const std::string& loadBefore) {
    std::vector<double> latency, work, cpu;
    int dropped = 0, framesWithDrops = 0;
    for (const Sample& s : paced.samples) {
        latency.push_back(ms(s.frame.at[End] - s.dispatch));
        cpu.push_back(ms(s.frame.cpu[End] - s.cpuDispatch));
        dropped += s.dropped;
        framesWithDrops += s.dropped > 0;
    }
    const Stats st = stats(latency);

    std::printf(
        "drag_bench: %d motion events on the star over four loaded pages (loaded in %.0f ms)\n",
        options.events, loadMs);
    std::printf(
        "  pane area %dx%d; GTK %u.%u.%u; window manager: %s; load average %s before, %s after\n",
        areaW, areaH, gtk_get_major_version(), gtk_get_minor_version(), gtk_get_micro_version(),
        windowManager().c_str(), loadBefore.c_str(), loadAverage().c_str());
    std::printf(
        "pacing: each event is fed once the previous event's frame has been painted, %.1f ms\n"
        "  have passed since, and the frame clock's minimum interval (16.7 ms from the start\n"
        "  of the last frame, the engine's own redraws included) is over: its frame starts at\n"
        "  once, so the latency is the program's work, not GTK's 60 Hz pacing\n",
        options.gapMs);
    std::printf("latency, motion event -> end of after-paint of the first frame after it, ms:\n");
    std::printf("  count %zu  median %.2f  p95 %.2f  max %.2f  mean %.2f\n", latency.size(),
                st.median, st.p95, st.max, st.mean);
    if (paced.unchanged)
        std::printf("  (%d events moved nothing and are not counted)\n", paced.unchanged);
    if (paced.early)
        std::printf(
            "  (%d events fed before the clock's interval was over: frames kept coming for 250 "
            "ms)\n",
            paced.early);
    printPhases(paced.samples);
    {
        // Each event's latency split three ways: the main thread's own work, its wait for a
        // core while others ran (the hog, the page processes, other users), and the rest,
        // when it was blocked (on the X server, mostly).
        std::vector<double> runq, blocked, withoutRunq;
        for (const Sample& s : paced.samples) {
            if (!s.frame.index) continue;
            const double wall = ms(s.frame.at[End] - s.dispatch);
            const double own = ms(s.frame.cpu[End] - s.cpuDispatch);
            const double queued = ms(s.frame.runq[End] - s.runqDispatch);
            runq.push_back(queued);
            blocked.push_back(std::max(0.0, wall - own - queued));
            withoutRunq.push_back(wall - queued);
        }
        const Stats q = stats(runq), b = stats(blocked), w = stats(withoutRunq);
        std::printf(
            "latency split, ms: waiting for a core median %.2f p95 %.2f; blocked (X server, "
            "sleeps) median %.2f p95 %.2f\n"
            "  latency less the wait for a core: median %.2f p95 %.2f\n",
            q.median, q.p95, b.median, b.p95, w.median, w.p95);
    }
    std::printf("dropped pane redraws: %d (in %d of %zu frames)\n", dropped, framesWithDrops,
                paced.samples.size());
    int shown = 0;
    for (const Sample& s : paced.samples)
        if (s.dropped && shown++ < 5) std::printf("  event %d: %s\n", s.index + 1, s.why.c_str());
    const bool pass = st.p95 <= kTargetP95Ms && dropped == 0 && !latency.empty();
    std::printf("target: p95 <= %.0f ms and 0 dropped pane redraws -> %s\n", kTargetP95Ms,
                pass ? "PASS" : "MISS");

    if (!flood.samples.empty()) {
        std::vector<double> fl;
        int fdropped = 0;
        for (const Sample& s : flood.samples) {
            fl.push_back(ms(s.frame.at[End] - s.dispatch));
            fdropped += s.dropped;
        }
        const Stats fs = stats(fl);
        const double seconds = double(flood.end - flood.start) / 1e6;
        std::printf(
            "extra, throughput: %zu events, each fed as soon as the last one's frame was painted:\n"
            "  %.1f layouts/s painted (GTK paces frames at ~60/s); latency median %.2f  p95 %.2f "
            "ms;"
            " dropped %d\n",
            flood.samples.size(), double(flood.samples.size()) / seconds, fs.median, fs.p95,
            fdropped);
        std::printf(
            "  unpaced, the paced run's mean event-to-frame time would allow %.0f layouts/s,\n"
            "  its mean main-thread CPU per layout %.0f layouts/s\n",
            1000.0 / st.mean, 1000.0 / stats(cpu).mean);
    }
    return pass;
}

void writeCsv(const std::string& path, const Run& paced, const Run& flood, gint64 t0) {
    std::ofstream out(path);
    out << "run,event_ms,since_last_frame_ms,latency_ms,layout_passes,dropped";
    for (const char* name : kSpanNames) out << ',' << name << "_ms";
    for (const char* name : kSpanNames) out << ',' << name << "_cpu_ms";
    out << ",why\n";
    auto dump = [&](const char* run, const std::vector<Sample>& v) {
        for (const Sample& s : v) {
            const Spans sp = spans(s);
            out << run << ',' << ms(s.dispatch - t0) << ',' << ms(s.dispatch - s.previousFrameStart)
                << ',' << ms(s.frame.at[End] - s.dispatch) << ',' << s.frame.layoutPasses << ','
                << s.dropped;
            for (double x : sp.wall) out << ',' << x;
            for (double x : sp.cpu) out << ',' << x;
            out << ",\"" << s.why << "\"\n";
        }
    };
    dump("paced", paced.samples);
    dump("flood", flood.samples);
}

// Starts the program on the folder, waits for the four pages, drags; the exit status.
int benchmark(const Options& options, const std::filesystem::path& folder) {
    tp::WebKitBrowserFactory browsers;
    tp::Application app(tp::Paths(folder.string()), browsers);
    app.start();
    tp::MainWindow& form = *app.windows().main;

    int loaded = 0;
    std::array<bool, 4> done{};
    std::vector<sigc::connection> connections;
    for (int n = 1; n <= 4; ++n)
        connections.push_back(form.pane(n).browser().DownloadComplete.connect([&, n] {
            if (!done[n - 1]) ++loaded;
            done[n - 1] = true;
        }));
    const gint64 t0 = now();
    auto ready = [&] {
        if (loaded < 4 || !form.get_mapped()) return false;
        for (int n = 1; n <= 4; ++n)
            if (form.pane(n).progressPanel().get_visible() ||
                form.pane(n).browser().LocationURL().find("pane" + std::to_string(n)) ==
                    std::string::npos)
                return false;
        return true;
    };
    int status = 1;
    if (!loopUntil(ready, t0 + 60'000'000)) {
        std::fprintf(stderr, "drag_bench: the four pages did not load within 60 s (%d loaded)\n",
                     loaded);
    } else {
        const double loadMs = ms(now() - t0);
        const std::string loadBefore = loadAverage();
        DragBench bench(form);
        // Let the engine draw the pages before the drag starts.
        bench.startQuiet();
        pumpFor(500);
        bench.settle(300, 5000);
        bench.press();
        bench.settle(100, 2000);
        if (!bench.dragging()) {
            std::fprintf(stderr, "drag_bench: pressing the star started no drag\n");
        } else {
            Run paced, flood;
            paced.samples = bench.run(options.events, options.gapMs, paced.unchanged);
            paced.early = bench.early();
            if (options.flood) {
                bench.settle(100, 2000);
                flood.start = now();
                flood.samples = bench.run(options.events, 0, flood.unchanged);
                flood.end = now();
            }
            bench.release();
            pumpFor(50);
            const bool pass = report(options, paced, flood, loadMs, form.paneArea().areaWidth(),
                                     form.paneArea().areaHeight(), loadBefore);
            if (!options.csv.empty()) writeCsv(options.csv, paced, flood, t0);
            status = pass ? 0 : 3;
        }
    }
    for (auto& c : connections) c.disconnect();
    form.hide();
    pumpFor(20);
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    const Options options = parseOptions(argc, argv);
    // The program takes no toolkit arguments; neither does its benchmark.
    int kitArgc = 1;
    tp::prepareWebEngine();
    Gtk::Main kit(kitArgc, argv);
    Glib::set_application_name(tp::kApplicationTitle);
    tp::installEventLoopFilters();
    StderrDialogs dialogs;
    tp::setDialogs(&dialogs);
    tp::installStyleSheet();
    tp::configureWebEngine();

    const std::filesystem::path folder = makeProgramFolder();
    int status = benchmark(options, folder);
    tp::setDialogs(nullptr);
    std::filesystem::remove_all(folder);
    // A message box means something went wrong in the program under test.
    if (dialogs.count && status == 0) status = 4;
    return status;
}
