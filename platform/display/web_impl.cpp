// Web views over WebKitGTK: the engine loads, runs scripts and draws; its decisions and
// load events are handed to the view, which raises the same events as without a display.
#include <memory>
#include <string>
#include <string_view>

#include "platform/base/text.h"
#include "platform/display/display_impl.h"
#include "platform/process/process.h"
#include "platform/web/url.h"
#include "platform/web/web_browser.h"
// After the platform's headers (see display_impl.h).
#include <webkit2/webkit2.h>

namespace platform::display::impl {
namespace {

// The rendered page, as the document class parses it.
constexpr const char* kPageHtml = "document.documentElement ? document.documentElement.outerHTML : ''";

bool Reachable(const std::string& address) {
  const std::string scheme = UrlScheme(address);
  return scheme == "http" || scheme == "https" || scheme == "file" || scheme == "about";
}

bool IsAttachment(WebKitResponsePolicyDecision* decision) {
  WebKitURIResponse* response = webkit_response_policy_decision_get_response(decision);
  SoupMessageHeaders* headers = response ? webkit_uri_response_get_http_headers(response) : nullptr;
  const char* disposition = headers ? soup_message_headers_get_one(headers, "Content-Disposition") : nullptr;
  if (!disposition) return false;
  const std::string_view value = disposition;
  return EqualsNoCase(TrimAscii(value.substr(0, value.find(';')), kSpaceTabCrLf), "attachment");
}

// Nothing a page offers is ever saved: a download is cancelled as it starts, and again
// (handled, so the engine picks no file) if it still asks for a destination. No file in
// the download folder is created, replaced or removed.
gboolean OnDecideDestination(WebKitDownload* download, gchar*, gpointer) {
  webkit_download_cancel(download);
  return TRUE;
}

void OnDownloadStarted(WebKitWebContext*, WebKitDownload* download, gpointer) {
  g_signal_connect(download, "decide-destination", G_CALLBACK(OnDecideDestination), nullptr);
  webkit_download_cancel(download);
}

// A page's new window that no handler cancelled or took into a view of its own opens in
// the user's browser. The handler may have destroyed the view: nothing of it is touched after.
void NewWindow(WebBrowser& browser, const std::string& address) {
  if (!browser.EngineNewWindow(address)) OpenWithDesktop(address);
}

class WebKitView final : public WebEngineView {
 public:
  WebKitView(WebBrowser& browser, HWND window) : browser_(browser), window_(window) {
    // Each view has a web process of its own. Views sharing one lose the loads of hidden
    // views when the engine swaps that process on a view's move from a local page to the
    // portal, which a loaded machine makes likely.
    view_ = WEBKIT_WEB_VIEW(webkit_web_view_new());
    // Drawn by GTK in the view's own window, a page follows each resize at once and is cut
    // by its holder's shape; a composited page is drawn apart and, after a resize, left
    // rows of the old frame on the screen.
    webkit_settings_set_hardware_acceleration_policy(webkit_web_view_get_settings(view_),
                                                     WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    g_signal_connect(view_, "decide-policy", G_CALLBACK(OnDecide), this);
    g_signal_connect(view_, "load-changed", G_CALLBACK(OnLoadChanged), this);
    g_signal_connect(view_, "load-failed", G_CALLBACK(OnLoadFailed), this);
    g_signal_connect(view_, "script-dialog", G_CALLBACK(OnScriptDialog), this);
    g_signal_connect(view_, "create", G_CALLBACK(OnCreate), this);
    AddWebWidget(window_, GTK_WIDGET(view_));
  }

  ~WebKitView() override {
    *alive_ = false;
    g_signal_handlers_disconnect_by_data(view_, this);
    webkit_web_view_stop_loading(view_);
    RemoveWebWidget(window_);
  }

  void Navigate(const std::string& address) override { webkit_web_view_load_uri(view_, address.c_str()); }
  void Refresh() override { webkit_web_view_reload(view_); }
  void GoBack() override { webkit_web_view_go_back(view_); }
  void GoForward() override { webkit_web_view_go_forward(view_); }

 private:
  static gboolean OnDecide(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                           gpointer self) {
    auto* v = static_cast<WebKitView*>(self);
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
      // The engine's default downloads what it cannot show; a view here shows or drops.
      auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
      if (webkit_response_policy_decision_is_mime_type_supported(response) && !IsAttachment(response)) {
        webkit_policy_decision_use(decision);
      } else {
        webkit_policy_decision_ignore(decision);
      }
      return TRUE;
    }
    auto* nav = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
    WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(nav);
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    const std::string address = uri ? uri : "";
    if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
      webkit_policy_decision_ignore(decision);
      NewWindow(v->browser_, address);
      return TRUE;
    }
    if (v->showingError_) {
      webkit_policy_decision_use(decision);
      return TRUE;
    }
    const char* frame = webkit_navigation_action_get_frame_name(action);
    const std::shared_ptr<bool> alive = v->alive_;
    g_object_ref(decision);
    const bool go = v->browser_.EngineBeforeNavigate(address, true, frame ? frame : "");
    // A handler may have destroyed the view, or started another navigation on it.
    if (!*alive || !go || !Reachable(address)) webkit_policy_decision_ignore(decision);
    else webkit_policy_decision_use(decision);
    g_object_unref(decision);
    return TRUE;
  }

