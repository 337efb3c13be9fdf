#pragma once

namespace tp {

class TForm1;
class TRecursos;
class TPopupsBloqueados;
class TNav;
class Tconfiguracion;
class Tacercade;
class Tayuda;

// The seven windows created at start-up, in the order they are created. A
// window reaches the others through this, once all of them exist.
class AppWindows {
public:
    TForm1* form = nullptr;
    TRecursos* recursos = nullptr;
    TPopupsBloqueados* popups = nullptr;
    TNav* nav = nullptr;
    Tconfiguracion* config = nullptr;
    Tacercade* about = nullptr;
    Tayuda* help = nullptr;
};

}  // namespace tp
