/*
 * Builds a small DOM from page bytes and answers queries on it. HtmlDocument::Parse runs the gumbo
 * HTML5 parser on a ParserMemory arena, and HtmlTree::Import copies the parser's tree iteratively
 * into HtmlElement nodes before the arena frees everything in one step. Elements hold raw pointers
 * to their document and parent and own their children through unique_ptr. The references handed
 * out are shared_ptrs that share the document's ownership, so each element lives as long as its
 * document. HtmlTree::Write serves outerHTML and Gather with a TextCollector serves innerText; the
 * free functions sniff the content type, decode bytes and edit inline style text.
 */
#include "platform/web/html.h"

#include <gumbo.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/base/text.h"
#include "platform/web/url.h"

namespace platform {
namespace {

// Below this depth, elements and their content become children of the element at the
// limit (siblings of one another), as browsers do, so that hostile nesting cannot
// exhaust the stack of the recursive walks below.
constexpr int kMaxDepth = 512;

// The HTML white space characters, used for text collapsing, charset scanning and trimming of
// content types and style declarations.
constexpr std::string_view kBlanks = " \t\n\r\f";
bool IsBlank(char c) { return kBlanks.find(c) != std::string_view::npos; }

// Linear search; the sets hold at most 18 names.
template <std::size_t N>
bool OneOf(std::string_view tag, const std::array<std::string_view, N>& set) {
  return std::find(set.begin(), set.end(), tag) != set.end();
}

// Elements that Write ends after the start tag, with no content and no end tag.
constexpr std::array<std::string_view, 18> kVoidElements = {
    "area", "base", "basefont", "bgsound", "br",   "col",   "embed", "frame",  "hr",
    "img",  "input", "keygen",  "link",    "meta", "param", "source", "track", "wbr"};
// Elements whose text children Write copies without escaping.
constexpr std::array<std::string_view, 8> kRawTextElements = {"script",   "style",    "xmp",       "iframe",
                                                               "noembed", "noframes", "plaintext", "noscript"};
// Elements whose whole subtree innerText skips.
constexpr std::array<std::string_view, 5> kHiddenText = {"script", "style", "noscript", "head", "template"};

// Collapses white space as the browser lays text out.
class TextCollector {
 public:
  // Blanks only set a flag. The single space is written before the next visible character, and
  // only when output exists and does not end in a line break. So leading and trailing blanks and
  // blanks right after a line break vanish: "  a \n b " alone gives "a b".
  void Text(std::string_view text) {
    for (char c : text) {
      if (IsBlank(c)) {
        pendingSpace_ = true;
        continue;
      }
      if (pendingSpace_ && !out_.empty() && out_.back() != '\n') out_ += ' ';
      pendingSpace_ = false;
      out_ += c;
    }
  }
  // Clears the pending blank so that text after a <br> starts without a space.
  void LineBreak() {
    out_ += "\r\n";
    pendingSpace_ = false;
  }
  std::string Take() { return std::move(out_); }

 private:
  std::string out_;
  bool pendingSpace_ = false;
};

// The charset a <meta> names near the top of the page, lower-cased; "" when none.
std::string MetaCharset(std::string_view bytes) {
  // Only the first 4096 bytes are scanned, lower-cased, so "CharSet" matches too.
  const std::string head = LCase(bytes.substr(0, 4096));
  std::size_t at = 0;
  // Each hit of "charset" is tried in turn; one not followed by optional blanks and '=' is passed
  // over and the search goes on after it. Both <meta charset="gbk"> and content="text/html;
  // charset=gbk" match.
  while ((at = head.find("charset", at)) != std::string::npos) {
    at += 7;
    std::size_t i = at;
    while (i < head.size() && IsBlank(head[i])) ++i;
    if (i >= head.size() || head[i] != '=') continue;
    ++i;
    while (i < head.size() && (IsBlank(head[i]) || head[i] == '"' || head[i] == '\'')) ++i;
    std::size_t end = i;
    while (end < head.size() && (std::isalnum(static_cast<unsigned char>(head[end])) || head[end] == '-' || head[end] == '_')) ++end;
    // An empty name, as in charset="", does not end the search.
    if (end > i) return head.substr(i, end - i);
  }
  return {};
}

// The parser's memory, all of it released at once: the parser's own release of its tree
// recurses once per level of nesting, which a hostile page can make deep enough to
// overflow the stack. Small blocks come from large chunks, by powers of two, and a released
// one is reused for the next of its size, so a parse takes about what it would take from
// malloc at a fraction of the cost; large blocks come from malloc and are kept on a list.
class ParserMemory {
 public:
  ParserMemory() = default;
  ParserMemory(const ParserMemory&) = delete;
  ParserMemory& operator=(const ParserMemory&) = delete;
  // Frees every chunk and every big block still listed, whether or not the parser released it, so
  // the parser's tree never has to be torn down node by node.
  ~ParserMemory() {
    for (char* chunk : chunks_) std::free(chunk);
    while (big_ != nullptr) {
      Big* next = big_->next;
      std::free(big_);
      big_ = next;
    }
  }

