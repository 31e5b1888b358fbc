// The notification area: each icon a GtkStatusIcon with its picture and tip, its clicks
// sent to the owner as the callback message; balloons as desktop notifications.
#include <map>
#include <string>
#include <utility>

#include "platform/base/text.h"
#include "platform/display/display_impl.h"
#include "platform/forms/runtime.h"
#include "platform/pictures/pictures.h"
#include "platform/shell/shell.h"
#include "platform/windows/windows.h"
// After the platform's headers (see display_impl.h).
#include <libnotify/notify.h>

// GtkStatusIcon is the one way to an XEmbed tray, which GTK 3 still supports but has
// marked for removal.
G_GNUC_BEGIN_IGNORE_DEPRECATIONS

namespace platform::display::impl {
namespace {

// One mirrored tray icon. iconHandle and tip keep what was last handed to GTK, so Update calls GTK
// only when the icon's data has changed.
struct Icon {
  HWND hWnd = nullptr;
  UINT uID = 0;
  GtkStatusIcon* status = nullptr;
  DWORD iconHandle = 0;
  std::string tip;
};

// Icons are keyed by owner window and uID, the same pair that the tray calls name an icon by.
struct State {
  std::map<std::pair<HWND, UINT>, Icon> icons;
  std::size_t seen = 0;  // calls of the tray log already mirrored
  bool notifyReady = false;
};

State& S() {
  static State* s = new State;
  return *s;
}

// Reads a fixed char field up to its first NUL, or all N chars when it has none. A char[4] holding
// "abcd" gives "abcd" and nothing past the array is read.
template <std::size_t N>
std::string Text(const char (&field)[N]) {
  std::size_t n = 0;
  while (n < N && field[n]) ++n;
  return AnsiToUtf8(std::string_view(field, n));
}

// Null when the icon has no image or no pixels. The caller owns the returned pixbuf and must unref
// it.
GdkPixbuf* PixbufOf(HICON icon) {
  const IconImage* image = GetIconImage(icon);
  return image && image->pixels ? impl::PixbufOf(*image->pixels, image->alpha) : nullptr;
}

void Send(const Icon* icon, UINT mouseMessage) { InjectTrayMouse(icon->hWnd, icon->uID, mouseMessage); }

// GTK sends a plain press before each double press, so a double click arrives as DOWN then DBLCLK.
// Triple presses and the middle button send nothing. Returning TRUE stops any other handler from
// acting on the event.
gboolean OnPress(GtkStatusIcon*, GdkEventButton* e, gpointer data) {
  const auto* icon = static_cast<const Icon*>(data);
  const bool twice = e->type == GDK_2BUTTON_PRESS;
  if (e->type != GDK_BUTTON_PRESS && !twice) return TRUE;
  switch (e->button) {
    case 1: Send(icon, twice ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN); break;
    case 3: Send(icon, twice ? WM_RBUTTONDBLCLK : WM_RBUTTONDOWN); break;
    default: break;
  }
  return TRUE;
}

gboolean OnRelease(GtkStatusIcon*, GdkEventButton* e, gpointer data) {
  const auto* icon = static_cast<const Icon*>(data);
  switch (e->button) {
    case 1: Send(icon, WM_LBUTTONUP); break;
    case 3: Send(icon, WM_RBUTTONUP); break;
    default: break;
  }
  return TRUE;
}

struct BalloonOwner {
  HWND hWnd;
  UINT uID;
};

void OnBalloonClicked(NotifyNotification*, char*, gpointer data) {
  const auto* owner = static_cast<const BalloonOwner*>(data);
  InjectTrayMouse(owner->hWnd, owner->uID, NIN_BALLOONUSERCLICK);
}

// An empty szInfo shows no balloon. notify_init is tried again on each balloon until it succeeds
// once.
void ShowBalloon(const NOTIFYICONDATAA& d) {
  const std::string text = Text(d.szInfo);
  if (text.empty()) return;
  State& s = S();
  if (!s.notifyReady) s.notifyReady = notify_init(forms::App::Title().c_str());
  if (!s.notifyReady) return;
  NotifyNotification* n = notify_notification_new(Text(d.szInfoTitle).c_str(), text.c_str(), nullptr);
  // A zero uTimeout leaves the notification server's own timeout.
  if (d.uTimeout) notify_notification_set_timeout(n, static_cast<gint>(d.uTimeout));
  // The owner is freed by the destroy callback that was passed along with the action.
  auto* owner = new BalloonOwner{UnpackWindow(d.hWnd), d.uID};
  notify_notification_add_action(n, "default", "", OnBalloonClicked, owner,
                                 [](gpointer p) { delete static_cast<BalloonOwner*>(p); });
  // No notification service on the desktop: the balloon is simply not seen.
  notify_notification_show(n, nullptr);
  g_object_unref(n);
}

// iconHandle is updated even when no pixbuf can be made. The old picture then stays, and the same
// handle is not tried again.
void Update(Icon& icon, const NOTIFYICONDATAA& now) {
  if (now.hIcon != icon.iconHandle) {
    icon.iconHandle = now.hIcon;
    if (GdkPixbuf* pix = PixbufOf(UnpackIcon(now.hIcon))) {
      gtk_status_icon_set_from_pixbuf(icon.status, pix);
      g_object_unref(pix);
    }
  }
  const std::string tip = Text(now.szTip);
  if (tip != icon.tip) {
    icon.tip = tip;
    gtk_status_icon_set_tooltip_text(icon.status, tip.c_str());
  }
}

}  // namespace

// Picks up the tray call log from where the last sync stopped. A log shorter than seen has been
// restarted, so it is read again from the start. Calls that failed are skipped.
void SyncTray() {
  State& s = S();
  const auto& log = TrayCallLog();
  if (log.size() < s.seen) s.seen = 0;
  for (; s.seen < log.size(); ++s.seen) {
    const TrayCall& call = log[s.seen];
    if (!call.result) continue;
    const HWND owner = UnpackWindow(call.data.hWnd);
    const auto key = std::make_pair(owner, call.data.uID);
    if (call.message == NIM_DELETE) {
      auto it = s.icons.find(key);
      if (it == s.icons.end()) continue;
      gtk_status_icon_set_visible(it->second.status, FALSE);
      g_object_unref(it->second.status);
      s.icons.erase(it);
      continue;
    }
    // Every call other than a delete shows the icon's current data, not the data in the call. An
    // icon that is gone by now is skipped.
    const NOTIFYICONDATAA* now = FindTrayIcon(owner, call.data.uID);
    if (!now) continue;
    auto it = s.icons.find(key);
    if (it == s.icons.end()) {
      Icon& icon = s.icons[key];
      icon.hWnd = owner;
      icon.uID = call.data.uID;
      icon.status = gtk_status_icon_new();
      // The handlers get the map element's address. std::map elements stay in place while other
      // keys are added or erased.
      g_signal_connect(icon.status, "button-press-event", G_CALLBACK(OnPress), &icon);
      g_signal_connect(icon.status, "button-release-event", G_CALLBACK(OnRelease), &icon);
      Update(icon, *now);
      gtk_status_icon_set_visible(icon.status, TRUE);
    } else {
      Update(it->second, *now);
    }
    if (call.data.uFlags & NIF_INFO) ShowBalloon(*now);
  }
}

}  // namespace platform::display::impl

G_GNUC_END_IGNORE_DEPRECATIONS
