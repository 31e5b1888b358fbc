// Message boxes as modal GTK dialogs and pop-up menus as GTK menus at the pointer.
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/display/display_impl.h"
#include "platform/forms/controls.h"
#include "platform/forms/form.h"
#include "platform/forms/runtime.h"

namespace platform::display::impl {
namespace {

using namespace forms;

// The button of an answer, with its access key after '_', as the platform's buttons have one.
const char* LabelOf(int answer) {
  // The vbCancel label has no '_', so OnKey never answers it by key; any answer not listed here
  // gets the default label.
  switch (answer) {
    case vbCancel: return "取消";
    case vbAbort: return "中止(_A)";
    case vbRetry: return "重试(_R)";
    case vbIgnore: return "忽略(_I)";
    case vbYes: return "是(_Y)";
    case vbNo: return "否(_N)";
    default: return "确定";
  }
}

GtkMessageType TypeOf(int style) {
  // The kind of message sits in bits 0x70 of style; any other value gives a plain message, and
  // IconOf gives no icon for it.
  switch (style & 0x70) {
    case vbCritical: return GTK_MESSAGE_ERROR;
    case vbQuestion: return GTK_MESSAGE_QUESTION;
    case vbExclamation: return GTK_MESSAGE_WARNING;
    case vbInformation: return GTK_MESSAGE_INFO;
    default: return GTK_MESSAGE_OTHER;
  }
}

const char* IconOf(int style) {
  switch (style & 0x70) {
    case vbCritical: return "dialog-error";
    case vbQuestion: return "dialog-question";
    case vbExclamation: return "dialog-warning";
    case vbInformation: return "dialog-information";
    default: return nullptr;
  }
}

// The access key is the letter after '_' in the label.
gboolean OnKey(GtkWidget* dialog, GdkEventKey* e, gpointer data) {
  // Combinations with Ctrl or Alt pass on to the dialog's own handling.
  if (e->state & (GDK_CONTROL_MASK | GDK_MOD1_MASK)) return FALSE;
  const guint key = gdk_keyval_to_lower(e->keyval);
  // data is the answers vector of ShowMessageBox, which lives while gtk_dialog_run runs. Only the
  // byte after '_' is matched, ignoring case, so 'y' and 'Y' both answer vbYes.
  for (int answer : *static_cast<const std::vector<int>*>(data)) {
    const char* mark = std::strchr(LabelOf(answer), '_');
    if (mark && mark[1] && gdk_keyval_to_lower(gdk_unicode_to_keyval(static_cast<unsigned char>(mark[1]))) == key) {
      gtk_dialog_response(GTK_DIALOG(dialog), answer);
      return TRUE;
    }
  }
  return FALSE;
}

// State of one pop-up run that the GTK callbacks share: the nested loop, the leaf item picked, and
// the id of the pending idle (0 when none).
struct MenuRun {
  GMainLoop* loop = nullptr;
  Menu* chosen = nullptr;
  guint quitting = 0;  // the idle that ends the run
};

void OnItemActivate(GtkMenuItem*, gpointer data) {
  auto* pair = static_cast<std::pair<MenuRun*, Menu*>*>(data);
  // Only records the choice; OnDeactivate ends the loop.
  pair->first->chosen = pair->second;
}

gboolean QuitSoon(gpointer data) {
  auto* run = static_cast<MenuRun*>(data);
  run->quitting = 0;
  g_main_loop_quit(run->loop);
  return G_SOURCE_REMOVE;
}

void OnDeactivate(GtkMenuShell*, gpointer data) {
  // The item's activate may come after the menu closes: let it arrive first.
  auto* run = static_cast<MenuRun*>(data);
  // At most one idle is queued; its id is kept so ShowPopupMenu can remove it if it has not run.
  if (!run->quitting) run->quitting = g_idle_add(QuitSoon, run);
}

// Hidden items are skipped, items with children become submenus built recursively, and only leaves
// get an activate handler whose data is a pair owned by bindings.
GtkWidget* Build(const Menu& menu, MenuRun& run, std::vector<std::unique_ptr<std::pair<MenuRun*, Menu*>>>& bindings) {
  GtkWidget* shell = gtk_menu_new();
  for (Menu* item : menu.Items()) {
    if (!item->Visible()) continue;
    GtkWidget* widget;
    if (item->IsSeparator()) {
      widget = gtk_separator_menu_item_new();
    } else {
      widget = gtk_menu_item_new_with_label(item->Caption().c_str());
      gtk_widget_set_sensitive(widget, item->Enabled());
      if (!item->Items().empty()) {
        gtk_menu_item_set_submenu(GTK_MENU_ITEM(widget), Build(*item, run, bindings));
      } else {
        // Each pair sits behind a unique_ptr, so its address stays fixed while the vector grows.
        bindings.push_back(std::make_unique<std::pair<MenuRun*, Menu*>>(&run, item));
        g_signal_connect(widget, "activate", G_CALLBACK(OnItemActivate), bindings.back().get());
      }
    }
    gtk_menu_shell_append(GTK_MENU_SHELL(shell), widget);
  }
  return shell;
}

class GtkDialogs final : public DialogHost {
 public:
  int ShowMessageBox(const std::string& prompt, int style, const std::string& title) override {
    const std::vector<int> answers = MsgBoxButtons(style);
    const int defaultAnswer = MsgBoxDefaultAnswer(style);
    GtkWidget* dialog = gtk_message_dialog_new(ForegroundGtkWindow(), GTK_DIALOG_MODAL, TypeOf(style),
                                               GTK_BUTTONS_NONE, "%s", prompt.c_str());
    gtk_window_set_title(GTK_WINDOW(dialog), title.c_str());
    if (const char* icon = IconOf(style)) {
      // GTK no longer shows the kind of message by itself; the platform's box does.
      G_GNUC_BEGIN_IGNORE_DEPRECATIONS
      GtkWidget* image = gtk_image_new_from_icon_name(icon, GTK_ICON_SIZE_DIALOG);
      gtk_message_dialog_set_image(GTK_MESSAGE_DIALOG(dialog), image);
      gtk_widget_show(image);
      G_GNUC_END_IGNORE_DEPRECATIONS
    }
    for (int answer : answers) gtk_dialog_add_button(GTK_DIALOG(dialog), LabelOf(answer), answer);
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), defaultAnswer);
    // As on the platform, a button's access key answers without Alt ("Y", "N").
    g_signal_connect(dialog, "key-press-event", G_CALLBACK(OnKey), const_cast<std::vector<int>*>(&answers));
    gtk_window_set_keep_above(GTK_WINDOW(dialog), TRUE);
    gtk_window_set_position(GTK_WINDOW(dialog), GTK_WIN_POS_CENTER);
    // Focuses the default button when the style's default answer is among the buttons.
    if (GtkWidget* w = gtk_dialog_get_widget_for_response(GTK_DIALOG(dialog), defaultAnswer)) gtk_widget_grab_focus(w);
    gtk_window_present(GTK_WINDOW(dialog));
    // gtk_dialog_run blocks in a nested loop; closing the window gives a response that is no
    // answer, which the check below turns into MsgBoxClosedAnswer.
    const int response = gtk_dialog_run(GTK_DIALOG(dialog));
    gtk_widget_destroy(dialog);
    for (int answer : answers)
      if (answer == response) return response;
    return MsgBoxClosedAnswer(style);
  }

