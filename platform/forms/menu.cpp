// Menus and pop-up menus. With no display, the item a user would choose comes from a
// script that tests fill; every popup is logged.
#include <deque>

#include "platform/forms/controls.h"
#include "platform/forms/detail.h"
#include "platform/forms/form.h"
#include "platform/windows/windows.h"

namespace forms {
namespace {

// Scripted captions are taken from the front, one per popup, and the log gains one record per
// popup, in order, until ResetMenus clears both.
struct MenuState {
  std::deque<std::string> script;
  std::vector<PopupRecord> log;
};

// Created on the first call; every later call reaches the same state.
MenuState& Menus() {
  static MenuState* state = new MenuState;
  return *state;
}

// The clickable item with this caption: visible, enabled, not a separator, not a
// sub-menu; searched through visible, enabled sub-menus.
Menu* FindChoice(const Menu& menu, const std::string& caption) {
  // The search is depth-first in item order, so when captions repeat the first matching item wins.
  // A hidden or disabled sub-menu hides all of its items.
  for (Menu* item : menu.Items()) {
    if (!item->Visible() || !item->Enabled() || item->IsSeparator()) continue;
    // An item with children is never chosen itself, even when its caption matches.
    if (item->Items().empty()) {
      if (item->Caption() == caption) return item;
    } else if (Menu* inner = FindChoice(*item, caption)) {
      return inner;
    }
  }
  return nullptr;
}

}  // namespace

Menu::Menu(Form* form, std::string name, std::string caption)
    : name_(std::move(name)), caption_(std::move(caption)), form_(form) {}

Menu::Menu(Menu* parent, std::string name, std::string caption)
    : name_(std::move(name)), caption_(std::move(caption)), form_(parent->form_), parent_(parent) {
  // Items keep construction order, which is the order the popup lists and searches them.
  parent->items_.push_back(this);
}

void Form::PopupMenu(Menu& menu, int flags, std::optional<double> X, std::optional<double> Y, Menu* defaultMenu) {
  (void)flags, (void)defaultMenu;
  detail::EnsureRuntime();
  auto& s = Menus();
  PopupRecord record{name_, menu.Name(), {}, {}, {}, {}};
  GetCursorPos(&record.at);
  // Only a coordinate that is given replaces the cursor's. With X alone, X is scaled to client
  // pixels and made screen-relative, while Y stays the cursor's.
  if (X || Y) {
    POINT at{static_cast<LONG>(ScaleToPixels(X.value_or(0))), static_cast<LONG>(ScaleToPixels(Y.value_or(0)))};
    ClientToScreen(hWnd(), &at);
    if (X) record.at.x = at.x;
    if (Y) record.at.y = at.y;
  }
  // Only top-level visible items are listed, and disabled ones are included; items inside
  // sub-menus are not listed.
  for (Menu* item : menu.Items()) {
    if (!item->Visible()) continue;
    record.items.push_back(item->Caption());
    record.enabled.push_back(item->Enabled());
  }
  Menu* chosen = nullptr;
  // A script entry is used up even when it is empty or matches nothing. The dialog host is asked
  // only when the script is empty.
  if (!s.script.empty()) {
    const std::string wanted = s.script.front();
    s.script.pop_front();
    if (!wanted.empty()) chosen = FindChoice(menu, wanted);
  } else if (DialogHost* host = GetDialogHost()) {
    chosen = host->ShowPopupMenu(*this, menu);
  }
  if (chosen) record.chosen = chosen->Caption();
  s.log.push_back(record);
  if (chosen) Raise(chosen->Click);
}

void ScriptPopupChoices(std::initializer_list<std::string> captions) {
  detail::EnsureRuntime();
  for (const auto& c : captions) Menus().script.push_back(c);
}

const std::vector<PopupRecord>& PopupLog() { return Menus().log; }

namespace detail {
void ResetMenus() {
  Menus().script.clear();
  Menus().log.clear();
}
}  // namespace detail

}  // namespace forms