  // Callback shapes for gumbo's allocator and deallocator; self is the userdata pointer set in
  // Parse.
  static void* Allocate(void* self, std::size_t size) { return static_cast<ParserMemory*>(self)->Take(size); }
  // A null block is ignored.
  static void Release(void* self, void* block) {
    if (block) static_cast<ParserMemory*>(self)->Give(static_cast<char*>(block));
  }

 private:
  // Every block starts 16 bytes after its header, as malloc aligns; the header's last
  // word holds the block's size class.
  static constexpr std::size_t kHeader = 16;
  static constexpr std::size_t kClasses = 13;  // 16 bytes to 64 KiB
  // Class word of blocks from TakeBig; one past the last small class, so it never indexes free_.
  static constexpr std::size_t kBigClass = kClasses;
  // Chunks of 1 MiB, enough for the largest small block plus its header.
  static constexpr std::size_t kChunk = std::size_t{1} << 20;
  struct Big {
    Big* prev;
    Big* next;
  };
  static constexpr std::size_t kBigHeader = 32;  // Big, then the class word

  // The class word sits in the bytes just before the block, inside its header.
  static std::size_t& ClassOf(char* block) { return *reinterpret_cast<std::size_t*>(block - sizeof(std::size_t)); }

  // Picks the smallest class that covers the request: 100 bytes gives class 3 (128 bytes) and uses
  // 16 + 128 = 144 bytes of a chunk; a request of 0 gets class 0.
  void* Take(std::size_t size) {
    std::size_t cls = 0;
    while (cls < kClasses && (std::size_t{16} << cls) < size) ++cls;
    if (cls == kClasses) return TakeBig(size);
    // A released block of the class is reused first; its first bytes hold the next free block's
    // address, written by Give.
    if (free_[cls] != nullptr) {
      char* block = free_[cls];
      std::memcpy(&free_[cls], block, sizeof(char*));
      return block;
    }
    const std::size_t need = kHeader + (std::size_t{16} << cls);
    // When the current chunk cannot fit the block a new one starts and the rest of the old one
    // goes unused; chunks are freed only by the destructor.
    if (left_ < need) {
      char* chunk = static_cast<char*>(std::malloc(kChunk));
      if (chunk == nullptr) return nullptr;
      chunks_.push_back(chunk);
      next_ = chunk;
      left_ = kChunk;
    }
    char* block = next_ + kHeader;
    next_ += need;
    left_ -= need;
    // The class word survives release, since Give overwrites only the block's first bytes.
    ClassOf(block) = cls;
    return block;
  }

  void* TakeBig(std::size_t size) {
    // Guards the addition below against wrapping.
    if (size > SIZE_MAX - kBigHeader) return nullptr;
    char* raw = static_cast<char*>(std::malloc(kBigHeader + size));
    if (raw == nullptr) return nullptr;
    // Big blocks form a doubly linked list headed by big_, so Give can unlink one at once and the
    // destructor can free whatever remains.
    Big* big = reinterpret_cast<Big*>(raw);
    big->prev = nullptr;
    big->next = big_;
    if (big_ != nullptr) big_->prev = big;
    big_ = big;
    char* block = raw + kBigHeader;
    ClassOf(block) = kBigClass;
    return block;
  }

  void Give(char* block) {
    const std::size_t cls = ClassOf(block);
    if (cls == kBigClass) {
      // Unlinks the block, moving the head when it was first, and returns it to malloc at once.
      Big* big = reinterpret_cast<Big*>(block - kBigHeader);
      (big->prev ? big->prev->next : big_) = big->next;
      if (big->next) big->next->prev = big->prev;
      std::free(big);
      return;
    }
    // Small blocks are pushed on their class's free list with the old head stored in their first
    // bytes; their memory goes back to malloc only with the chunks.
    std::memcpy(block, &free_[cls], sizeof(char*));
    free_[cls] = block;
  }