  Menu* ShowPopupMenu(Form&, Menu& menu) override {
    MenuRun run;
    std::vector<std::unique_ptr<std::pair<MenuRun*, Menu*>>> bindings;
    GtkWidget* shell = Build(menu, run, bindings);
    // Owning the floating menu keeps it alive through gtk_widget_destroy until the unref below.
    g_object_ref_sink(shell);
    gtk_widget_show_all(shell);
    run.loop = g_main_loop_new(nullptr, FALSE);
    const gulong done = g_signal_connect(shell, "deactivate", G_CALLBACK(OnDeactivate), &run);
    // With a current event, the menu is placed by that event's pointer position, and the copy of
    // the event is freed.
    if (GdkEvent* trigger = gtk_get_current_event()) {
      gtk_menu_popup_at_pointer(GTK_MENU(shell), trigger);
      gdk_event_free(trigger);
    } else {
      // Popped up from a timer or a message, with no event to place it by: at the pointer.
      G_GNUC_BEGIN_IGNORE_DEPRECATIONS
      gtk_menu_popup(GTK_MENU(shell), nullptr, nullptr, nullptr, nullptr, 0, GDK_CURRENT_TIME);
      G_GNUC_END_IGNORE_DEPRECATIONS
    }
    // The loop runs only when the menu is shown; otherwise run.chosen stays null.
    if (gtk_widget_get_visible(shell)) g_main_loop_run(run.loop);
    // Disconnected before destruction, so tearing down cannot queue an idle that points at run,
    // which dies with this frame.
    g_signal_handler_disconnect(shell, done);
    // An idle queued but not yet run is removed for the same reason.
    if (run.quitting) g_source_remove(run.quitting);
    g_main_loop_unref(run.loop);
    gtk_widget_destroy(shell);
    g_object_unref(shell);
    // The chosen leaf, or null when the menu closed without a choice.
    return run.chosen;
  }
};

}  // namespace

void InstallDialogs() {
  // Static, so the pointer given to SetDialogHost stays valid for the whole run.
  static GtkDialogs dialogs;
  SetDialogHost(&dialogs);
}

}  // namespace platform::display::impl
