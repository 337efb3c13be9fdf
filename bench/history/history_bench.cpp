// How the typed history copes with a very long list (a million addresses by
// default, about 65 bytes a line, a 65 MB file):
//   - load: reading the file into the list the four address boxes share;
//   - record: what the interface thread does when Enter records a new address
//     (the file may be finished later by the writer thread; that time is shown
//     apart and waited for before the next step);
//   - drop-down: from opening a box's list (and moving its highlight to the
//     middle) until the list has been painted, for each of the four boxes;
//   - memory: with --memory, the growth of PSS and RSS from the empty boxes to
//     the loaded list after a recording and with all four lists opened once,
//     per entry. Run it in a fresh process: a process that has loaded and
//     freed the list before would hide what a start-up costs.
// Files: --shuffled writes the lines in random order (a file edited by hand),
// so the load has to sort them; otherwise they come sorted, as the program
// writes them.
#include <gtkmm.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "pane/AddressBox.h"
#include "pane/HistoryModel.h"
#include "pane/TypedHistory.h"
#include "platform/AtomicFile.h"

namespace {

using Clock = std::chrono::steady_clock;

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// About 63 characters an address, so a million lines make about 65 MB.
std::vector<std::string> makeAddresses(int count) {
    std::mt19937 rng(42);
    const char* hosts[] = {"www.", "news.", "mail.", "Shop.", ""};
    std::vector<std::string> lines;
    lines.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        lines.push_back("http://" + std::string(hosts[rng() % 5]) + "site" +
                        std::to_string(rng() % 1000000) + ".example/section" +
                        std::to_string(rng() % 100) + "/page" + std::to_string(i) +
                        ".html?ref=" + std::to_string(rng() % 100000));
    }
    return lines;
}

void writeHistory(const std::string& path, int count, bool shuffled) {
    std::vector<std::string> lines;
    // In a child process: the memory the lines take here must not be left
    // free in our heap, where the load would reuse it unseen.
    const pid_t child = ::fork();
    if (child > 0) {
        int status = 0;
        ::waitpid(child, &status, 0);
        return;
    }
    lines = makeAddresses(count);
    if (!shuffled) {
        tp::TypedHistory sorted;
        sorted.assign(std::move(lines));
        tp::saveHistoryFile(path, sorted);
        ::_exit(0);
    }
    {
        std::ofstream out(path, std::ios::binary);
        for (const auto& line : lines) out << line << "\r\n";
    }
    ::_exit(0);
}

void pumpPending() {
    while (Gtk::Main::events_pending()) Gtk::Main::iteration(false);
}

// Runs the loop until `widget`'s window has painted a frame.
void waitForPaint(Gtk::Widget& widget) {
    auto clock = widget.get_frame_clock();
    if (!clock) {
        pumpPending();
        return;
    }
    bool painted = false;
    gulong id = g_signal_connect_swapped(clock->gobj(), "after-paint",
                                         G_CALLBACK(+[](bool* p) { *p = true; }), &painted);
    widget.queue_draw();
    const auto end = Clock::now() + std::chrono::seconds(5);
    while (!painted && Clock::now() < end) Gtk::Main::iteration(true);
    g_signal_handler_disconnect(clock->gobj(), id);
}

// Waits until the writer thread has put the file in place.
double waitForFile(tp::HistoryModel& model, Clock::time_point since) {
    model.finishSaving();
    return ms(Clock::now() - since);
}

struct Memory {
    long pssKb = 0, rssKb = 0;
};

Memory memoryNow() {
    Memory m;
    std::ifstream in("/proc/self/smaps_rollup");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("Pss:", 0) == 0) m.pssKb = std::atol(line.c_str() + 4);
        if (line.rfind("Rss:", 0) == 0) m.rssKb = std::atol(line.c_str() + 4);
    }
    return m;
}

struct Boxes {
    Gtk::Window window;
    Gtk::Box column{Gtk::ORIENTATION_VERTICAL};
    std::vector<std::unique_ptr<tp::AddressBox>> boxes;

    explicit Boxes(tp::HistoryModel& model) {
        for (int n = 1; n <= 4; ++n) {
            boxes.push_back(
                std::make_unique<tp::AddressBox>("ComboBox" + std::to_string(n), model));
            column.pack_start(*boxes.back(), false, false);
        }
        window.add(column);
        window.set_default_size(800, 200);
        window.show_all();
        waitForPaint(window);
    }

    // Opens box n's list with the highlight in the middle, until it is painted.
    double openList(int n, int entries) {
        tp::AddressBox& box = *boxes[static_cast<std::size_t>(n)];
        box.entry().grab_focus();
        const auto t0 = Clock::now();
        box.openList();
        box.moveSelection(entries / 2);
        Gtk::Widget* list = nullptr;
        for (Gtk::Window* w : Gtk::Window::list_toplevels())
            if (w->get_name() == box.get_name() + "List") list = w;
        if (list) waitForPaint(*list);
        const double took = ms(Clock::now() - t0);
        box.closeList();
        pumpPending();
        return took;
    }
};

