#include "shell/playlist_file.h"

#include <functional>
#include <optional>
#include <utility>

#include "platform/base/text.h"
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
    const platform::Utf8Char c = platform::DecodeUtf8(text, i);
    if (c.valid && XmlChar(c.cp)) {
      i += c.length;
      continue;
    }
    out.append(text.substr(run, i - run));
    i += c.length;
    run = i;
  }
  out.append(text.substr(run));
  return out;
}

}  // namespace playlist_file
