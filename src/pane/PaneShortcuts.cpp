/*
 * Maps GDK key presses to pane commands and carries them out on the pane's browser control.
 * paneShortcut lowercases the key value and keeps only the Ctrl, Shift and Alt bits of its state.
 * It then looks for an exact match in the main table before trying the zoom keys, whose match
 * ignores Shift. Pane::runCommand turns the command into a call on the browser or the address box,
 * and isQuitShortcut checks Ctrl+Q on its own.
 */
#include "pane/PaneShortcuts.h"

#include "pane/Pane.h"

namespace tp {

namespace {

constexpr unsigned kCtrl = GDK_CONTROL_MASK, kShift = GDK_SHIFT_MASK, kAlt = GDK_MOD1_MASK;

struct Shortcut {
    guint key;
    unsigned modifiers;  // exactly these of Ctrl, Shift and Alt
    PaneCommand command;
};

const Shortcut kShortcuts[] = {
    {GDK_KEY_l, kCtrl, PaneCommand::FocusAddress},
    {GDK_KEY_d, kAlt, PaneCommand::FocusAddress},
    {GDK_KEY_F5, 0, PaneCommand::Reload},
    {GDK_KEY_r, kCtrl, PaneCommand::Reload},
    {GDK_KEY_F5, kCtrl, PaneCommand::ReloadFromServer},
    {GDK_KEY_r, kCtrl | kShift, PaneCommand::ReloadFromServer},
    {GDK_KEY_Left, kAlt, PaneCommand::Back},
    {GDK_KEY_KP_Left, kAlt, PaneCommand::Back},
    {GDK_KEY_Right, kAlt, PaneCommand::Forward},
    {GDK_KEY_KP_Right, kAlt, PaneCommand::Forward},
    {GDK_KEY_Home, kAlt, PaneCommand::Home},
    {GDK_KEY_KP_Home, kAlt, PaneCommand::Home},
    {GDK_KEY_Escape, 0, PaneCommand::Stop},
    {GDK_KEY_f, kCtrl, PaneCommand::Find},
    {GDK_KEY_p, kCtrl, PaneCommand::Print},
    {GDK_KEY_s, kCtrl, PaneCommand::Save},
    {GDK_KEY_0, kCtrl, PaneCommand::ZoomReset},
    {GDK_KEY_KP_0, kCtrl, PaneCommand::ZoomReset},
};

// Zoom keys: on many layouts "+" needs Shift, so Shift does not matter here.
const Shortcut kZoomKeys[] = {
    {GDK_KEY_plus, kCtrl, PaneCommand::ZoomIn},
    {GDK_KEY_equal, kCtrl, PaneCommand::ZoomIn},
    {GDK_KEY_KP_Add, kCtrl, PaneCommand::ZoomIn},
    {GDK_KEY_minus, kCtrl, PaneCommand::ZoomOut},
    {GDK_KEY_underscore, kCtrl, PaneCommand::ZoomOut},
    {GDK_KEY_KP_Subtract, kCtrl, PaneCommand::ZoomOut},
};

// Other state bits, such as Caps Lock or held mouse buttons, are dropped, so they never block a
// match.
unsigned modifiersOf(const GdkEventKey& key) { return key.state & (kCtrl | kShift | kAlt); }

}  // namespace

std::optional<PaneCommand> paneShortcut(const GdkEventKey& key, bool inAddressBox) {
    // Lowercased so that Ctrl+Shift+R, which arrives as an uppercase R keyval, still meets the
    // lowercase entry listed with kCtrl | kShift.
    const guint keyval = gdk_keyval_to_lower(key.keyval);
    const unsigned modifiers = modifiersOf(key);
    for (const Shortcut& s : kShortcuts)
        if (s.key == keyval && s.modifiers == modifiers) {
            // While the address box has focus Escape is its own, and returning here also keeps the
            // zoom table from being tried.
            if (s.command == PaneCommand::Stop && inAddressBox) return std::nullopt;
            return s.command;
        }
    // Example: Ctrl+Shift+"+" gives Ctrl|Shift; with Shift masked off that equals kCtrl and yields
    // ZoomIn, while Ctrl+Alt+"+" still matches nothing.
    for (const Shortcut& s : kZoomKeys)
        if (s.key == keyval && s.modifiers == (modifiers & ~kShift)) return s.command;
    return std::nullopt;
}

bool isQuitShortcut(const GdkEventKey& key) {
    return gdk_keyval_to_lower(key.keyval) == GDK_KEY_q && modifiersOf(key) == kCtrl;
}

bool Pane::runCommand(PaneCommand command) {
    BrowserControl& b = *browser_;
    switch (command) {
        case PaneCommand::FocusAddress:
            addressBox_.entry().grab_focus();
            addressBox_.entry().select_region(0, -1);
            break;
        case PaneCommand::Reload:
            b.Refresh2(REFRESH_NORMAL);
            break;
        case PaneCommand::ReloadFromServer:
            b.Refresh2(REFRESH_COMPLETELY);
            break;
        case PaneCommand::Back:
            b.GoBack();
            break;
        case PaneCommand::Forward:
            b.GoForward();
            break;
        case PaneCommand::Home:
            // The home address is asked of the host for this pane's policy number.
            b.Navigate(host_.homeAddress(policy_.number));
            break;
        case PaneCommand::Stop:
            b.Stop();
            break;
        case PaneCommand::Find:
            b.ShowFindDialog();
            break;
        case PaneCommand::Print:
            b.ExecWB(ExecCommand::Print, ExecOption::PromptUser);
            break;
        case PaneCommand::Save:
            b.ExecWB(ExecCommand::SaveAs, ExecOption::Default);
            break;
        case PaneCommand::ZoomIn:
            b.Zoom(ZoomStep::In);
            break;
        case PaneCommand::ZoomOut:
            b.Zoom(ZoomStep::Out);
            break;
        case PaneCommand::ZoomReset:
            b.Zoom(ZoomStep::Reset);
            break;
    }
    // Every command is handled above, so the key is reported as used.
    return true;
}

}  // namespace tp