double load(tp::HistoryModel& model) {
    const auto t0 = Clock::now();
    tp::TypedHistory loaded;
    tp::loadHistoryFile(tp::TypedHistory::kFileName, loaded);
    model.assign(std::move(loaded));
    pumpPending();
    return ms(Clock::now() - t0);
}

// What Enter does on the interface thread with a new address.
double record(tp::HistoryModel& model, const std::string& text) {
    const auto t0 = Clock::now();
    if (tp::shouldRecord(model.history(), text)) {
        model.add(text);
        // As the main window does: the file is made here, written by the
        // history's own thread.
        model.save(tp::TypedHistory::kFileName);
    }
    return ms(Clock::now() - t0);
}

}  // namespace

int main(int argc, char** argv) {
    int entries = 1000000, rounds = 5;
    bool shuffled = false, memory = false;
    std::vector<int> numbers;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--shuffled"))
            shuffled = true;
        else if (!std::strcmp(argv[i], "--memory"))
            memory = true;
        else
            numbers.push_back(std::atoi(argv[i]));
    }
    if (numbers.size() > 0) entries = numbers[0];
    if (numbers.size() > 1) rounds = numbers[1];
    int gtkArgc = 1;
    Gtk::Main kit(gtkArgc, argv);

    std::string tmpl =
        (std::filesystem::temp_directory_path() / "tp-bench-history-XXXXXX").string();
    const std::filesystem::path dir = ::mkdtemp(tmpl.data());
    std::filesystem::current_path(dir);
    const std::string file = tp::TypedHistory::kFileName;
    writeHistory(file, entries, shuffled);
    const auto fileBytes = std::filesystem::file_size(file);

    if (memory) {
        // One round in this fresh process: what the list costs a start-up.
        {
            tp::HistoryModel model;
            Boxes boxes(model);
            pumpPending();
            const Memory before = memoryNow();
            load(model);
            record(model, "http://new.example/");
            waitForFile(model, Clock::now());
            pumpPending();
            const Memory loaded = memoryNow();
            for (int n = 0; n < 4; ++n) boxes.openList(n, entries);
            pumpPending();
            const Memory opened = memoryNow();
            auto show = [&](const char* when, const Memory& after) {
                std::printf(
                    "%d entries (%s, %.1f MB file), %s: PSS +%.1f MiB = %.1f bytes/entry, "
                    "RSS +%.1f MiB = %.1f bytes/entry (target <= 80)\n",
                    entries, shuffled ? "shuffled" : "sorted", fileBytes / 1e6, when,
                    (after.pssKb - before.pssKb) / 1024.0,
                    (after.pssKb - before.pssKb) * 1024.0 / entries,
                    (after.rssKb - before.rssKb) / 1024.0,
                    (after.rssKb - before.rssKb) * 1024.0 / entries);
            };
            show("loaded and one recorded", loaded);
            show("and the four lists opened", opened);
        }
        std::filesystem::current_path("/");
        std::filesystem::remove_all(dir);
        return 0;
    }

    std::vector<double> loads, records, written, opens;
    for (int round = 0; round < rounds; ++round) {
        tp::HistoryModel model;
        Boxes boxes(model);
        loads.push_back(load(model));
        const auto t0 = Clock::now();
        records.push_back(record(model, "http://new.example/" + std::to_string(round)));
        written.push_back(waitForFile(model, t0));
        std::vector<double> roundOpens;
        for (int n = 0; n < 4; ++n) roundOpens.push_back(boxes.openList(n, entries));
        opens.insert(opens.end(), roundOpens.begin(), roundOpens.end());
        std::printf(
            "round %d: load %.1f ms, record %.1f ms (file in place after %.1f ms), "
            "drop-downs %.1f %.1f %.1f %.1f ms\n",
            round + 1, loads.back(), records.back(), written.back(), roundOpens[0], roundOpens[1],
            roundOpens[2], roundOpens[3]);
        // The next round starts from the file as the program wrote it.
        if (shuffled) writeHistory(file, entries, true);
    }
    std::filesystem::current_path("/");
    std::filesystem::remove_all(dir);

    const double l = median(loads), r = median(records), o = median(opens);
    std::printf("\n%d entries (%s, %.1f MB file), medians of %d rounds:\n", entries,
                shuffled ? "shuffled" : "sorted", fileBytes / 1e6, rounds);
    std::printf("  load into the four boxes  %7.1f ms  (target <= 250)  %s\n", l,
                l <= 250 ? "PASS" : "MISS");
    std::printf("  record one new address    %7.1f ms  (target <=  30)  %s\n", r,
                r <= 30 ? "PASS" : "MISS");
    std::printf("    file in place after     %7.1f ms\n", median(written));
    std::printf("  drop-down shown           %7.1f ms  (target <= 100)  %s\n", o,
                o <= 100 ? "PASS" : "MISS");
    return 0;
}
