/*
 * Creates the control's child window, shows the browser in it, and copies the control's Visible to
 * the browser whenever it is placed.
 */
#include "platform/web/web_control.h"

namespace forms {

WebBrowser::WebBrowser(Container* parent, std::string name, int index)
    : WindowedControl(parent, std::move(name), "Shell Embedding", nullptr, index) {
  browser_.ShowIn(hWnd());
}

void WebBrowser::Placed() {
  WindowedControl::Placed();
  browser_.Visible(Visible());
}

}  // namespace forms
