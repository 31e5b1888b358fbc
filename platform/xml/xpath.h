#pragma once
// The location paths that selectNodes understands: child steps separated by "/", an
// optional leading "/" for a path from the document, names matched exactly, "*" for any
// element, "." and "..". That is all the play-list file needs; anything else is refused
// rather than half-understood.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct XPathStep {
  enum class Kind { Name, AnyElement, Self, Parent };
  Kind kind = Kind::Name;
  std::string name;  // for Kind::Name
  friend bool operator==(const XPathStep&, const XPathStep&) = default;
};

struct XPath {
  bool absolute = false;
  std::vector<XPathStep> steps;
  friend bool operator==(const XPath&, const XPath&) = default;
};

// nullopt when the expression is outside the subset or malformed.
std::optional<XPath> ParseXPath(std::string_view expression);

// An XML name: a letter, "_", ":" or a non-ASCII byte first, then also digits, "-", ".".
bool IsXmlName(std::string_view name);

}  // namespace platform