  // Chunks from malloc; next_ and left_ mark the unused tail of the newest one.
  std::vector<char*> chunks_;
  char* next_ = nullptr;
  std::size_t left_ = 0;
  // Heads of the per-class free lists.
  char* free_[kClasses] = {};
  Big* big_ = nullptr;
};

}  // namespace

// Builds our tree from the parser's and writes it back out as markup.
struct HtmlTree {
  // The constructor is private and reached here as a friend, which std::make_unique could not do.
  static std::unique_ptr<HtmlElement> NewElement(HtmlDocument* document, HtmlElement* parent, std::string tag) {
    return std::unique_ptr<HtmlElement>(new HtmlElement(document, parent, std::move(tag)));
  }

  static HtmlElement* AppendElement(HtmlElement* parent, std::string tag) {
    // The parent owns the child through unique_ptr; the child points back to parent and document.
    parent->children_.push_back({HtmlElement::Child::Kind::Element, {}, NewElement(parent->document_, parent, std::move(tag))});
    return parent->children_.back().element.get();
  }

  static void AppendText(HtmlElement* parent, HtmlElement::Child::Kind kind, const char* text) {
    // A null text from the parser is stored as "".
    parent->children_.push_back({kind, text ? text : "", nullptr});
  }

  static std::string TagOf(const GumboElement& element) {
    // Known tags take the parser's normalized name; unknown ones take the tag name cut from the
    // original text and lower-cased, so <My-Widget x=1> gives my-widget.
    if (element.tag != GUMBO_TAG_UNKNOWN) return gumbo_normalized_tagname(element.tag);
    GumboStringPiece piece = element.original_tag;
    gumbo_tag_from_original_text(&piece);
    return LCase(std::string_view(piece.data ? piece.data : "", piece.length));
  }

  static void CopyAttributes(const GumboElement& from, HtmlElement* to) {
    for (unsigned i = 0; i < from.attributes.length; ++i) {
      const auto* attribute = static_cast<const GumboAttribute*>(from.attributes.data[i]);
      to->attributes_.emplace_back(attribute->name, attribute->value);
    }
  }

  // Iterative, so that the parser's depth never becomes ours.
  static void Import(const GumboNode* html, HtmlElement* root) {
    struct Frame {
      const GumboNode* node;
      HtmlElement* target;
      int depth;
      unsigned next;
    };
    // The parser's html element maps onto root itself, so only its attributes are copied here.
    CopyAttributes(html->v.element, root);
    std::vector<Frame> stack{{html, root, 0, 0}};
    while (!stack.empty()) {
      // top refers into stack; target and depth are read out before push_back, which may
      // reallocate the vector and leave top dangling.
      Frame& top = stack.back();
      const GumboVector& children = top.node->v.element.children;
      // A frame is done when all its children were visited; popping resumes the parent's next
      // child, which keeps document order.
      if (top.next >= children.length) {
        stack.pop_back();
        continue;
      }
      const auto* child = static_cast<const GumboNode*>(children.data[top.next++]);
      HtmlElement* target = top.target;
      const int depth = top.depth;
      switch (child->type) {
        case GUMBO_NODE_ELEMENT:
        case GUMBO_NODE_TEMPLATE:
        {
          HtmlElement* element = AppendElement(target, TagOf(child->v.element));
          CopyAttributes(child->v.element, element);
          // Below the limit the element receives its own content. At the limit it stays empty and
          // its content goes to target at the same depth, so nesting stops one level past
          // kMaxDepth and the recursive Write, Gather and Collect stay that shallow.
          if (depth < kMaxDepth) {
            stack.push_back({child, element, depth + 1, 0});
          } else {
            stack.push_back({child, target, depth, 0});
          }
          break;
        }
        case GUMBO_NODE_TEXT:
        case GUMBO_NODE_WHITESPACE:
        // CDATA and white space runs become ordinary text.
        case GUMBO_NODE_CDATA: AppendText(target, HtmlElement::Child::Kind::Text, child->v.text.text); break;
        case GUMBO_NODE_COMMENT: AppendText(target, HtmlElement::Child::Kind::Comment, child->v.text.text); break;
        case GUMBO_NODE_DOCUMENT: break;
      }
    }
  }

