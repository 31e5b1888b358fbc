/*
 * Parses a small path language into an XPath. It trims the expression, records a leading "/" as
 * absolute and splits the rest at each "/". Each piece becomes one step: ".", "..", "*", or an XML
 * name checked byte by byte. Any other piece, including an empty one, rejects the whole
 * expression.
 */
#include "platform/xml/xpath.h"

#include "platform/base/text.h"

namespace platform {
namespace {

bool IsNameStart(unsigned char c) {
  // Any byte of 0x80 or above counts, so UTF-8 names pass without being decoded.
  return c >= 0x80 || c == '_' || c == ':' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool IsNameChar(unsigned char c) {
  return IsNameStart(c) || c == '-' || c == '.' || (c >= '0' && c <= '9');
}

std::optional<XPathStep> ParseStep(std::string_view text) {
  text = TrimAscii(text, kSpaceTabCrLf);
  if (text == ".") return XPathStep{XPathStep::Kind::Self, {}};
  if (text == "..") return XPathStep{XPathStep::Kind::Parent, {}};
  if (text == "*") return XPathStep{XPathStep::Kind::AnyElement, {}};
  if (!IsXmlName(text)) return std::nullopt;
  return XPathStep{XPathStep::Kind::Name, std::string(text)};
}

}  // namespace

bool IsXmlName(std::string_view name) {
  if (name.empty() || !IsNameStart(static_cast<unsigned char>(name.front()))) return false;
  for (char c : name) {
    if (!IsNameChar(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

std::optional<XPath> ParseXPath(std::string_view expression) {
  expression = TrimAscii(expression, kSpaceTabCrLf);
  XPath path;
  if (!expression.empty() && expression.front() == '/') {
    path.absolute = true;
    expression.remove_prefix(1);
    // "/" alone selects the document itself.
    if (TrimAscii(expression, kSpaceTabCrLf).empty()) return path;
  }
  while (true) {
    const auto slash = expression.find('/');
    auto step = ParseStep(expression.substr(0, slash));
    if (!step) return std::nullopt;
    path.steps.push_back(std::move(*step));
    if (slash == std::string_view::npos) break;
    expression.remove_prefix(slash + 1);
  }
  return path;
}

}  // namespace platform
