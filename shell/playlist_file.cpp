#include "shell/playlist_file.h"

#include <array>
#include <cstring>
#include <optional>
#include <utility>

#include "platform/xml/xml.h"

namespace playlist_file {
namespace {

using platform::DOMDocument;
using platform::DOMNode;

// ---- reading through the document ----

// The name of the group's heading, its first <Class>; none without a named heading.
std::optional<std::string> GroupName(const std::vector<DOMNode>& children) {
  for (const auto& child : children) {
    if (child.isElement() && child.nodeName() == "Class") return child.getAttribute("Name");
  }
  return std::nullopt;
}

void ReadGroup(const DOMNode& element, std::vector<Group>& groups) {
  if (!element.isElement()) return;
  const auto children = element.childNodes();
  auto name = GroupName(children);
  if (!name) return;
  Group& group = groups.emplace_back(Group{std::move(*name), {}});
  // Items count wherever they stand, before the heading too.
  for (const auto& child : children) {
    if (!child.isElement() || child.nodeName() != "li") continue;
    auto itemName = child.getAttribute("Name");
    auto url = child.getAttribute("URL");
    if (itemName && url) group.items.push_back({std::move(*itemName), std::move(*url)});
  }
}

std::vector<Group> ReadDocument(std::string_view bytes) {
  std::vector<Group> groups;
  DOMDocument document;
  document.loadXML(bytes);
  const DOMNode root = document.selectSingleNode("playlist");
  if (!root) return groups;
  for (const auto& child : root.childNodes()) ReadGroup(child, groups);
  return groups;
}

// ---- reading the written form ----

// Bytes that end a plain run of an attribute value.
constexpr std::array<bool, 256> StopBytes() {
  std::array<bool, 256> stops{};
  for (int c = 0; c < 0x20; ++c) stops[c] = true;
  stops['"'] = stops['&'] = stops['<'] = true;
  return stops;
}
constexpr std::array<bool, 256> kStops = StopBytes();

// The reader of the exact bytes the writer makes: no declaration, no blanks, the three
// element kinds with their attributes in the written order, values quoted with '"' and
// holding only the references the writer uses. It gives up (nullopt) at anything else,
// so whatever it accepts the document reads the same.
class WrittenForm {
 public:
  explicit WrittenForm(std::string_view bytes) : p_(bytes.data()), end_(bytes.data() + bytes.size()) {}

  std::optional<std::vector<Group>> Read() {
    std::vector<Group> groups;
    if (Take("<playlist/>")) return End() ? std::optional(std::move(groups)) : std::nullopt;
    if (!Take("<playlist>")) return std::nullopt;
    while (Take("<ul><Class Name=\"")) {
      Group& group = groups.emplace_back();
      if (!Value(group.name) || !Take("/>")) return std::nullopt;
      while (Take("<li Name=\"")) {
        Item& item = group.items.emplace_back();
        if (!Value(item.name) || !Take(" URL=\"") || !Value(item.url) || !Take("/>")) return std::nullopt;
      }
      if (!Take("</ul>")) return std::nullopt;
    }
    if (!Take("</playlist>") || !End()) return std::nullopt;
    return groups;
  }

 private:
  bool End() const { return p_ == end_; }

  template <std::size_t N>
  bool Take(const char (&literal)[N]) {
    constexpr std::size_t n = N - 1;
    if (static_cast<std::size_t>(end_ - p_) < n || std::memcmp(p_, literal, n) != 0) return false;
    p_ += n;
    return true;
  }

  // The value up to its closing quote, which is consumed.
  bool Value(std::string& out) {
    const char* run = p_;
    while (p_ != end_ && !kStops[static_cast<unsigned char>(*p_)]) ++p_;
    if (p_ == end_) return false;
    if (*p_ == '"') {
      out.assign(run, p_);
      ++p_;
      return true;
    }
    out.assign(run, p_);
    for (;;) {
      if (p_ == end_) return false;
      const char c = *p_;
      if (c == '"') {
        ++p_;
        return true;
      }
      if (c != '&' || !Reference(out)) return false;
      run = p_;
      while (p_ != end_ && !kStops[static_cast<unsigned char>(*p_)]) ++p_;
      out.append(run, p_);
    }
  }

