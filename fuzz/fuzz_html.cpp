// A web page: decoding, parsing, the document's members and the play-list harvest.
#include "fuzz/fuzz_support.h"
#include "platform/web/html.h"
#include "shell/play_links.h"

// Splits the input into two fields, a content type and the page bytes, and drives them through
// detection, decoding, parsing, the member reads and the harvest; only the two checks judge
// results, the other calls just have to survive the text.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto f = fuzz::Fields(data, size, 2);
  const std::string_view contentType = f[0], bytes = f[1];
  const bool html = platform::IsHtmlContent(contentType, bytes);
  const std::string text = platform::DecodeHtml(bytes);
  const auto page = platform::HtmlDocument::Parse(text, "http://127.0.0.1:8642/kolt/list.html", html);
  FUZZ_CHECK(page != nullptr);
  (void)page->title();
  (void)page->baseUrl();
  for (const auto& a : page->getElementsByTagName("a")) {
    (void)a->href();
    (void)a->innerText();
  }
  for (const auto& e : page->getElementsByTagName("*")) {
    (void)e->tagName();
    (void)e->outerHTML();
    (void)e->getAttribute("src");
  }
  for (auto scheme : play_links::kPlaySchemes) {
    for (const auto& item : play_links::HarvestAnchors(*page, scheme, "http://127.0.0.1:8642/")) {
      // No harvested url may still contain the scheme it was harvested for, unless that scheme is
      // empty.
      FUZZ_CHECK(item.url.find(scheme) == std::string::npos || scheme.empty());
    }
  }
  // The content type is reused as a style string, so the style helpers also meet arbitrary text.
  const std::string style(contentType);
  (void)platform::WithStyleProperty(style, "border", platform::StyleProperty(style, "border"));
  (void)platform::EscapeHtml(bytes);
  return 0;
}
