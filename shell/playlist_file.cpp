#include "shell/playlist_file.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <utility>

#include "platform/base/files.h"
#include "platform/base/program_folder.h"
#include "platform/base/text.h"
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

void ReadGroup(const DOMNode& element, Sink& sink) {
  if (!element.isElement()) return;
  const auto children = element.childNodes();
  auto name = GroupName(children);
  if (!name) return;
  sink.Group(*name);
  // Items count wherever they stand, before the heading too.
  for (const auto& child : children) {
    if (!child.isElement() || child.nodeName() != "li") continue;
    auto itemName = child.getAttribute("Name");
    auto url = child.getAttribute("URL");
    if (itemName && url) sink.Item(*itemName, *url);
  }
}

void ReadDocument(std::string_view bytes, Sink& sink) {
  DOMDocument document;
  document.loadXML(bytes);
  const DOMNode root = document.selectSingleNode("playlist");
  if (!root) return;
  for (const auto& child : root.childNodes()) ReadGroup(child, sink);
}

class ToVector final : public Sink {
 public:
  void Group(std::string_view name) override { groups.push_back({std::string(name), {}}); }
  void Item(std::string_view name, std::string_view url) override {
    groups.back().items.push_back({std::string(name), std::string(url)});
  }
  std::vector<playlist_file::Group> groups;
};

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
// holding only the references the writer uses. It gives up at anything else, so whatever
// it accepts the document reads the same. The scan only notes where the values lie;
// nothing reaches the sink until the whole file has passed, so that bytes the document
// must read instead leave no trace.
class WrittenForm {
 public:
  // The bytes are decoded in place as they are read: a value shrinks where it holds a
  // reference. Once a scan has failed, the bytes are no longer the file's.
  WrittenForm(char* bytes, std::size_t size) : begin_(bytes), p_(bytes), end_(bytes + size) {}

  bool Scan() {
    // Offsets and sizes are noted in 32 bits; a larger file is read by the document.
    if (static_cast<std::size_t>(end_ - begin_) >= kGroup) return false;
    // The shortest entry, an item with empty values, takes 20 bytes.
    entries_.reserve(static_cast<std::size_t>(end_ - begin_) / 20 + 1);
    if (Take("<playlist/>")) return End();
    if (!Take("<playlist>")) return false;
    while (Take("<ul><Class Name=\"")) {
      Entry& group = entries_.emplace_back();
      group.url.size = kGroup;
      if (!Value(group.name) || !Take("/>")) return false;
      while (Take("<li Name=\"")) {
        Entry& item = entries_.emplace_back();
        if (!Value(item.name) || !Take(" URL=\"") || !Value(item.url) || !Take("/>")) return false;
      }
      if (!Take("</ul>")) return false;
    }
    return Take("</playlist>") && End();
  }

  void Emit(Sink& sink) {
    for (const Entry& e : entries_) {
      if (e.url.size == kGroup) {
        sink.Group(Text(e.name));
      } else {
        sink.Item(Text(e.name), Text(e.url));
      }
    }
  }

 private:
  // A value: where its decoded text starts in the bytes, and its length.
  struct Raw {
    std::uint32_t offset = 0;
    std::uint32_t size = 0;
  };
  // A group has no URL: its size is kGroup.
  struct Entry {
    Raw name, url;
  };
  static constexpr std::uint32_t kGroup = ~std::uint32_t{0};

  struct Reference {
    std::string_view text;
    char byte;
  };
  static constexpr Reference kReferences[] = {{"&amp;", '&'},  {"&lt;", '<'},   {"&quot;", '"'},
                                              {"&#09;", '\t'}, {"&#10;", '\n'}, {"&#13;", '\r'}};

  bool End() const { return p_ == end_; }

  template <std::size_t N>
  bool Take(const char (&literal)[N]) {
    constexpr std::size_t n = N - 1;
    if (static_cast<std::size_t>(end_ - p_) < n || std::memcmp(p_, literal, n) != 0) return false;
    p_ += n;
    return true;
  }

