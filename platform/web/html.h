#pragma once
// The document a web view shows: a small DOM of our own, built from the page by an HTML5
// parser. No scripts run. Element references keep their whole document alive, so a
// handler may hold a page's anchors while the view moves on to another page.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

class HtmlDocument;
class HtmlElement;
using HtmlElementPtr = std::shared_ptr<HtmlElement>;
using HtmlDocumentPtr = std::shared_ptr<HtmlDocument>;

// An element's inline style, as far as the pages need it.
class HtmlStyle {
 public:
  explicit HtmlStyle(HtmlElementPtr element) : element_(std::move(element)) {}
  std::string border() const;
  // An empty value removes the property.
  void setBorder(const std::string& value);

 private:
  HtmlElementPtr element_;
};

class HtmlElement {
 public:
  // Upper-case, as the platform reports it ("A", "BODY").
  std::string tagName() const;
  // Attribute names match without regard to case; nullopt when absent.
  std::optional<std::string> getAttribute(std::string_view name) const;
  void setAttribute(std::string_view name, const std::string& value);

  // The href attribute resolved against the document's address; "" without one. This is
  // also an anchor's default value.
  std::string href() const;
  // The text as shown: white space runs collapse to one blank, <br> gives a line break,
  // scripts, styles and comments give nothing.
  std::string innerText() const;
  // The element with its content as markup, comments included.
  std::string outerHTML() const;

  // The body's scroll attribute ("yes", "no", "auto").
  std::string scroll() const { return getAttribute("scroll").value_or(""); }
  void setScroll(const std::string& value) { setAttribute("scroll", value); }
  HtmlStyle style() { return HtmlStyle(Share(this)); }

  // Descendant elements of that tag ("*" for all), in document order.
  std::vector<HtmlElementPtr> getElementsByTagName(std::string_view tag) const;
  std::vector<HtmlElementPtr> children() const;
  HtmlElementPtr parentElement() const;
  HtmlDocumentPtr ownerDocument() const;

 private:
  friend class HtmlDocument;
  friend struct HtmlTree;
  HtmlElement(HtmlDocument* document, HtmlElement* parent, std::string tag);
  struct Child {
    enum class Kind { Element, Text, Comment } kind;
    std::string text;
    std::unique_ptr<HtmlElement> element;
  };
  HtmlElementPtr Share(HtmlElement* element) const;
  void Collect(std::string_view lowerTag, std::vector<HtmlElementPtr>& out) const;

  HtmlDocument* document_;
  HtmlElement* parent_;
  std::string tag_;  // lower-case
  std::vector<std::pair<std::string, std::string>> attributes_;
  std::vector<Child> children_;
};

class HtmlDocument : public std::enable_shared_from_this<HtmlDocument> {
 public:
  // html is UTF-8 (see DecodeHtml); url is the address the page came from; isHtml is
  // what IsHtml reports (see IsHtmlContent).
  static HtmlDocumentPtr Parse(std::string_view html, std::string url, bool isHtml = true);
  // A page that cannot be shown as a page (not text): an empty html/head/body tree.
  static HtmlDocumentPtr Empty(std::string url, bool isHtml = false);

  const std::string& url() const { return url_; }
  // Whether the document came from an HTML page rather than from some other file (an
  // image, an archive, plain text) that the view still shows as a document.
  bool IsHtml() const { return isHtml_; }
  // The first <title>'s text, white space collapsed and trimmed; "" without one.
  std::string title() const;
  // The root element (<html>).
  HtmlElementPtr documentElement() const;
  // <body>, or <frameset> for a frame page; null when there is neither.
  HtmlElementPtr body() const;
  std::vector<HtmlElementPtr> getElementsByTagName(std::string_view tag) const;
  // The address relative links resolve against: the first <base href>, else url().
  // Worked out once; setting a <base>'s href works it out again.
  std::string baseUrl() const { return BaseUrl(); }

  // Only Parse and Empty make documents: elements hand out references that share the
  // document's ownership.
  class Key {
    friend class HtmlDocument;
    Key() = default;
  };
  HtmlDocument(Key, std::string url) : url_(std::move(url)) {}

 private:
  friend class HtmlElement;
  friend struct HtmlTree;
  const std::string& BaseUrl() const;
  std::string url_;
  std::unique_ptr<HtmlElement> root_;
  mutable std::optional<std::string> baseUrl_;
  bool isHtml_ = true;
};

// Whether a page makes an HTML document: its Content-Type says text/html (case and
// parameters aside). Without a type (a local file, a server that sends none) or with the
// generic application/octet-stream, the bytes decide: text makes a page, a NUL byte
// (an image, an archive) does not.
bool IsHtmlContent(std::string_view contentType, std::string_view bytes);

// The page's bytes as UTF-8. A byte-order mark wins, then a charset named in a <meta> of
// the page; without either, valid UTF-8 stays as it is and anything else is read as code
// page 936, the ANSI code page of the portal's pages.
std::string DecodeHtml(std::string_view bytes);

// Inline style text: the value of one property ("" when absent, names without regard to
// case), and the text with that property set (replaced in place or added last).
std::string StyleProperty(std::string_view style, std::string_view property);
std::string WithStyleProperty(std::string_view style, std::string_view property, std::string_view value);

// Text made safe inside markup and attribute values (&, <, >, ").
std::string EscapeHtml(std::string_view text);

}  // namespace platform
