#pragma once
// The start-up window: never seen. It probes the connection, fetches the remote
// configuration and version as zeph.ini, offers the update, and then hands over either to
// the updater or to the main window.
#include <optional>
#include <string>
#include <string_view>

#include "platform/forms/form.h"
#include "platform/net/net.h"

class loadme : public forms::Form {
 public:
  loadme();

  void Form_Load() override { loadme_Form_Load(); }
  void loadme_Form_Load();
  void loadme_nolink_Timer();
  void loadme_TmrLoad_Timer();

  forms::TextBox Text1{this, "Text1"};  // the installed version
  forms::TextBox Text2{this, "Text2"};  // the remote version; empty when there is none
  forms::Timer nolink{this, "nolink"};
  forms::Timer TmrLoad{this, "TmrLoad"};
  Inet Inet1;

 private:
  // Whether the user takes the update offered for the remote version.
  bool UpdateAccepted(const std::string& remote);
};

namespace startup {

inline constexpr std::string_view kVersionMarker = "== ";

// The (at most) three characters after the first "== " of the text; none without one.
std::optional<std::string> RemoteVersion(std::string_view text);

// Whether the installed version sorts strictly before the remote one, comparing the two
// strings ordinally by UTF-16 code unit (a prefix sorts first).
bool OffersUpdate(std::string_view local, std::string_view remote);

// The offer's text for the remote version.
std::string OfferText(std::string_view remote);

}  // namespace startup
