/*
 * Checks the help window and the about box: when the help is shown and how it closes, its exact
 * texts, its fixed size and scrolling sheet, the row layout, and the pictures it shares with the
 * main window, then the about box's labels, fonts and link. The file-local helpers read a label's
 * text, send a synthetic left-button event to a widget, test two rectangles for overlap, and split
 * a layout's children into labels and pictures. InfoWindowTest adds showAndWait, so sizes are read
 * only after a window is mapped and laid out. HelpWindowTest reaches the single help window
 * through the application's windows.
 */
#include <gdk/gdk.h>

#include "GuiFixture.h"
#include "app/Constants.h"
#include "app/MainWindow.h"
#include "info/AboutBox.h"
#include "info/HelpWindow.h"
#include "platform/Artwork.h"
#include "platform/WidgetLookup.h"

namespace tp::test {

namespace {

std::string labelOf(Gtk::Widget& root, const std::string& name) {
    auto* l = dynamic_cast<Gtk::Label*>(findWidget(root, name));
    // A missing control, or one that is not a label, gives a placeholder such as "<missing
    // Label3>" instead of a crash. An equality check then fails with the control's name in its
    // message.
    return l ? std::string(l->get_text()) : "<missing " + name + ">";
}

// A left-button press or release on `widget`, delivered as the mouse would.
bool mouseOn(Gtk::Widget& widget, GdkEventType type) {
    GdkEvent* event = gdk_event_new(type);
    // The event takes its own reference to the widget's GDK window, which gdk_event_free drops
    // again. The widget must already be realised, so callers show the window first.
    event->button.window = GDK_WINDOW(g_object_ref(widget.get_window()->gobj()));
    event->button.button = 1;
    // Position 2,2 in the widget's window lies just inside its top-left corner.
    event->button.x = 2;
    event->button.y = 2;
    event->button.time = GDK_CURRENT_TIME;
    // Attaches the display's pointer device, as a real click would carry one.
    gdk_event_set_device(event, gdk_seat_get_pointer(gdk_display_get_default_seat(
                                    gdk_window_get_display(event->button.window))));
    // gtk_widget_event hands the event straight to this widget without the main loop. Its result
    // tells whether a handler stopped the event, which the link test checks.
    const bool handled = gtk_widget_event(widget.gobj(), event);
    gdk_event_free(event);
    return handled;
}

bool intersects(const Gdk::Rectangle& a, const Gdk::Rectangle& b) {
    // The rectangles are half-open, so sharing only an edge is not an overlap. For example, x 0
    // width 10 and x 10 width 5 do not intersect.
    return a.get_x() < b.get_x() + b.get_width() && b.get_x() < a.get_x() + a.get_width() &&
           a.get_y() < b.get_y() + b.get_height() && b.get_y() < a.get_y() + a.get_height();
}

// The named children of a layout, labels and pictures apart.
struct SheetParts {
    std::vector<Gtk::Widget*> labels, pictures;
};

SheetParts partsOf(Gtk::Layout& sheet) {
    SheetParts parts;
    for (Gtk::Widget* w : sheet.get_children())
        (dynamic_cast<Gtk::Label*>(w) ? parts.labels : parts.pictures).push_back(w);
    return parts;
}

}  // namespace

class InfoWindowTest : public GuiTest {
  protected:
    // Shows a window (outside any modal loop) and waits until it is laid out.
    static void showAndWait(Gtk::Window& window) {
        window.show();
        // pumpUntil returns once the window is mapped. The further pump lets size allocation
        // finish before a test reads sizes.
        pumpUntil([&] { return window.get_mapped(); });
        pump(50);
    }
};

class HelpWindowTest : public InfoWindowTest {
  protected:
    tp::HelpWindow& help() { return *app_->windows().help; }
};

TEST_F(HelpWindowTest, ShownAtTheFirstStartOnly) {
    startProgram();
    // No settings are written before this first start, so the help opens modally. dialogs_ records
    // it by its widget name, ayuda.
    ASSERT_EQ(dialogs_.modalWindows, std::vector<std::string>{"ayuda"});
    closeMainWindow();

    // The next start of the same program folder finds the flag written as 0.
    app_.reset();
    pump(10);
    dialogs_.modalWindows.clear();
    startProgram();
    EXPECT_TRUE(dialogs_.modalWindows.empty());
    EXPECT_TRUE(form().get_mapped());
    EXPECT_FALSE(help().get_visible());
}

TEST_F(HelpWindowTest, CerrarAndTheCloseBoxEndTheShowing) {
    // The flag 0 keeps the help from opening modally at start. The test then shows it itself with
    // showAndWait, outside any modal loop.
    writeSettings("[Form1]\nMostrarVentanaAyuda=0\n");
    startProgram();
    struct Case {
        const char* how;
        std::function<void(HelpWindow&)> close;
    } cases[] = {
        {"Cerrar",
         [](HelpWindow& w) {
             auto* b = dynamic_cast<Gtk::Button*>(findWidget(w, "Button1"));
             ASSERT_NE(b, nullptr);
             EXPECT_EQ(b->get_label(), "Cerrar");
             b->clicked();
         }},
        {"close box", [](HelpWindow& w) { w.close(); }},
    };
    for (const Case& c : cases) {
        // Twice: the window is made once and must come back the same.
        for (int showing = 1; showing <= 2; ++showing) {
            showAndWait(help());
            ASSERT_TRUE(help().get_visible()) << c.how;
            // Each way of closing must also work the second time, since the same window object is
            // shown again.
            c.close(help());
            pump(20);
            EXPECT_FALSE(help().get_visible()) << c.how << ", showing " << showing;
        }
    }
    EXPECT_TRUE(form().get_visible()) << "closing the help leaves the program running";
}

TEST_F(HelpWindowTest, EnglishTextsAndTheTextsKeptFromTheDesign) {
    writeSettings("[Form1]\nMostrarVentanaAyuda=0\n");
    startProgram();
    EXPECT_EQ(help().get_title(), "Help");

    // Texts shown exactly as the program words them, typos included.
    struct Whole {
        const char* control;
        const char* text;
    } whole[] = {
        {"Label3", "Help"},
        {"Label33",
         "If you read this help, that will take to you 5 minutes, you will be ready to use "
         "internet Tetrapane."},
        {"Label6", "[25 blocked][view...]"},
        {"Label2",
         "With \"No Popup\" you can activate the option that close all not requested new "
         "windows, like advertisements. Click on blocked to see the blocked URLs list."},
        {"Label7",
         "Click this button if you have some browser maximized and you want to view the four "
         "main browsers."},
        {"Label32", "The browsers buttons"},
        {"Label10",
         "Go button. When you click on it, the browser will navigate to the URL writen on the "
         "address box."},
        {"Label11", "Back button. Navigate to previous web page."},
        {"Label12", "Forward button. Navigate to next web page."},
        {"Label13", "Reload the current web page."},
        {"Label14",
         "Navigate to start page. You can configure the starts web pages at "
         "Menu->Configuration."},
        {"Label15",
         "Search in internet. Navigate to the default search web page, configured at "
         "Menu->Configuration."},
        {"Label16", "Stop the navigation automatically."},
        {"Label17", "Save the web page."},
        {"Label18", "Print (with options) the loaded web page"},
        {"Label19", "Access and manage favorites (Included Zeredezu Explorer favorites)"},
        {"Label20", "Search text in the loaded web page."},
        {"Label21", "Copy, paste, cut, select, etc."},
        {"Label22", "This button will show you the archives an directories of your PC"},
        {"Label23", "Open the same URL in to an individual browser."},
        {"Label25",
         "Secure zone indicator. Normally it appear if you visit banks, and other secure sites. "
         "It is displayed on each browser."},
        // Kept from the design.
        {"Label26", "Zeredezu Tetrapane"},
        {"Label31", "Botones principales"},
    };
    for (const Whole& c : whole) EXPECT_EQ(labelOf(help(), c.control), c.text) << c.control;

    // The longer paragraphs open with the program's words and go on in ours.
    struct Opening {
        const char* control;
        const char* words;
    } openings[] = {
        {"Label27", "It is a multiple internet browser application"},
        {"Label28", "Forget the problem about some web pages"},
        {"Label8", "If you drag a link from some web page"},
        {"Label9", "Do not worry about popups windows."},
        {"Label29", "If you have a lot of browser windows"},
        {"Label30", "If do you want that a web page be loaded always at program startup"},
        {"Label1", "Situated in the program center, you have a star that you can drag."},
        {"Label4",
         "Access to main menu, where you can configure the start web pages for each "
         "browser"},
        {"Label5", "These buttons, located in the main program bar"},
    };
    for (const Opening& c : openings) {
        const std::string text = labelOf(help(), c.control);
        // rfind from 0 tests a prefix. The size check requires more than 20 further characters, so
        // a paragraph cut back to its opening words fails.
        EXPECT_EQ(text.rfind(c.words, 0), 0u) << c.control << ": " << text;
        EXPECT_GT(text.size(), std::string(c.words).size() + 20) << c.control;
    }
    EXPECT_NE(labelOf(help(), "Label30").find("\"Open this web automatically at startup\""),
              std::string::npos);
    EXPECT_NE(labelOf(help(), "Label29").find("\"Close all windows\""), std::string::npos);

    const std::string rule = labelOf(help(), "Label24");
    // npos from find_first_not_of('_') means the label holds only underscores. An empty text
    // passes as well.
    EXPECT_EQ(rule.find_first_not_of('_'), std::string::npos) << rule;
}

TEST_F(HelpWindowTest, FixedClientAreaWithAScrollingSheet) {
    writeSettings("[Form1]\nMostrarVentanaAyuda=0\n");
    startProgram();
    showAndWait(help());
    EXPECT_FALSE(help().get_resizable());
    Gtk::Widget* client = help().get_child();
    ASSERT_NE(client, nullptr);
    EXPECT_EQ(client->get_allocated_width(), 792);
    EXPECT_EQ(client->get_allocated_height(), 566);
    struct Band {
        const char* name;
        int height;
    } bands[] = {{"Panel1", 33}, {"ScrollBox1", 566 - 33 - 41}, {"Panel2", 41}};
    for (const Band& b : bands) {
        Gtk::Widget* w = findWidget(help(), b.name);
        ASSERT_NE(w, nullptr) << b.name;
        EXPECT_EQ(w->get_allocated_height(), b.height) << b.name;
        EXPECT_EQ(w->get_allocated_width(), 792) << b.name;
    }
    auto v = help().scrollBox().get_vadjustment();
    auto h = help().scrollBox().get_hadjustment();
    // At least 1100 is needed, because the last row, Label24, starts at 1092 on the sheet.
    EXPECT_GE(v->get_upper(), 1100);
    EXPECT_GT(v->get_upper(), v->get_page_size()) << "the sheet scrolls vertically";
    EXPECT_LE(h->get_upper(), h->get_page_size()) << "and never sideways";
    // The last row can be scrolled into view.
    v->set_value(v->get_upper() - v->get_page_size());
    pump(20);
    Gtk::Widget* rule = findWidget(help(), "Label24");
    int x = 0, y = 0;
    ASSERT_TRUE(rule->translate_coordinates(help().scrollBox(), 0, 0, x, y));
    EXPECT_GE(y, 0);
    EXPECT_LE(y + rule->get_allocated_height(), help().scrollBox().get_allocated_height());
}

TEST_F(HelpWindowTest, RowsSitAtTheirPlacesAndDoNotRunIntoEachOther) {
    writeSettings("[Form1]\nMostrarVentanaAyuda=0\n");
    startProgram();
    showAndWait(help());
    Gtk::Layout& sheet = help().sheet();

    struct Row {
        int top;
        const char* control;
    } rows[] = {
        {40, "Label33"},   {77, "Label26"},  {100, "Label27"},
        {140, "Label28"},  {176, "Label8"},  {218, "Label9"},
        {260, "Label29"},  {308, "Label30"}, {365, "Label31"},
        {387, "centro"},   {387, "Label1"},  {400, "NoPopupON"},
        {400, "Label6"},   {432, "Label2"},  {502, "Image4"},
        {502, "Label4"},   {550, "bt1"},     {550, "bt2"},
        {550, "bt3"},      {550, "bt4"},     {550, "Label5"},
        {590, "bt1234"},   {590, "Label7"},  {653, "Label32"},
        {696, "go1"},      {696, "Label10"}, {719, "I"},
        {719, "Label11"},  {743, "ad1"},     {743, "Label12"},
        {767, "re1"},      {767, "Label13"}, {791, "ho1"},
        {791, "Label14"},  {815, "bu1"},     {815, "Label15"},
        {839, "st1"},      {839, "Label16"}, {863, "sa1"},
        {863, "Label17"},  {887, "im1"},     {887, "Label18"},
        {911, "favIE1"},   {911, "Label19"}, {935, "buscartexto1"},
        {935, "Label20"},  {959, "edit1"},   {959, "Label21"},
        {983, "disco1"},   {983, "Label22"}, {1007, "abrirennuevaventana1"},
        {1007, "Label23"}, {1054, "df"},     {1054, "Label25"},
        {1092, "Label24"},
    };
    for (const Row& r : rows) {
        Gtk::Widget* w = findWidget(sheet, r.control);
        ASSERT_NE(w, nullptr) << r.control;
        // child_property_y reads the top each child was placed at on the layout, so it does not
        // depend on scrolling.
        EXPECT_EQ(sheet.child_property_y(*w).get_value(), r.top) << r.control;
    }
    // Labels plus pictures must equal the row count, so an extra or a lost child on the sheet
    // fails.
    EXPECT_EQ(partsOf(sheet).labels.size() + partsOf(sheet).pictures.size(), std::size(rows))
        << "every row of the page, and nothing else";

    // Every text fits in the visible width, wraps rather than running off,
    // and keeps clear of the rows below it and of the pictures.
    const int visibleWidth = help().scrollBox().get_allocated_width();
    SheetParts parts = partsOf(sheet);
    for (Gtk::Widget* label : parts.labels) {
        const Gdk::Rectangle a = label->get_allocation();
        // Each label must end at least 12 pixels before the right side of the scroll box.
        EXPECT_LE(a.get_x() + a.get_width(), visibleWidth - 12) << label->get_name();
        auto* l = static_cast<Gtk::Label*>(label);
        int textWidth = 0, textHeight = 0;
        // The Pango layout's pixel size is the text as laid out for the label. A width or height
        // beyond the allocation means part of the text is clipped.
        l->get_layout()->get_pixel_size(textWidth, textHeight);
        EXPECT_LE(textWidth, a.get_width()) << label->get_name() << " is cut";
        EXPECT_LE(textHeight, a.get_height()) << label->get_name() << " is cut";
        // Every pair is compared from both sides, so an overlap is reported once under each of the
        // two names.
        for (Gtk::Widget* other : parts.labels) {
            if (other == label) continue;
            EXPECT_FALSE(intersects(a, other->get_allocation()))
                << label->get_name() << " runs into " << other->get_name();
        }
        for (Gtk::Widget* picture : parts.pictures)
            EXPECT_FALSE(intersects(a, picture->get_allocation()))
                << label->get_name() << " covers " << picture->get_name();
    }
}

TEST_F(HelpWindowTest, PicturesAreTheProgramsOwnControls) {
    writeSettings("[Form1]\nMostrarVentanaAyuda=0\n");
    startProgram();
    showAndWait(help());

    // No empty picture anywhere: a misspelt picture name would show nothing.
    for (const char* name : {"Image1", "Image2"}) {
        auto* image = dynamic_cast<Gtk::Image*>(findWidget(help(), name));
        ASSERT_NE(image, nullptr) << name;
        EXPECT_GT(image->get_pixbuf()->get_width(), 1) << name;
    }
    // The banner is as wide as the client area, 792 pixels.
    EXPECT_EQ(dynamic_cast<Gtk::Image*>(findWidget(help(), "Image1"))->get_pixbuf()->get_width(),
              792)
        << "the banner spans the header";

    // The page shows the controls as the main window draws them.
    struct Shown {
        const char* picture;
        const char* mainControl;  // on the main window
    } same[] = {{"Image4", "Image4"}, {"bt2", "bt2"},
                {"bt1234", "bt1234"}, {"go1", "go1"},
                {"I", "at1"},         {"favIE1", "fa1"},
                {"disco1", "di1"},    {"abrirennuevaventana1", "an1"}};
    // Finds a named container and returns its child image's pixbuf, or an empty RefPtr when either
    // is missing. Comparing two RefPtrs checks that they hold the same Pixbuf object, not merely
    // equal pixels.
    auto pictureIn = [](Gtk::Widget& root, const std::string& name) -> Glib::RefPtr<Gdk::Pixbuf> {
        auto* box = dynamic_cast<Gtk::Bin*>(findWidget(root, name));
        auto* image = box ? dynamic_cast<Gtk::Image*>(box->get_child()) : nullptr;
        return image ? image->get_pixbuf() : Glib::RefPtr<Gdk::Pixbuf>();
    };
    for (const Shown& s : same) {
        auto onPage = pictureIn(help().sheet(), s.picture);
        ASSERT_TRUE(onPage) << s.picture;
        EXPECT_EQ(onPage, pictureIn(form(), s.mainControl)) << s.picture;
    }
    // The lock must be the very Pixbuf object that artwork returns for securezone.
    EXPECT_EQ(pictureIn(help().sheet(), "df"), artwork("securezone"))
        << "the English lock picture replaces the design one";

    for (Gtk::Widget* w : partsOf(help().sheet()).pictures) {
        auto* picture = dynamic_cast<ControlPicture*>(w);
        ASSERT_NE(picture, nullptr) << w->get_name();
        EXPECT_GT(picture->picture()->get_width(), 1) << w->get_name();
        // Buttons show the hand and their Spanish hint; star and lock neither.
        const bool button = w->get_name() != "centro" && w->get_name() != "df";
        EXPECT_EQ(picture->showsAsButton(), button) << w->get_name();
        GdkCursor* pointer = pointerOf(*picture);
        EXPECT_EQ(pointer && gdk_cursor_get_cursor_type(pointer) == GDK_HAND2, button)
            << w->get_name();
        EXPECT_EQ(!w->get_tooltip_text().empty(), button) << w->get_name();
    }
    EXPECT_EQ(findWidget(help().sheet(), "bt1")->get_tooltip_text(), "Maximizar este navegador");

    // A click on a picture does nothing, not even the buttons' pressed look.
    auto* go = dynamic_cast<Gtk::Bin*>(findWidget(help().sheet(), "go1"));
    mouseOn(*go, GDK_BUTTON_PRESS);
    pump(20);
    // The test reads the pressed look from the child's top margin, so after the press that margin
    // must still be 0.
    EXPECT_EQ(go->get_child()->get_margin_top(), 0);
    mouseOn(*go, GDK_BUTTON_RELEASE);
    pump(20);
    EXPECT_TRUE(help().get_visible());
}

class AboutBoxTest : public InfoWindowTest {};

TEST_F(AboutBoxTest, TitleAndTheLabelsOverThePicture) {
    writeSettings("[Form1]\nMostrarVentanaAyuda=0\n");
    startProgram();
    AboutBox& about = *app_->windows().about;
    EXPECT_FALSE(about.get_visible()) << "created hidden";
    showAndWait(about);
    EXPECT_EQ(about.get_title(), "About...");
    EXPECT_FALSE(about.get_resizable());
    EXPECT_EQ(about.get_child()->get_allocated_width(), 400);
    EXPECT_EQ(about.get_child()->get_allocated_height(), 250);
    auto* picture = dynamic_cast<Gtk::Image*>(findWidget(about, "Image1"));
    ASSERT_NE(picture, nullptr);
    // The picture fills the whole 400 by 250 client area, so the label positions below, measured
    // from the picture, are also positions in the box.
    EXPECT_EQ(picture->get_pixbuf()->get_width(), 400);
    EXPECT_EQ(picture->get_pixbuf()->get_height(), 250);

    struct Case {
        const char* control;
        std::string text;
        int left, top;
        int pixels;
        bool bold;
    } cases[] = {
        {"Label3", "version", 164, 96, 16, true},
        {"Label2", "6.2", 168, 120, 32, true},
        {"Label1", kMakerHost, 147, 188, 13, false},
    };
    for (const Case& c : cases) {
        auto* label = dynamic_cast<Gtk::Label*>(findWidget(about, c.control));
        ASSERT_NE(label, nullptr) << c.control;
        EXPECT_EQ(label->get_text(), c.text) << c.control;
        int x = 0, y = 0;
        ASSERT_TRUE(label->translate_coordinates(*picture, 0, 0, x, y));
        EXPECT_EQ(x, c.left) << c.control;
        EXPECT_EQ(y, c.top) << c.control;
        const Pango::FontDescription font = label->get_style_context()->get_font();
        // The style gives pixels; the font holds points, at 96 dots an inch.
        EXPECT_EQ(font.get_size(), c.pixels * Pango::SCALE * 3 / 4) << c.control;
        // Comparing with at least bold lets heavier weights count as bold too.
        EXPECT_EQ(font.get_weight() >= Pango::WEIGHT_BOLD, c.bold) << c.control;
    }
    about.hide();
}

TEST_F(AboutBoxTest, TheLinkOpensTheSiteAndTheBoxStaysOpen) {
    int opened = 0;
    // The box is built directly rather than through the application. Its third argument is the
    // action the link runs, and here it only counts the calls.
    AboutBox about("6.2", "www.maker.example", [&] { ++opened; });
    showAndWait(about);
    // The clickable link is the event box around Label1, so the events go to the box, not to the
    // label.
    auto* link = dynamic_cast<Gtk::EventBox*>(findWidget(about, "Label1")->get_parent());
    ASSERT_NE(link, nullptr);
    GdkCursor* pointer = pointerOf(*link);
    ASSERT_NE(pointer, nullptr);
    EXPECT_EQ(gdk_cursor_get_cursor_type(pointer), GDK_HAND2);
    for (int click = 1; click <= 2; ++click) {
        // A release alone must be handled and must open the site. Two clicks open it twice, and
        // the box stays visible after each.
        EXPECT_TRUE(mouseOn(*link, GDK_BUTTON_RELEASE));
        pump(20);
        EXPECT_EQ(opened, click);
        EXPECT_TRUE(about.get_visible());
    }
    about.hide();
}

}  // namespace tp::test