  static void OnLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer self) {
    auto* v = static_cast<WebKitView*>(self);
    if (event == WEBKIT_LOAD_STARTED && !v->showingError_) {
      v->browser_.EngineDownloadBegin();
      return;
    }
    if (event != WEBKIT_LOAD_FINISHED) return;
    if (v->failed_) {
      v->failed_ = false;  // the error page follows
      return;
    }
    auto* pending = new Pending{v->alive_, v};
    webkit_web_view_evaluate_javascript(view, kPageHtml, -1, nullptr, nullptr, nullptr, OnPageHtml, pending);
  }

  struct Pending {
    std::shared_ptr<bool> alive;
    WebKitView* view;
  };

  static void OnPageHtml(GObject* source, GAsyncResult* result, gpointer data) {
    std::unique_ptr<Pending> pending(static_cast<Pending*>(data));
    JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, nullptr);
    std::string html;
    if (value) {
      if (jsc_value_is_string(value)) {
        gchar* text = jsc_value_to_string(value);
        html = text ? text : "";
        g_free(text);
      }
      g_object_unref(value);
    }
    if (!*pending->alive) return;
    WebKitView* v = pending->view;
    v->showingError_ = false;
    const char* uri = webkit_web_view_get_uri(v->view_);
    const std::string address = v->errorAddress_.empty() ? (uri ? uri : "") : v->errorAddress_;
    v->errorAddress_.clear();
    const std::shared_ptr<bool> alive = v->alive_;
    v->browser_.EngineDocumentComplete(html, address);
    if (*alive) v->ApplyBody();
  }

  // What the handlers set on the parsed body (scroll bar, border) goes to the page shown.
  void ApplyBody() {
    const HtmlDocumentPtr document = browser_.Document();
    const HtmlElementPtr body = document ? document->body() : nullptr;
    if (!body) return;
    std::string script;
    if (body->scroll() == "no") script += "document.body.style.overflow='hidden';";
    if (auto style = body->getAttribute("style")) {
      gchar* quoted = g_strescape(style->c_str(), nullptr);
      script += std::string("document.body.style.cssText+=';") + quoted + "';";
      g_free(quoted);
    }
    if (script.empty()) return;
    script = "if (document.body) {" + script + "}";
    webkit_web_view_evaluate_javascript(view_, script.c_str(), -1, nullptr, nullptr, nullptr, nullptr, nullptr);
  }

  static gboolean OnLoadFailed(WebKitWebView* view, WebKitLoadEvent, gchar* uri, GError* error, gpointer self) {
    auto* v = static_cast<WebKitView*>(self);
    // A navigation that was ignored or superseded is no failure to show.
    if (g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED) ||
        g_error_matches(error, WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE))
      return TRUE;
    const std::string address = uri ? uri : "";
    v->failed_ = true;
    v->showingError_ = true;
    v->errorAddress_ = address;
    webkit_web_view_load_alternate_html(view, ErrorPageHtml(address).c_str(), address.c_str(), nullptr);
    return TRUE;
  }

  static gboolean OnScriptDialog(WebKitWebView*, WebKitScriptDialog*, gpointer self) {
    // Handled (and so never shown) when the view is silent.
    return static_cast<WebKitView*>(self)->browser_.Silent() ? TRUE : FALSE;
  }

  static GtkWidget* OnCreate(WebKitWebView*, WebKitNavigationAction* action, gpointer self) {
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    NewWindow(static_cast<WebKitView*>(self)->browser_, uri ? uri : "");
    return nullptr;
  }

  WebBrowser& browser_;
  HWND window_;
  WebKitWebView* view_ = nullptr;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  bool failed_ = false, showingError_ = false;
  std::string errorAddress_;
};

std::unique_ptr<WebEngineView> MakeView(WebBrowser& browser, HWND window) {
  return std::make_unique<WebKitView>(browser, window);
}

}  // namespace

void InstallWebEngine() {
  // Every view is made in the default context.
  g_signal_connect(webkit_web_context_get_default(), "download-started", G_CALLBACK(OnDownloadStarted), nullptr);
  SetWebEngineFactory(&MakeView);
}

}  // namespace platform::display::impl
