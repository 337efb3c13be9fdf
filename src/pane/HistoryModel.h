#pragma once

#include <glibmm/dispatcher.h>
#include <gtkmm/treemodel.h>

#include <atomic>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "pane/TypedHistory.h"

namespace tp {

class HistoryFileWriter;

// The typed history as the address boxes show it: the sorted entries, seen
// by the list views through a tree model that reads them in place. Boxes
// that share one model show the same list by construction, and loading a
// million entries copies nothing into the toolkit.
class HistoryModel {
  public:
    HistoryModel();
    ~HistoryModel();
    HistoryModel(const HistoryModel&) = delete;
    HistoryModel& operator=(const HistoryModel&) = delete;

    const TypedHistory& history() const { return history_; }
    TypedHistory::Entries entries() const { return history_.entries(); }
    // A list model with one text column (column 0) over the entries.
    Glib::RefPtr<Gtk::TreeModel> treeModel() const { return treeModel_; }
    // Emitted after every change of the entries.
    sigc::signal<void()>& signalChanged() { return changed_; }

    void assign(TypedHistory loaded);
    void assign(const std::vector<std::string>& entries);
    std::size_t add(std::string_view entry);
    void clear();

    // Saves the entries to `path`: the file is made here (false when that
    // fails, as "Cannot create file" reports it) and written on a thread of
    // its own; a failure there shows "Cannot create file <path>" in the
    // error box later. Pending writes finish before the model goes.
    bool save(const std::string& path);
    // Returns once every save handed over is on disk (or has failed).
    void finishSaving();
    HistoryFileWriter* writer() { return writer_.get(); }

  private:
    TypedHistory history_;
    struct _GObject* raw_ = nullptr;
    Glib::RefPtr<Gtk::TreeModel> treeModel_;
    sigc::signal<void()> changed_;
    Glib::Dispatcher lateFailure_;
    std::atomic<int> lateFailures_{0};
    std::string writerPath_;
    // Last, so that it finishes its writes before the rest goes.
    std::unique_ptr<HistoryFileWriter> writer_;
};

}  // namespace tp