  // Sixteen or eight bytes at a time while none of them ends the run.
  static const char* SkipPlain(const char* p, const char* end) {
#ifdef __SSE2__
    const __m128i quote = _mm_set1_epi8('"'), amp = _mm_set1_epi8('&'), lt = _mm_set1_epi8('<');
    const __m128i control = _mm_set1_epi8(0x1F);
    while (end - p >= 16) {
      const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      // Bytes up to 0x1F are those that the unsigned minimum with 0x1F leaves unchanged.
      const __m128i stops = _mm_or_si128(
          _mm_or_si128(_mm_cmpeq_epi8(x, quote), _mm_cmpeq_epi8(x, amp)),
          _mm_or_si128(_mm_cmpeq_epi8(x, lt), _mm_cmpeq_epi8(_mm_min_epu8(x, control), x)));
      const int mask = _mm_movemask_epi8(stops);
      if (mask != 0) return p + std::countr_zero(static_cast<unsigned>(mask));
      p += 16;
    }
#endif
    constexpr std::uint64_t kOnes = 0x0101010101010101u, kHighs = 0x8080808080808080u;
    const auto has = [](std::uint64_t x, unsigned char c) {
      const std::uint64_t y = x ^ (kOnes * c);
      return (y - kOnes) & ~y & kHighs;
    };
    while (end - p >= 8) {
      std::uint64_t x;
      std::memcpy(&x, p, 8);
      const std::uint64_t control = (x - kOnes * 0x20) & ~x & kHighs;
      // The lowest flagged byte is exact (a borrow can only flag bytes above it).
      const std::uint64_t stops = control | has(x, '"') | has(x, '&') | has(x, '<');
      if (stops != 0) return p + std::countr_zero(stops) / 8;
      p += 8;
    }
    while (p != end && !kStops[static_cast<unsigned char>(*p)]) ++p;
    return p;
  }

  static const Reference* ReferenceAt(const char* p, const char* end) {
    const std::string_view rest(p, static_cast<std::size_t>(end - p));
    if (rest.size() < 4) return nullptr;
    const auto match = [&](const Reference& r) { return rest.starts_with(r.text) ? &r : nullptr; };
    switch (rest[1]) {
      case 'a': return match(kReferences[0]);
      case 'l': return match(kReferences[1]);
      case 'q': return match(kReferences[2]);
      case '#':
        for (const Reference& r : std::span(kReferences).subspan(3)) {
          if (rest.starts_with(r.text)) return &r;
        }
        return nullptr;
      default: return nullptr;
    }
  }

  // Notes the value up to its closing quote, which is consumed.
  bool Value(Raw& raw) {
    char* const begin = p_;
    p_ = const_cast<char*>(SkipPlain(p_, end_));
    if (p_ == end_) return false;
    char* out = p_;
    while (*p_ != '"') {
      const Reference* r = *p_ == '&' ? ReferenceAt(p_, end_) : nullptr;
      if (r == nullptr) return false;
      *out++ = r->byte;
      p_ += r->text.size();
      char* const run = p_;
      p_ = const_cast<char*>(SkipPlain(p_, end_));
      if (p_ == end_) return false;
      std::memmove(out, run, static_cast<std::size_t>(p_ - run));
      out += p_ - run;
    }
    raw.offset = static_cast<std::uint32_t>(begin - begin_);
    raw.size = static_cast<std::uint32_t>(out - begin);
    ++p_;
    return true;
  }

  std::string_view Text(const Raw& raw) const { return {begin_ + raw.offset, raw.size}; }

  char* const begin_;
  char* p_;
  char* const end_;
  std::vector<Entry> entries_;
};

// ---- writing ----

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

// Whether all eight bytes of a word are plain, tested at once: most of a play list is
// ASCII addresses, and a byte-by-byte test costs the save more than the writing.
constexpr bool PlainWord(std::uint64_t w) {
  constexpr std::uint64_t kOnes = 0x0101010101010101, kHigh = 0x8080808080808080;
  const auto hasZero = [](std::uint64_t x) { return ((x - kOnes) & ~x & kHigh) != 0; };
  const bool below20 = ((w - 0x20 * kOnes) & ~w & kHigh) != 0;
  return (w & kHigh) == 0 && !below20 && !hasZero(w ^ ('&' * kOnes)) && !hasZero(w ^ ('<' * kOnes)) &&
         !hasZero(w ^ ('"' * kOnes));
}

