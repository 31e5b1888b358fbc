#pragma once
// State shared by the units of the forms runtime only.
#include <memory>

#include "platform/base/types.h"

namespace forms {
class Container;
class Form;
class TimerControl;
}  // namespace forms

namespace forms::detail {

// Container windows: every form, picture box and user control window has this procedure.
void RegisterWindow(HWND hWnd, Container* container);
void UnregisterWindow(HWND hWnd);
Container* ContainerOf(HWND hWnd);
LRESULT ContainerWndProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);

// Unloaded forms wait here until no handler can be running on them.
void Bury(std::unique_ptr<Form> form);
void PurgeGraveyard();
bool Reaping();  // the graveyard is being emptied (no events are raised meanwhile)

// Timers tick on one hidden window of the runtime.
UINT_PTR RegisterTimer(TimerControl* timer);  // returns its id
void UnregisterTimer(UINT_PTR id);
HWND TimerWindow();

// Per-unit resets, run by the runtime's reset hook.
void ResetForms();
void ResetTimers();
void ResetMenus();
void SetRealEnd(bool on);
void QuitWhenNoFormsLoaded(bool on);
void FormUnloaded();  // ends the program's loop when it was the last loaded form
// Ends the program's loop when no form is loaded; run as the outermost event dispatch ends.
void QuitIfNoFormsLoaded();

}  // namespace forms::detail
