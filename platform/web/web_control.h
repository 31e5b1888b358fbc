#pragma once
// The web-browser control: a child window placed on a form like any windowed control
// (name, Left/Top/Width/Height, Visible, Move, ZOrder), holding a headless browser. The
// browser's events are bound on the control by name:
//     ListWeb.BeforeNavigate2 = [this](const platform::Dispatch& pDisp, std::string& URL, ...) { ... };
#include <string>
#include <vector>

#include "platform/forms/control.h"
#include "platform/web/web_browser.h"

namespace forms {

class WebBrowser : public WindowedControl {
 private:
  // Declared first: the event references below are bound to its members.
  platform::WebBrowser browser_;

 public:
  WebBrowser(Container* parent, std::string name, int index = -1);

  bool Navigate(const std::string& url) { return browser_.Navigate(url); }
  bool Refresh() { return browser_.Refresh(); }
  bool GoBack() { return browser_.GoBack(); }
  bool GoForward() { return browser_.GoForward(); }
  bool Silent() const { return browser_.Silent(); }
  void Silent(bool on) { browser_.Silent(on); }
  platform::HtmlDocumentPtr Document() const { return browser_.Document(); }
  std::string LocationURL() const { return browser_.LocationURL(); }
  // The view itself (a display's engine drives it through it).
  platform::WebBrowser& Browser() { return browser_; }
  // The underlying browser object (the extender's Object).
  platform::Dispatch Object() const { return browser_.Object(); }
  const std::vector<std::string>& NavigationLog() const { return browser_.NavigationLog(); }
  // A user's click on an element of the page shown (see platform::WebBrowser::Click).
  bool ClickElement(const platform::HtmlElementPtr& element, bool newWindow = false) {
    return browser_.Click(element, newWindow);
  }

  decltype(platform::WebBrowser::BeforeNavigate2)& BeforeNavigate2 = browser_.BeforeNavigate2;
  decltype(platform::WebBrowser::DownloadBegin)& DownloadBegin = browser_.DownloadBegin;
  decltype(platform::WebBrowser::DocumentComplete)& DocumentComplete = browser_.DocumentComplete;
  decltype(platform::WebBrowser::NewWindow2)& NewWindow2 = browser_.NewWindow2;

  // A page is drawn over all of its extent: a pixel it covers in part shows the page, not
  // what lies under it.
  RECT WindowRect() const override { return CoveredPixelRect(); }

 protected:
  void Placed() override;
};

}  // namespace forms
