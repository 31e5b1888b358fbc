#pragma once
// Address rules of the web view: how a link is resolved against its page, and how local
// paths become file URLs and back.
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The scheme of an absolute URL, lower-cased ("http", "qvodplay"); "" when there is none.
std::string UrlScheme(std::string_view url);

// An href as the page's link reports it. References with a scheme of their own (player
// links such as "qvodplay://...", "mailto:", "http://...") are kept as written; relative,
// root-relative, protocol-relative, query and fragment references are resolved against
// base. Blanks around the reference and tabs or line breaks inside it are dropped, as the
// browser does. A base without "scheme://" leaves a relative reference as it is.
std::string ResolveUrl(std::string_view base, std::string_view reference);

// "/home/a b/x.html" -> "file:///home/a%20b/x.html". Backslashes are folder separators.
std::string FileUrlFromPath(std::string_view path);
// The local path of a "file:" URL ("file:///p" or "file://localhost/p"), decoded;
// nullopt for anything else.
std::optional<std::string> PathFromFileUrl(std::string_view url);

}  // namespace platform
