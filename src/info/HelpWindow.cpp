/*
 * Builds a fixed-size help dialog with three parts. The header holds a banner, a logo and a title.
 * The scrolling sheet holds control pictures and wrapping labels, placed at fixed positions from
 * the kPictures and kLabels tables. The footer holds the close button. Widgets are made with the
 * Spanish design texts and named after the tables. ApplyEnglishTexts then swaps in the English
 * texts and fills the sheet's lock picture from the footer's hidden Image3, so it must run after
 * the three build steps. Both the button and the close box only hide the window.
 */
#include "info/HelpWindow.h"

#include "platform/Artwork.h"
#include "platform/WidgetLookup.h"
#include "platform/WindowKeys.h"

namespace tp {

namespace {

// buildSheet adds each look to its label as one style class, chosen through styleClass.
enum class Look { Lead, Heading, Text, Counter, Rule };

// One label of the sheet with its designed (Spanish) text. `height` is the
// height of the picture a one-line label sits beside, so that the line is
// centred on it; 0 lets the text take what it needs.
struct SheetLabel {
    // The widget name; the English table and later lookups refer to the label by it.
    const char* name;
    // Position on the sheet and wrap width, in sheet pixels. height is 0 unless the label sits
    // beside a picture.
    int left, top, width, height;
    Look look;
    // The Spanish text the label is built with, before ApplyEnglishTexts runs.
    const char* design;
};

// One picture of a control on the sheet. A picture of a button carries the
// button's Spanish hint; the others (star, lock) carry none.
struct SheetPicture {
    // The widget name; ApplyEnglishTexts finds the lock picture by its name "df".
    const char* name;
    // The artwork name given to ControlPicture. It is empty for the lock, whose picture is set
    // later.
    const char* picture;
    int left, top;
    // Null leaves the picture plain; any other value makes buildSheet show the picture as a button
    // with this hint.
    const char* hint;
};

// Two columns: the left edge of the page and, for the pictures of the main
// bar and the toolbar, the text column to their right.
constexpr int kLeft = 16;
constexpr int kRight = 772;
// 756, the width of full-width labels running from x 16 to x 772.
constexpr int kFull = kRight - kLeft;
// Text beside the main bar starts at x 136 and is 636 wide (772 − 136).
constexpr int kBarText = 136;      // beside the main bar's buttons
// Toolbar text starts at x 52 and is 720 wide (772 − 52).
constexpr int kToolText = 52;      // beside a toolbar button
// The pop-up switch picture sits at x 400. Its counter label is 84 further right, at 484, and its
// text label starts below at 400 and is 372 wide.
constexpr int kRightColumn = 400;  // the popup switch, beside the star's text

// Tops run down the sheet and all lie within the 1120-pixel sheet height. A label that shares its
// top with a picture in kPictures sits beside it, as Label10 at 696 does beside go1.
const SheetLabel kLabels[] = {
    {"Label33", kLeft, 40, kFull, 0, Look::Lead,
     "Si lee esta ayuda, que le llevará 5 minutos, estará preparado para usar internet Tetrapane."},
    {"Label26", kLeft, 77, kFull, 0, Look::Heading, "Zeredezu Tetrapane"},
    {"Label27", kLeft, 100, kFull, 0, Look::Text,
     "Es un programa de navegación múltiple por internet: la ventana principal tiene cuatro "
     "navegadores, y cada uno carga una de sus páginas favoritas al iniciar el programa."},
    {"Label28", kLeft, 140, kFull, 0, Look::Text,
     "Olvídese del problema de algunas páginas web que cambian su página de inicio o se añaden a "
     "sus favoritos sin preguntarle: con Tetrapane ya no pueden hacerlo."},
    {"Label8", kLeft, 176, kFull, 0, Look::Text,
     "Si arrastra un enlace de una página web y lo suelta sobre otro navegador, el enlace se "
     "carga en ese navegador."},
    {"Label9", kLeft, 218, kFull, 0, Look::Text,
     "No se preocupe por las ventanas emergentes. Las ventanas nuevas se abren en la barra de "
     "tareas del programa, no en la barra de tareas del escritorio."},
    {"Label29", kLeft, 260, kFull, 0, Look::Text,
     "Si tiene muchas ventanas de navegador abiertas, puede cerrarlas todas a la vez con "
     "\"Cerrar todas las ventanas\" en el menú del botón derecho."},
    {"Label30", kLeft, 308, kFull, 0, Look::Text,
     "Si desea que una página web se cargue siempre al iniciar el programa, elija \"Abrir esta "
     "web automáticamente al iniciar\" en el menú del botón derecho; se abrirá en el próximo "
     "inicio."},
    {"Label31", kLeft, 365, kFull, 0, Look::Heading, "Botones principales"},
    {"Label1", 116, 387, 260, 0, Look::Text,
     "Situada en el centro del programa, tiene una estrella que puede arrastrar para cambiar el "
     "tamaño de los cuatro navegadores."},
    {"Label6", kRightColumn + 84, 400, 200, 19, Look::Counter, "[25 bloqueadas][ver...]"},
    {"Label2", kRightColumn, 432, kRight - kRightColumn, 0, Look::Text,
     "Con \"No Popup\" puede activar la opción que cierra todas las ventanas nuevas no "
     "solicitadas, como la publicidad. Pulse sobre bloqueadas para ver la lista de direcciones "
     "bloqueadas."},
    {"Label4", kBarText, 502, kRight - kBarText, 0, Look::Text,
     "Acceso al menú principal, donde puede configurar las páginas de inicio de cada navegador y "
     "organizar sus favoritos, también los de Zeredezu Explorer. Los botones de cada navegador se "
     "explican más abajo."},
    {"Label5", kBarText, 550, kRight - kBarText, 0, Look::Text,
     "Estos botones, situados en la barra principal del programa, maximizan el navegador del "
     "mismo número."},
    {"Label7", kBarText, 590, kRight - kBarText, 0, Look::Text,
     "Pulse este botón si tiene algún navegador maximizado y quiere ver los cuatro navegadores "
     "principales."},
    {"Label32", kLeft, 653, kFull, 0, Look::Heading, "Los botones de los navegadores"},
    {"Label10", kToolText, 696, kRight - kToolText, 23, Look::Text,
     "Botón Ir. Al pulsarlo, el navegador va a la dirección escrita en la caja de direcciones."},
    {"Label11", kToolText, 719, kRight - kToolText, 23, Look::Text,
     "Botón Atrás. Va a la página web anterior."},
    {"Label12", kToolText, 743, kRight - kToolText, 23, Look::Text,
     "Botón Adelante. Va a la página web siguiente."},
    {"Label13", kToolText, 767, kRight - kToolText, 23, Look::Text,
     "Vuelve a cargar la página web actual."},
    {"Label14", kToolText, 791, kRight - kToolText, 23, Look::Text,
     "Va a la página de inicio. Puede configurar las páginas de inicio en Menú->Configuración."},
    {"Label15", kToolText, 815, kRight - kToolText, 23, Look::Text,
     "Buscar en internet. Va a la página de búsqueda configurada en Menú->Configuración."},
    {"Label16", kToolText, 839, kRight - kToolText, 23, Look::Text, "Detiene la navegación."},
    {"Label17", kToolText, 863, kRight - kToolText, 23, Look::Text, "Guarda la página web."},
    {"Label18", kToolText, 887, kRight - kToolText, 23, Look::Text,
     "Imprime (con opciones) la página web cargada"},
    {"Label19", kToolText, 911, kRight - kToolText, 23, Look::Text,
     "Acceso y gestión de favoritos (incluidos los favoritos de Zeredezu Explorer)"},
    {"Label20", kToolText, 935, kRight - kToolText, 23, Look::Text,
     "Busca un texto en la página web cargada."},
    {"Label21", kToolText, 959, kRight - kToolText, 23, Look::Text,
     "Copiar, pegar, cortar, seleccionar, etc."},
    {"Label22", kToolText, 983, kRight - kToolText, 23, Look::Text,
     "Este botón le muestra los archivos y carpetas de su PC"},
    {"Label23", kToolText, 1007, kRight - kToolText, 23, Look::Text,
     "Abre la misma dirección en un navegador individual."},
    {"Label25", 76, 1054, kRight - 76, 0, Look::Text,
     "Indicador de zona segura. Normalmente aparece si visita bancos y otros sitios seguros. Se "
     "muestra en cada navegador."},
    {"Label24", kLeft, 1092, kFull, 0, Look::Rule,
     "_________________________________________________________________________________________"
     "_______________________________"},
};

// Pictures line up with the labels of the same top. The four maximise pictures sit 28 pixels
// apart, at x 16, 44, 72 and 100.
const SheetPicture kPictures[] = {
    {"centro", "centrooff", kLeft, 387, nullptr},
    {"NoPopupON", "NoPopupON", kRightColumn, 400,
     "Activar o desactivar el bloqueo de popups"},
    {"Image4", "MenuEN", kLeft, 502, "Menú principal"},
    {"bt1", "max1", kLeft, 550, "Maximizar este navegador"},
    {"bt2", "max2", kLeft + 28, 550, "Maximizar este navegador"},
    {"bt3", "max3", kLeft + 56, 550, "Maximizar este navegador"},
    {"bt4", "max4", kLeft + 84, 550, "Maximizar este navegador"},
    {"bt1234", "max1234", kLeft, 590, "Ver los cuatro navegadores"},
    {"go1", "go", kLeft, 696, "Ir"},
    {"I", "back", kLeft, 719, "Página anterior"},
    {"ad1", "forward", kLeft, 743, "Página siguiente"},
    {"re1", "reload", kLeft, 767, "Recargar"},
    {"ho1", "home", kLeft, 791, "Inicio"},
    {"bu1", "search", kLeft, 815, "Buscar en internet"},
    {"st1", "stop", kLeft, 839, "Detener"},
    {"sa1", "save", kLeft, 863, "Guardar página..."},
    {"im1", "print", kLeft, 887, "Imprimir"},
    {"favIE1", "favorites", kLeft, 911, "Favoritos..."},
    {"buscartexto1", "find", kLeft, 935, "Buscar texto..."},
    {"edit1", "edit", kLeft, 959, "Editar"},
    {"disco1", "disks", kLeft, 983, "Mostrar los archivos de mi PC"},
    {"abrirennuevaventana1", "newwindow", kLeft, 1007, "Recargar en una ventana nueva"},
    // The design's lock picture is the Spanish one, which the program does
    // not ship: ApplyEnglishTexts puts Image3's picture in its place.
    {"df", "", kLeft, 1054, nullptr},
};

// A value outside the five cases falls back to the body-text class.
const char* styleClass(Look look) {
    switch (look) {
        case Look::Lead:
            return "tp-help-lead";
        case Look::Heading:
            return "tp-help-heading";
        case Look::Text:
            return "tp-help-text";
        case Look::Counter:
            return "tp-help-counter";
        case Look::Rule:
            return "tp-help-rule";
    }
    return "tp-help-text";
}

}  // namespace

std::span<const EnglishText> HelpWindow::englishTexts() {
    // The table is static, so the returned span still points at live storage after the call. Its
    // names are those set in the tables and in buildHeader; Label3 is the header title.
    static const EnglishText table[] = {
        {"Label3", TextProperty::Caption, "Help"},
        {"Label33", TextProperty::Caption,
         "If you read this help, that will take to you 5 minutes, you will be ready to use "
         "internet Tetrapane."},
        {"Label27", TextProperty::Caption,
         "It is a multiple internet browser application: the main window holds four browsers, "
         "and each of them loads one of your favourite web pages when the program starts, so you "
         "have your four pages ready at once."},
        {"Label28", TextProperty::Caption,
         "Forget the problem about some web pages that change your home page or add themselves "
         "to your favorites without asking you. Here a web page can not change your home page "
         "nor touch your favorites."},
        {"Label8", TextProperty::Caption,
         "If you drag a link from some web page and drop it on another browser, the link is "
         "loaded in that browser. So you can read a page in one browser and open its links in "
         "the others."},
        {"Label9", TextProperty::Caption,
         "Do not worry about popups windows. The new browser windows are opened in the "
         "program's own taskbar, at the bottom of the main window, not in the taskbar of your "
         "desktop, so they never fill it."},
        {"Label29", TextProperty::Caption,
         "If you have a lot of browser windows in the program's taskbar, you do not need to "
         "close them one by one: click on any of them with the right button and choose \"Close "
         "all windows\" to close all of them at once."},
        {"Label30", TextProperty::Caption,
         "If do you want that a web page be loaded always at program startup, click with the "
         "right button on the taskbar button of its window and choose \"Open this web "
         "automatically at startup\". The next time you start the program, that page will be "
         "opened for you."},
        {"Label1", TextProperty::Caption,
         "Situated in the program center, you have a star that you can drag. Drag it with the "
         "mouse and the four browsers change their size: the ones you need more become bigger."},
        {"Label6", TextProperty::Caption, "[25 blocked][view...]"},
        {"Label2", TextProperty::Caption,
         "With \"No Popup\" you can activate the option that close all not requested new "
         "windows, like advertisements. Click on blocked to see the blocked URLs list."},
        {"Label4", TextProperty::Caption,
         "Access to main menu, where you can configure the start web pages for each browser and "
         "organize your favorites, Zeredezu Explorer's favorites included. The browsers buttons "
         "are explained below."},
        {"Label5", TextProperty::Caption,
         "These buttons, located in the main program bar, maximize the browser with the same "
         "number: button 1 shows browser 1 in the whole window, button 2 browser 2, and so on."},
        {"Label7", TextProperty::Caption,
         "Click this button if you have some browser maximized and you want to view the four "
         "main browsers."},
        {"Label32", TextProperty::Caption, "The browsers buttons"},
        {"Label10", TextProperty::Caption,
         "Go button. When you click on it, the browser will navigate to the URL writen on the "
         "address box."},
        {"Label11", TextProperty::Caption, "Back button. Navigate to previous web page."},
        {"Label12", TextProperty::Caption, "Forward button. Navigate to next web page."},
        {"Label13", TextProperty::Caption, "Reload the current web page."},
        {"Label14", TextProperty::Caption,
         "Navigate to start page. You can configure the starts web pages at "
         "Menu->Configuration."},
        {"Label15", TextProperty::Caption,
         "Search in internet. Navigate to the default search web page, configured at "
         "Menu->Configuration."},
        {"Label16", TextProperty::Caption, "Stop the navigation automatically."},
        {"Label17", TextProperty::Caption, "Save the web page."},
        {"Label18", TextProperty::Caption, "Print (with options) the loaded web page"},
        {"Label19", TextProperty::Caption,
         "Access and manage favorites (Included Zeredezu Explorer favorites)"},
        {"Label20", TextProperty::Caption, "Search text in the loaded web page."},
        {"Label21", TextProperty::Caption, "Copy, paste, cut, select, etc."},
        {"Label22", TextProperty::Caption,
         "This button will show you the archives an directories of your PC"},
        {"Label23", TextProperty::Caption, "Open the same URL in to an individual browser."},
        {"Label25", TextProperty::Caption,
         "Secure zone indicator. Normally it appear if you visit banks, and other secure sites. "
         "It is displayed on each browser."},
    };
    // The array converts to a span covering all of its entries.
    return table;
}

HelpWindow::HelpWindow() {
    installInfoStyle();
    set_name("ayuda");
    closeOnEscape(*this);
    set_title("Ayuda");
    set_resizable(false);
    set_type_hint(Gdk::WINDOW_TYPE_HINT_DIALOG);
    set_position(Gtk::WIN_POS_CENTER);

    // The builders name and place every widget first. show_all then makes them visible, and only
    // after that are the English texts applied, since that step looks widgets up among the built
    // ones.
    buildHeader();
    buildSheet();
    buildFooter();
    // The three parts are packed at their requested sizes without growing, so the window is 792
    // wide and 33 + 492 + 41 = 566 high.
    root_.pack_start(header_, false, false);
    root_.pack_start(taskbarScroll_, false, false);
    root_.pack_start(footer_, false, false);
    add(root_);
    root_.show_all();
    // show_all also showed Image3, which only carries the English lock picture, so it is hidden
    // again here.
    lockPicture_.hide();

    ApplyEnglishTexts();
}

void HelpWindow::buildHeader() {
    header_.set_name("Panel1");
    header_.set_size_request(kClientWidth, kHeaderHeight);
    banner_.set_name("Image1");
    // The banner is stretched over the whole header, whatever its own size.
    banner_.set(
        artwork("help-banner")->scale_simple(kClientWidth, kHeaderHeight, Gdk::INTERP_BILINEAR));
    header_.put(banner_, 0, 0);
    logo_.set_name("Image2");
    logo_.set(artwork("logo"));
    // The logo takes 140 × 33 at x 4, so the title starts after it at 156, leaving a 12-pixel gap.
    logo_.set_size_request(140, kHeaderHeight);
    logo_.set_valign(Gtk::ALIGN_START);
    header_.put(logo_, 4, 0);
    title_.set_name("Label3");
    title_.set_text("Ayuda");
    // Taking the full header height with yalign 0.5 centres the one-line title vertically.
    title_.set_size_request(-1, kHeaderHeight);
    title_.set_yalign(0.5);
    header_.put(title_, 156, 0);
}

void HelpWindow::buildSheet() {
    taskbarScroll_.set_name("ScrollBox1");
    // The sheet never scrolls sideways, because it is exactly the client width. It scrolls down
    // because the 1120-pixel sheet is taller than the 492-pixel box (566 − 33 − 41).
    taskbarScroll_.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
    taskbarScroll_.set_shadow_type(Gtk::SHADOW_NONE);
    taskbarScroll_.set_size_request(kClientWidth, kClientHeight - kHeaderHeight - kFooterHeight);
    sheet_.set_size(kClientWidth, kSheetHeight);
    taskbarScroll_.add(sheet_);

    // Pictures go on the sheet first, then labels. pictures_ and labels_ own the widgets and keep
    // them alive while the layout holds them by reference.
    for (const SheetPicture& p : kPictures) {
        auto picture = std::make_unique<ControlPicture>(p.name, p.picture);
        // Only pictures with a hint become buttons; the star and the lock stay plain pictures.
        if (p.hint) picture->showAsButton(p.hint);
        sheet_.put(*picture, p.left, p.top);
        pictures_.push_back(std::move(picture));
    }
    for (const SheetLabel& l : kLabels) {
        auto label = std::make_unique<WrappedLabel>(l.name, l.width, l.design);
        label->get_style_context()->add_class(styleClass(l.look));
        // A fixed height with yalign 0.5 centres the single line beside its picture, so Label10
        // gets 23 pixels to match its toolbar row. With height 0 the wrapped text sets its own
        // height.
        if (l.height > 0) {
            label->set_size_request(-1, l.height);
            label->set_yalign(0.5);
        }
        sheet_.put(*label, l.left, l.top);
        labels_.push_back(std::move(label));
    }
}

void HelpWindow::buildFooter() {
    footer_.set_name("Panel2");
    footer_.get_style_context()->add_class("tp-help-footer");
    footer_.set_size_request(kClientWidth, kFooterHeight);
    closeButton_.set_name("Button1");
    // The close button is 96 × 27 and is centred both across and down the 41-pixel footer.
    closeButton_.set_size_request(96, 27);
    closeButton_.set_valign(Gtk::ALIGN_CENTER);
    closeButton_.signal_clicked().connect([this] { onCloseClicked(); });
    footer_.set_center_widget(closeButton_);
    lockPicture_.set_name("Image3");
    // Image3 is loaded here so that ApplyEnglishTexts can copy its pixbuf onto the sheet's lock
    // picture; the constructor hides it again after show_all.
    lockPicture_.set(artwork("securezone"));
    footer_.pack_start(lockPicture_, false, false);
}

void HelpWindow::ApplyEnglishTexts() {
    set_title("Help");
    // The entries carry the widget names used in the tables and in buildHeader, so renaming a
    // widget there means renaming its entry too.
    applyTexts(*this, englishTexts());
    // Fills the sheet's empty lock picture from Image3. If no ControlPicture named df is found,
    // the call changes nothing.
    if (auto* lock = dynamic_cast<ControlPicture*>(findWidget(sheet_, "df")))
        lock->setPicture(lockPicture_.get_pixbuf());
}

// Hides rather than destroys, like the close box, so the same window can be shown again.
void HelpWindow::onCloseClicked() { hide(); }

bool HelpWindow::on_delete_event(GdkEventAny*) {
    // The close box only hides the window: it is made once and shown again
    // from the menu.
    hide();
    // Returning true stops GTK's default handler, which would destroy the window.
    return true;
}

}  // namespace tp