  // Escapes '&' and the double quote that surrounds values and writes the UTF-8 no-break space as
  // &nbsp;; '<' and '>' stay as they are.
  static std::string EscapeAttribute(std::string_view value) {
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
      if (value[i] == '&') out += "&amp;";
      else if (value[i] == '"') out += "&quot;";
      else if (value.substr(i, 2) == "\xC2\xA0") { out += "&nbsp;"; ++i; }
      else out += value[i];
    }
    return out;
  }

  // Like EscapeAttribute for '&' and the no-break space, plus '<' and '>'; quotes stay.
  static std::string EscapeText(std::string_view value) {
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
      if (value[i] == '&') out += "&amp;";
      else if (value[i] == '<') out += "&lt;";
      else if (value[i] == '>') out += "&gt;";
      else if (value.substr(i, 2) == "\xC2\xA0") { out += "&nbsp;"; ++i; }
      else out += value[i];
    }
    return out;
  }

  // Attributes always get double quotes, empty values too (href=""). Every element that is not
  // void gets an end tag, even when the source left it out.
  static void Write(const HtmlElement& element, std::string& out) {
    out += '<';
    out += element.tag_;
    for (const auto& [name, value] : element.attributes_) {
      out += ' ';
      out += name;
      out += "=\"";
      out += EscapeAttribute(value);
      out += '"';
    }
    out += '>';
    if (OneOf(element.tag_, kVoidElements)) return;
    // Text inside script, style and the other raw text elements is copied as is, so "a<b" in a
    // script stays "a<b".
    const bool raw = OneOf(element.tag_, kRawTextElements);
    for (const auto& child : element.children_) {
      switch (child.kind) {
        case HtmlElement::Child::Kind::Element: Write(*child.element, out); break;
        case HtmlElement::Child::Kind::Text: out += raw ? child.text : EscapeText(child.text); break;
        case HtmlElement::Child::Kind::Comment:
          out += "<!--";
          out += child.text;
          out += "-->";
          break;
      }
    }
    out += "</";
    out += element.tag_;
    out += '>';
  }

  // Only text and element children count, so comments add nothing; <br> adds a line break and
  // hidden elements add nothing.
  static void Gather(const HtmlElement& element, TextCollector& text) {
    for (const auto& child : element.children_) {
      if (child.kind == HtmlElement::Child::Kind::Text) {
        text.Text(child.text);
      } else if (child.kind == HtmlElement::Child::Kind::Element) {
        const std::string& tag = child.element->tag_;
        if (tag == "br") text.LineBreak();
        else if (!OneOf(tag, kHiddenText)) Gather(*child.element, text);
      }
    }
  }

  // Gives body() a <body> to find even when there was nothing to parse.
  static std::unique_ptr<HtmlElement> EmptyRoot(HtmlDocument* document) {
    auto root = NewElement(document, nullptr, "html");
    AppendElement(root.get(), "head");
    AppendElement(root.get(), "body");
    return root;
  }
};

HtmlElement::HtmlElement(HtmlDocument* document, HtmlElement* parent, std::string tag)
    : document_(document), parent_(parent), tag_(std::move(tag)) {}

// Stored lower-case, reported upper-case: "a" gives "A".
std::string HtmlElement::tagName() const { return UCase(tag_); }

// The first attribute whose name matches wins.
std::optional<std::string> HtmlElement::getAttribute(std::string_view name) const {
  for (const auto& [key, value] : attributes_) {
    if (EqualsNoCase(key, name)) return value;
  }
  return std::nullopt;
}

void HtmlElement::setAttribute(std::string_view name, const std::string& value) {
  // Changing a <base> href drops the cached base address, so BaseUrl works it out again on next
  // use.
  if (tag_ == "base" && EqualsNoCase(name, "href")) document_->baseUrl_.reset();
  // An existing attribute keeps its spelling and place; a new one is appended under a lower-case
  // name.
  for (auto& [key, old] : attributes_) {
    if (EqualsNoCase(key, name)) {
      old = value;
      return;
    }
  }
  attributes_.emplace_back(LCase(name), value);
}

std::string HtmlElement::href() const {
  const auto value = getAttribute("href");
  return value ? ResolveUrl(document_->BaseUrl(), *value) : std::string();
}

std::string HtmlElement::innerText() const {
  TextCollector text;
  HtmlTree::Gather(*this, text);
  return text.Take();
}

std::string HtmlElement::outerHTML() const {
  std::string out;
  HtmlTree::Write(*this, out);
  return out;
}

