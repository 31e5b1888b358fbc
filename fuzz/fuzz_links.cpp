// Addresses: resolution against a base, schemes, file URLs, and the main window's play
// and command link rules.
#include "fuzz/fuzz_support.h"
#include "platform/web/url.h"
#include "shell/play_links.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto f = fuzz::Fields(data, size, 3);
  // Three NUL-separated fields give the base address, the reference and the server, and any
  // missing field is empty.
  const std::string_view base = f[0], reference = f[1], server = f[2];

  (void)platform::UrlScheme(reference);
  const std::string resolved = platform::ResolveUrl(base, reference);
  (void)platform::ResolveUrl(resolved, reference);
  // The file URL is rebuilt only when a path could be taken from the reference.
  if (const auto path = platform::PathFromFileUrl(reference)) (void)platform::FileUrlFromPath(*path);

  const bool play = play_links::IsPlayUrl(reference);
  const std::string scheme = play_links::GetPlayScheme(reference);
  // A play URL is exactly one that yields a non-empty play scheme.
  FUZZ_CHECK(play == !scheme.empty());
  (void)play_links::HasScheme(reference, base);
  (void)play_links::RewritePlayUrl(reference, server);
  (void)play_links::RewriteCommandPlay(reference, server);
  // Each of the four views builds its command set for the reference, and that set is then
  // cancelled.
  for (auto view : {play_links::View::ListWeb, play_links::View::PlayWeb, play_links::View::W3, play_links::View::W2}) {
    (void)play_links::CommandsOf(view, reference).Cancel();
  }
  return 0;
}
