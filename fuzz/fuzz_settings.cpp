// wen.txt (the version marker, the update offer) and the settings the main window reads:
// the countdown length and zeph.ini's values.
#include "fuzz/fuzz_support.h"
#include "platform/base/text.h"
#include "platform/ini/ini.h"
#include "shell/loadme.h"
#include "shell/play_links.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto f = fuzz::Fields(data, size, 3);
  // Three fields give the wen.txt text, the local version and the countdown setting.
  const std::string_view wen = f[0], local = f[1], da = f[2];

  const std::string text = platform::AnsiToUtf8(wen);
  if (const auto remote = startup::RemoteVersion(text)) {
    // A version read from wen.txt is at most 3 characters long as counted by Len.
    FUZZ_CHECK(platform::Len(*remote) <= 3);
    (void)startup::OffersUpdate(local, *remote);
    (void)startup::OfferText(*remote);
  }
  std::string value;
  // One value string is reused for the url, name and ver lookups in the CONFIG section.
  for (const char* key : {"url", "name", "ver"}) (void)platform::FindProfileValue(text, "CONFIG", key, value);

  if (const auto seconds = play_links::CountdownSeconds(da)) {
    FUZZ_CHECK(*seconds > 0);
    std::int32_t left = *seconds;
    // Ticks run at most three times and stop early once left is no longer positive.
    for (int i = 0; i < 3 && left > 0; ++i) (void)play_links::CountdownTick(left);
    (void)play_links::CountdownCaption(*seconds);
  }
  return 0;
}
