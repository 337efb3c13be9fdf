#pragma once

#include <gtkmm.h>

#include <memory>
#include <span>
#include <vector>

#include "info/InfoWidgets.h"

namespace tp {

// The help window: a page of short explanations, most of them beside a
// picture of the control they explain. Shown modally at the first start and
// from the menu; it keeps no state, so every showing is the same.
class HelpWindow : public Gtk::Window {
  public:
    static constexpr int kClientWidth = 792;
    static constexpr int kClientHeight = 566;
    static constexpr int kHeaderHeight = 33;
    static constexpr int kFooterHeight = 41;
    static constexpr int kSheetHeight = 1120;

    HelpWindow();

    // Puts the English texts over the Spanish design texts; run once, at
    // creation.
    void ApplyEnglishTexts();
    void onCloseClicked();

    Gtk::ScrolledWindow& scrollBox() { return taskbarScroll_; }
    Gtk::Layout& sheet() { return sheet_; }

  protected:
    bool on_delete_event(GdkEventAny* event) override;

  private:
    // The English texts, control by control.
    static std::span<const EnglishText> englishTexts();
    void buildHeader();
    void buildSheet();
    void buildFooter();

    Gtk::Box root_{Gtk::ORIENTATION_VERTICAL};

    Gtk::Layout header_;
    Gtk::Image banner_;  // banner
    Gtk::Image logo_;    // logo
    Gtk::Label title_;

    Gtk::ScrolledWindow taskbarScroll_;
    Gtk::Layout sheet_;
    std::vector<std::unique_ptr<WrappedLabel>> labels_;
    std::vector<std::unique_ptr<ControlPicture>> pictures_;

    Gtk::Box footer_{Gtk::ORIENTATION_HORIZONTAL};
    Gtk::Button closeButton_{"Cerrar"};
    Gtk::Image lockPicture_;  // the English lock picture, never shown itself
};

}  // namespace tp
