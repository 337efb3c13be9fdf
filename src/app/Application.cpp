#include "app/Application.h"

#include <glib-unix.h>
#include <gtkmm.h>

#include <csignal>

#include "app/Constantes.h"
#include "app/Recurso.h"
#include "app/Unit1.h"
#include "favorites/Config.h"
#include "info/Acerca.h"
#include "info/Ventanaayuda.h"
#include "popups/Navegador.h"
#include "popups/Popupsbloq.h"
#include "platform/StyleSheet.h"

namespace tp {

struct Application::Owned {
    std::unique_ptr<TForm1> form;
    std::unique_ptr<TRecursos> recursos;
    std::unique_ptr<TPopupsBloqueados> popups;
    std::unique_ptr<TNav> nav;
    std::unique_ptr<Tconfiguracion> config;
    std::unique_ptr<Tacercade> about;
    std::unique_ptr<Tayuda> help;
    std::vector<guint> signalSources;
};

Application::Application(const Paths& paths, BrowserFactory& browsers)
    : paths_(paths), browsers_(browsers), owned_(std::make_unique<Owned>()) {}

Application::~Application() {
    for (guint id : owned_->signalSources) g_source_remove(id);
    // The detached windows and dialogs go before the main window, which owns them.
    owned_->help.reset();
    owned_->about.reset();
    owned_->config.reset();
    owned_->nav.reset();
    owned_->popups.reset();
    owned_->recursos.reset();
    owned_->form.reset();
}

void Application::start() {
    Owned& o = *owned_;
    o.form = std::make_unique<TForm1>(paths_, browsers_, windows_);
    windows_.form = o.form.get();
    o.form->FormCreate();
    o.recursos = std::make_unique<TRecursos>();
    windows_.recursos = o.recursos.get();
    o.popups = std::make_unique<TPopupsBloqueados>();
    windows_.popups = o.popups.get();
    o.nav = std::make_unique<TNav>();
    windows_.nav = o.nav.get();
    o.config = std::make_unique<Tconfiguracion>();
    windows_.config = o.config.get();
    o.about = std::make_unique<Tacercade>(kAboutVersion, kMakerHost,
                                          [form = o.form.get()] { form->OpenMakerSite(); });
    windows_.about = o.about.get();
    o.help = std::make_unique<Tayuda>();
    windows_.help = o.help.get();

    // A desktop logout or a Ctrl+C closes the window the normal way, so the
    // settings are written as at any closing.
    auto closeMain = +[](gpointer self) -> gboolean {
        static_cast<Application*>(self)->owned_->form->close();
        return G_SOURCE_CONTINUE;
    };
    o.signalSources.push_back(g_unix_signal_add(SIGTERM, closeMain, this));
    o.signalSources.push_back(g_unix_signal_add(SIGINT, closeMain, this));
    o.signalSources.push_back(g_unix_signal_add(SIGHUP, closeMain, this));

    o.form->ShowFirstTime();
}

void Application::run() {
    start();
    if (owned_->form->get_visible()) Gtk::Main::run(*owned_->form);
}

void installStyleSheet() {
    static const char* css = R"css(
        .tp-address, .tp-address entry, .tp-address button {
            font-weight: bold; font-size: 13px;
            color: rgb(52, 89, 135); background-color: rgb(237, 242, 248);
            background-image: none; min-height: 18px; padding-top: 0; padding-bottom: 0;
        }
        .tp-statusbar { background-color: rgb(224, 233, 243); }
        .tp-status { font-size: 11px; color: rgb(52, 89, 135); }
        .tp-lock { background-color: white; }
        .tp-progress trough, .tp-progress progress { min-height: 8px; }
        .tp-panearea { background-color: rgb(214, 224, 238); }
        .tp-version { font-size: 10px; font-weight: bold; color: rgb(52, 89, 135); }
        .tp-counter { font-size: 11px; color: rgb(180, 40, 40); }
        .tp-link { font-size: 11px; color: rgb(30, 80, 200); }
        .tp-announcement { background-color: rgb(255, 248, 214); }
    )css";
    addStyleSheet(css);
}

}  // namespace tp