// XmlSafe and the document's attribute escaping in one pass. Plain ASCII and valid UTF-8
// are copied in whole runs: only a character that is escaped or dropped ends a run.
void AppendAttribute(std::string& out, std::string_view text) {
  std::size_t run = 0;
  for (std::size_t i = 0; i < text.size();) {
    for (std::uint64_t w = 0; i + sizeof w <= text.size(); i += sizeof w) {
      std::memcpy(&w, text.data() + i, sizeof w);
      if (!PlainWord(w)) break;
    }
    if (i == text.size()) break;
    const auto b = static_cast<unsigned char>(text[i]);
    if (kPlain[b]) {
      ++i;
      continue;
    }
    if (b >= 0x80) {
      const platform::Utf8Char c = platform::DecodeUtf8(text, i);
      if (c.valid && XmlChar(c.cp)) {
        i += c.length;
        continue;
      }
      out.append(text.data() + run, i - run);
      i += c.length;
      run = i;
      continue;
    }
    out.append(text.data() + run, i - run);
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
  }
  out.append(text.data() + run, text.size() - run);
}

}  // namespace

bool ParseWrittenForm(std::string_view bytes, Sink& sink) {
  std::string copy(bytes);
  WrittenForm form(copy.data(), copy.size());
  if (!form.Scan()) return false;
  form.Emit(sink);
  return true;
}

std::optional<std::vector<Group>> ParseWrittenForm(std::string_view bytes) {
  ToVector sink;
  if (!ParseWrittenForm(bytes, sink)) return std::nullopt;
  return std::move(sink.groups);
}

void ParsePlayList(std::string_view bytes, Sink& sink) {
  if (!ParseWrittenForm(bytes, sink)) ReadDocument(bytes, sink);
}

std::vector<Group> ParsePlayList(std::string_view bytes) {
  ToVector sink;
  ParsePlayList(bytes, sink);
  return std::move(sink.groups);
}

void ReadPlayList(const std::string& path, Sink& sink) {
  platform::XmlFileBytes bytes = platform::ReadXmlFile(path);
  if (!bytes) return;
  WrittenForm form(bytes.Data(), bytes.View().size());
  if (form.Scan()) {
    form.Emit(sink);
    return;
  }
  // The scan has changed the bytes: the document reads the file afresh.
  bytes = platform::ReadXmlFile(path);
  if (bytes) ReadDocument(bytes.View(), sink);
}

std::vector<Group> ReadPlayList(const std::string& path) {
  ToVector sink;
  ReadPlayList(path, sink);
  return std::move(sink.groups);
}

struct Writer::File {
  explicit File(const std::string& path) : replacement(platform::LocalPath(path)) { opened = replacement.Open(); }
  platform::FileReplacement replacement;
  bool opened = false;
};

namespace {
// Markup goes to the file in blocks of about this size.
constexpr std::size_t kBlock = std::size_t{1} << 16;
}  // namespace

Writer::Writer() { out_ = "<playlist"; }

Writer::Writer(const std::string& path) : file_(std::make_unique<File>(path)) {
  out_.reserve(kBlock + 4096);
  out_ = "<playlist";
}

Writer::~Writer() = default;

void Writer::Drain() {
  if (file_ && out_.size() >= kBlock) {
    if (file_->opened) file_->replacement.Write(out_);
    out_.clear();
  }
}

void Writer::Group(std::string_view name) {
  out_ += open_ ? "</ul><ul><Class Name=\"" : "><ul><Class Name=\"";
  open_ = true;
  AppendAttribute(out_, name);
  out_ += "\"/>";
  Drain();
}

void Writer::Item(std::string_view name, std::string_view url) {
  out_ += "<li Name=\"";
  AppendAttribute(out_, name);
  out_ += "\" URL=\"";
  AppendAttribute(out_, url);
  out_ += "\"/>";
  Drain();
}

const std::string& Writer::Finish() {
  if (!finished_) out_ += open_ ? "</ul></playlist>" : "/>";
  finished_ = true;
  return out_;
}

bool Writer::Commit() {
  if (!file_) return false;
  Finish();
  const bool ok = file_->opened && file_->replacement.Write(out_) && file_->replacement.Commit();
  file_.reset();
  return ok;
}

bool WritePlayList(const std::string& path, const std::vector<Group>& groups) {
  Writer writer(path);
  for (const auto& group : groups) {
    writer.Group(group.name);
    for (const auto& item : group.items) writer.Item(item.name, item.url);
  }
  return writer.Commit();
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