  // One of the references the writer makes, appended as the byte it stands for.
  bool Reference(std::string& out) {
    static constexpr struct {
      std::string_view text;
      char byte;
    } kReferences[] = {{"&amp;", '&'}, {"&lt;", '<'}, {"&quot;", '"'}, {"&#09;", '\t'}, {"&#10;", '\n'}, {"&#13;", '\r'}};
    const std::string_view rest(p_, static_cast<std::size_t>(end_ - p_));
    for (const auto& r : kReferences) {
      if (rest.starts_with(r.text)) {
        out += r.byte;
        p_ += r.text.size();
        return true;
      }
    }
    return false;
  }

  const char* p_;
  const char* const end_;
};

// ---- writing ----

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

// Printable ASCII that an attribute value holds as it is.
constexpr std::array<bool, 256> PlainBytes() {
  std::array<bool, 256> plain{};
  for (int c = 0x20; c < 0x80; ++c) plain[c] = true;
  plain['&'] = plain['<'] = plain['"'] = false;
  return plain;
}
constexpr std::array<bool, 256> kPlain = PlainBytes();

// XmlSafe and the document's attribute escaping in one pass.
void AppendAttribute(std::string& out, std::string_view text) {
  std::size_t run = 0;
  for (std::size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (kPlain[b]) {
      ++i;
      continue;
    }
    out.append(text.data() + run, i - run);
    if (b < 0x80) {
      switch (b) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '"': out += "&quot;"; break;
        case '\t': out += "&#09;"; break;
        case '\n': out += "&#10;"; break;
        case '\r': out += "&#13;"; break;
        default: break;  // other control characters cannot stand in XML
      }
      run = ++i;
      continue;
    }
    char32_t cp = 0;
    const std::size_t len = DecodeUtf8(text, i, cp);
    if (len != 0 && XmlChar(cp)) {
      run = i;
      i += len;
      continue;
    }
    i += len == 0 ? 1 : len;
    run = i;
  }
  out.append(text.data() + run, text.size() - run);
}

}  // namespace

std::optional<std::vector<Group>> ParseWrittenForm(std::string_view bytes) { return WrittenForm(bytes).Read(); }

std::vector<Group> ParsePlayList(std::string_view bytes) {
  if (auto groups = ParseWrittenForm(bytes)) return std::move(*groups);
  return ReadDocument(bytes);
}

std::vector<Group> ReadPlayList(const std::string& path) {
  const std::optional<std::string> bytes = platform::ReadXmlFile(path);
  if (!bytes) return {};
  return ParsePlayList(*bytes);
}

Writer::Writer() { out_ = "<playlist"; }

void Writer::Group(std::string_view name) {
  out_ += open_ ? "</ul><ul><Class Name=\"" : "><ul><Class Name=\"";
  open_ = true;
  AppendAttribute(out_, name);
  out_ += "\"/>";
}

void Writer::Item(std::string_view name, std::string_view url) {
  out_ += "<li Name=\"";
  AppendAttribute(out_, name);
  out_ += "\" URL=\"";
  AppendAttribute(out_, url);
  out_ += "\"/>";
}

const std::string& Writer::Finish() {
  if (!finished_) out_ += open_ ? "</ul></playlist>" : "/>";
  finished_ = true;
  return out_;
}

bool WriteFileContent(const std::string& path, std::string_view content) { return platform::WriteXmlFile(path, content); }

bool WritePlayList(const std::string& path, const std::vector<Group>& groups) {
  Writer writer;
  for (const auto& group : groups) {
    writer.Group(group.name);
    for (const auto& item : group.items) writer.Item(item.name, item.url);
  }
  return WriteFileContent(path, writer.Finish());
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