// Aliasing shared_ptr: it owns the document and points at the element, so a held element keeps the
// whole tree alive. shared_from_this needs the document to be owned by a shared_ptr, which Parse
// and Empty ensure.
HtmlElementPtr HtmlElement::Share(HtmlElement* element) const {
  return HtmlElementPtr(document_->shared_from_this(), element);
}

// Depth first in document order, each match before its descendants; the element itself is not
// included and lowerTag must already be lower-case.
void HtmlElement::Collect(std::string_view lowerTag, std::vector<HtmlElementPtr>& out) const {
  for (const auto& child : children_) {
    if (child.kind != Child::Kind::Element) continue;
    if (lowerTag == "*" || child.element->tag_ == lowerTag) out.push_back(Share(child.element.get()));
    child.element->Collect(lowerTag, out);
  }
}

std::vector<HtmlElementPtr> HtmlElement::getElementsByTagName(std::string_view tag) const {
  std::vector<HtmlElementPtr> out;
  Collect(LCase(tag), out);
  return out;
}

// Element children only; text and comments are left out.
std::vector<HtmlElementPtr> HtmlElement::children() const {
  std::vector<HtmlElementPtr> out;
  for (const auto& child : children_) {
    if (child.kind == Child::Kind::Element) out.push_back(Share(child.element.get()));
  }
  return out;
}

HtmlElementPtr HtmlElement::parentElement() const { return parent_ ? Share(parent_) : nullptr; }

HtmlDocumentPtr HtmlElement::ownerDocument() const { return document_->shared_from_this(); }

std::string HtmlStyle::border() const {
  return StyleProperty(element_->getAttribute("style").value_or(""), "border");
}

void HtmlStyle::setBorder(const std::string& value) {
  // Rewrites the whole style attribute in normalized form, creating it when absent.
  element_->setAttribute("style", WithStyleProperty(element_->getAttribute("style").value_or(""), "border", value));
}

HtmlDocumentPtr HtmlDocument::Parse(std::string_view html, std::string url, bool isHtml) {
  // The document is shared-owned before any element exists, which Share relies on.
  auto document = std::make_shared<HtmlDocument>(Key(), std::move(url));
  document->isHtml_ = isHtml;
  // Must outlive the parse and Import, since every parser node lives in it; its destructor frees
  // them all when Parse returns, and gumbo_destroy_output is never called.
  ParserMemory memory;
  GumboOptions options = kGumboDefaultOptions;
  options.allocator = ParserMemory::Allocate;
  options.deallocator = ParserMemory::Release;
  options.userdata = &memory;
  // Recorded parse errors each copy the stack of open elements: deep pages would need
  // memory by the square of their depth. We never read them.
  options.max_errors = 0;
  const GumboOutput* output = gumbo_parse_with_options(&options, html.data(), html.size());
  const GumboNode* root = output ? output->root : nullptr;
  // Without a root element the document falls back to an empty html/head/body tree.
  if (root && root->type == GUMBO_NODE_ELEMENT) {
    // A fresh html element stands for the parser's root; Import copies its attributes and content.
    document->root_ = HtmlTree::NewElement(document.get(), nullptr, "html");
    HtmlTree::Import(root, document->root_.get());
  } else {
    document->root_ = HtmlTree::EmptyRoot(document.get());
  }
  return document;
}

HtmlDocumentPtr HtmlDocument::Empty(std::string url, bool isHtml) {
  auto document = std::make_shared<HtmlDocument>(Key(), std::move(url));
  document->isHtml_ = isHtml;
  document->root_ = HtmlTree::EmptyRoot(document.get());
  return document;
}

std::string HtmlDocument::title() const {
  // Only direct text children of the first <title> count, collapsed by TextCollector: "  My\n
  // Page " gives "My Page".
  const auto titles = getElementsByTagName("title");
  if (titles.empty()) return {};
  TextCollector text;
  for (const auto& child : titles.front()->children_) {
    if (child.kind == HtmlElement::Child::Kind::Text) text.Text(child.text);
  }
  return text.Take();
}

HtmlElementPtr HtmlDocument::documentElement() const { return root_->Share(root_.get()); }

// Searches the root's direct children only.
HtmlElementPtr HtmlDocument::body() const {
  for (const auto& child : root_->children()) {
    if (child->tag_ == "body" || child->tag_ == "frameset") return child;
  }
  return nullptr;
}

