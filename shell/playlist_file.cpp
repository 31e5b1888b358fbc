#include "shell/playlist_file.h"

#include <functional>
#include <optional>
#include <utility>

#include "platform/xml/xml.h"

namespace playlist_file {
namespace {

using platform::DOMDocument;
using platform::DOMNode;

// The name of the group's heading, its first <Class>; none without a named heading.
std::optional<std::string> GroupName(const std::vector<DOMNode>& children) {
  for (const auto& child : children) {
    if (child.isElement() && child.nodeName() == "Class") return child.getAttribute("Name");
  }
  return std::nullopt;
}

void VisitGroup(const DOMNode& ul, const std::function<void(std::string)>& group,
                const std::function<void(std::string, std::string)>& item) {
  if (!ul.isElement() || ul.nodeName() != "ul") return;
  const auto children = ul.childNodes();
  auto name = GroupName(children);
  if (!name) return;
  group(std::move(*name));
  // Items count wherever they stand, before the heading too.
  for (const auto& child : children) {
    if (!child.isElement() || child.nodeName() != "li") continue;
    auto itemName = child.getAttribute("Name");
    auto url = child.getAttribute("URL");
    if (itemName && url) item(std::move(*itemName), std::move(*url));
  }
}

// Length of the UTF-8 sequence starting at s[i] and its code point; 0 when malformed.
std::size_t DecodeUtf8(std::string_view s, std::size_t i, char32_t& cp) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char b = byte(i);
  std::size_t len = 0;
  if (b < 0x80) {
    cp = b;
    return 1;
  }
  if (b >= 0xC2 && b <= 0xDF) len = 2, cp = b & 0x1F;
  else if (b >= 0xE0 && b <= 0xEF) len = 3, cp = b & 0x0F;
  else if (b >= 0xF0 && b <= 0xF4) len = 4, cp = b & 0x07;
  else return 0;
  if (i + len > s.size()) return 0;
  for (std::size_t k = 1; k < len; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (byte(i + k) & 0x3F);
  }
  const bool overlong = (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000);
  const bool surrogate = cp >= 0xD800 && cp <= 0xDFFF;
  if (overlong || surrogate || cp > 0x10FFFF) return 0;
  return len;
}

bool XmlChar(char32_t cp) {
  if (cp < 0x20) return cp == 0x09 || cp == 0x0A || cp == 0x0D;
  return cp != 0xFFFE && cp != 0xFFFF;
}

}  // namespace

void VisitPlayList(const std::string& path, const std::function<void(std::string)>& group,
                   const std::function<void(std::string, std::string)>& item) {
  DOMDocument document;
  document.load(path);
  const DOMNode root = document.selectSingleNode("playlist");
  if (!root) return;
  for (const auto& child : root.childNodes()) VisitGroup(child, group, item);
}

std::vector<Group> ReadPlayList(const std::string& path) {
  std::vector<Group> groups;
  VisitPlayList(
      path, [&](std::string name) { groups.push_back({std::move(name), {}}); },
      [&](std::string name, std::string url) { groups.back().items.push_back({std::move(name), std::move(url)}); });
  return groups;
}

bool WritePlayList(const std::string& path, const std::vector<Group>& groups) {
  DOMDocument document;
  DOMNode playlist = document.createElement("playlist");
  for (const auto& group : groups) {
    DOMNode ul = document.createElement("ul");
    DOMNode heading = document.createElement("Class");
    heading.setAttribute("Name", XmlSafe(group.name));
    ul.appendChild(heading);
    for (const auto& item : group.items) {
      DOMNode li = document.createElement("li");
      li.setAttribute("Name", XmlSafe(item.name));
      li.setAttribute("URL", XmlSafe(item.url));
      ul.appendChild(li);
    }
    playlist.appendChild(ul);
  }
  document.appendChild(playlist);
  return document.save(path);
}

std::string XmlSafe(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // Whole runs of good text are copied at once; only a bad sequence breaks a run.
  std::size_t run = 0;
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char b = static_cast<unsigned char>(text[i]);
    if (b >= 0x20 && b < 0x80) {
      ++i;
      continue;
    }
    char32_t cp = 0;
    const std::size_t len = DecodeUtf8(text, i, cp);
    if (len != 0 && XmlChar(cp)) {
      i += len;
      continue;
    }
    out.append(text.substr(run, i - run));
    i += len == 0 ? 1 : len;
    run = i;
  }
  out.append(text.substr(run));
  return out;
}

}  // namespace playlist_file
