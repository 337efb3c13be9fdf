// How the typed history copes with 100,000 addresses (written in random
// order, so the load has to sort them): loading the file into
// the four address boxes, recording one new address (which rewrites the
// file), and opening a box's drop-down list until it has been drawn.
#include <gtkmm.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <vector>

#include "pane/AddressBox.h"
#include "pane/HistoryModel.h"
#include "pane/TypedHistory.h"

namespace {

using Clock = std::chrono::steady_clock;

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void writeHistory(const std::string& path, int count) {
    std::mt19937 rng(42);
    std::ofstream out(path, std::ios::binary);
    const char* hosts[] = {"www.", "news.", "mail.", "shop.", ""};
    for (int i = 0; i < count; ++i) {
        out << "http://" << hosts[rng() % 5] << "site" << rng() % 1000000 << ".example/"
            << "page" << i << ".html\r\n";
    }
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

}  // namespace

int main(int argc, char** argv) {
    const int entries = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 7;
    int gtkArgc = 1;
    Gtk::Main kit(gtkArgc, argv);

    std::string tmpl = (std::filesystem::temp_directory_path() / "tp-bench-history-XXXXXX").string();
    const std::filesystem::path dir = ::mkdtemp(tmpl.data());
    std::filesystem::current_path(dir);
    std::vector<double> load, record, open;

    for (int round = 0; round < rounds; ++round) {
        writeHistory(tp::TypedHistory::kFileName, entries);
        tp::HistoryModel model;
        Gtk::Window window;
        Gtk::Box column(Gtk::ORIENTATION_VERTICAL);
        std::vector<std::unique_ptr<tp::AddressBox>> boxes;
        for (int n = 1; n <= 4; ++n) {
            boxes.push_back(std::make_unique<tp::AddressBox>("ComboBox" + std::to_string(n), model));
            column.pack_start(*boxes.back(), false, false);
        }
        window.add(column);
        window.set_default_size(800, 200);
        window.show_all();
        waitForPaint(window);

        // Load: read, split and sort the file, fill the list all four show.
        auto t0 = Clock::now();
        tp::TypedHistory loaded;
        tp::loadHistoryFile(tp::TypedHistory::kFileName, loaded);
        model.assign(loaded.entries());
        load.push_back(ms(Clock::now() - t0));

        // Record: what Enter does with a new address.
        t0 = Clock::now();
        const std::string text = "http://new.example/" + std::to_string(round);
        if (tp::shouldRecord(model.history(), text)) {
            model.add(text);
            tp::saveHistoryFile(tp::TypedHistory::kFileName, model.history());
        }
        record.push_back(ms(Clock::now() - t0));

        // Drop-down: from the key press to the list drawn on the screen.
        boxes[1]->entry().grab_focus();
        t0 = Clock::now();
        boxes[1]->openList();
        boxes[1]->moveSelection(entries / 2);
        Gtk::Widget* list = nullptr;
        for (Gtk::Window* w : Gtk::Window::list_toplevels())
            if (w->get_name() == "ComboBox2List") list = w;
        if (list) waitForPaint(*list);
        open.push_back(ms(Clock::now() - t0));
        boxes[1]->closeList();
        std::printf("round %d: load %.1f ms, record %.1f ms, drop-down %.1f ms\n", round + 1,
                    load.back(), record.back(), open.back());
    }
    std::filesystem::current_path("/");
    std::filesystem::remove_all(dir);

    const double l = median(load), r = median(record), o = median(open);
    std::printf("\n%d entries, medians of %d rounds:\n", entries, rounds);
    std::printf("  load into the four boxes  %7.1f ms  (target <= 150)  %s\n", l, l <= 150 ? "PASS" : "MISS");
    std::printf("  record one new address    %7.1f ms  (target <=  30)  %s\n", r, r <= 30 ? "PASS" : "MISS");
    std::printf("  drop-down shown           %7.1f ms  (target <= 100)  %s\n", o, o <= 100 ? "PASS" : "MISS");
    return 0;
}