std::vector<HtmlElementPtr> HtmlDocument::getElementsByTagName(std::string_view tag) const {
  const std::string lower = LCase(tag);
  std::vector<HtmlElementPtr> out;
  // Unlike HtmlElement::getElementsByTagName, the root itself is included when it matches.
  if (lower == "*" || lower == root_->tag_) out.push_back(documentElement());
  root_->Collect(lower, out);
  return out;
}

const std::string& HtmlDocument::BaseUrl() const {
  // Cached in the mutable baseUrl_ until setAttribute changes a <base> href.
  if (baseUrl_) return *baseUrl_;
  for (const auto& base : getElementsByTagName("base")) {
    // The first <base> with an href wins, resolved against the page's address; <base> elements
    // without href are passed over.
    if (const auto href = base->getAttribute("href")) return baseUrl_.emplace(ResolveUrl(url_, *href));
  }
  return baseUrl_.emplace(url_);
}

bool IsHtmlContent(std::string_view contentType, std::string_view bytes) {
  // The media type before any ';', trimmed and lower-cased: "Text/HTML; charset=gbk" gives
  // "text/html", a page; "image/png" is not one.
  const std::string type = LCase(TrimAscii(contentType.substr(0, contentType.find(';')), kBlanks));
  if (!type.empty() && type != "application/octet-stream") return type == "text/html";
  // An empty body counts as a page.
  return bytes.find('\0') == std::string_view::npos;
}

std::string DecodeHtml(std::string_view bytes) {
  // The UTF-8 byte-order mark is dropped and the rest taken as UTF-8 without checking.
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") return std::string(bytes.substr(3));
  const std::string charset = MetaCharset(bytes);
  if (charset == "utf-8" || charset == "utf8") return std::string(bytes);
  constexpr std::array<std::string_view, 7> kChinese = {"gb2312", "gbk",     "gb18030", "x-gbk",
                                                        "cp936",  "euc-cn", "windows-936"};
  // Any of these names means code page 936 text.
  if (OneOf(charset, kChinese)) return AnsiToUtf8(bytes);
  // Any other declared charset, or none, falls back to checking the bytes.
  return IsValidUtf8(bytes) ? std::string(bytes) : AnsiToUtf8(bytes);
}

namespace {

// Calls f(name, value) for each "name: value" declaration of an inline style, both trimmed.
template <class F>
void ForEachDeclaration(std::string_view style, F&& f) {
  // Splits on ';' and then on the first ':'; pieces without a colon, empty ones included, are
  // skipped: "a: 1;; b : 2" gives (a, 1) and (b, 2).
  while (!style.empty()) {
    const auto end = std::min(style.find(';'), style.size());
    const std::string_view declaration = style.substr(0, end);
    // Removes the piece and its ';', or everything when no ';' follows.
    style.remove_prefix(std::min(end + 1, style.size()));
    const auto colon = declaration.find(':');
    if (colon != std::string_view::npos) f(TrimAscii(declaration.substr(0, colon), kBlanks), TrimAscii(declaration.substr(colon + 1), kBlanks));
  }
}

}  // namespace

// Each match overwrites found, so the last declaration wins: "border: 1px; BORDER: 2px" gives
// "2px".
std::string StyleProperty(std::string_view style, std::string_view property) {
  std::string found;
  ForEachDeclaration(style, [&](std::string_view name, std::string_view value) {
    if (EqualsNoCase(name, property)) found = value;
  });
  return found;
}

// Rebuilds the text as "name: value" pairs joined by "; ". The first declaration of the property
// is replaced in place under the lower-cased name given, later ones are dropped, and an empty
// value drops them all: "color:red;border:0" with "1px solid" gives "color: red; border: 1px
// solid", with "" gives "color: red".
std::string WithStyleProperty(std::string_view style, std::string_view property, std::string_view value) {
  value = TrimAscii(value, kBlanks);
  std::string out;
  bool placed = false;
  const auto add = [&out](std::string_view name, std::string_view v) {
    if (!out.empty()) out += "; ";
    out += name;
    out += ": ";
    out += v;
  };
  ForEachDeclaration(style, [&](std::string_view name, std::string_view old) {
    if (!EqualsNoCase(name, property)) {
      add(name, old);
    } else if (!placed) {
      if (!value.empty()) add(LCase(property), value);
      placed = true;
    }
  });
  if (!placed && !value.empty()) add(LCase(property), value);
  return out;
}

// Unlike EscapeText, also escapes the double quote and leaves the no-break space alone.
std::string EscapeHtml(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

}  // namespace platform
