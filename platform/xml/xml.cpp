#include "platform/xml/xml.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <new>
#include <pugixml.hpp>
#include <string_view>
#include <unordered_set>

#include "platform/base/files.h"
#include "platform/base/program_folder.h"
#include "platform/base/text.h"
#include "platform/xml/markup.h"
#include "platform/xml/xpath.h"

namespace platform {
namespace xml_detail {

struct Attribute {
  std::string_view name;
  std::string_view value;
  Attribute* next = nullptr;
};

// Nodes, attributes and their text live in the tree's arena and are never freed one by
// one: a document is built or read once, saved, and dropped whole.
struct Node {
  DOMNodeType type = DOMNodeType::NODE_ELEMENT;
  std::string_view name;   // elements and processing instructions
  std::string_view value;  // text, CDATA, comments, processing instructions
  Node* parent = nullptr;
  Node* first = nullptr;
  Node* last = nullptr;
  Node* prev = nullptr;
  Node* next = nullptr;
  Attribute* attributes = nullptr;
  Attribute* lastAttribute = nullptr;
};

class Arena {
 public:
  template <class T>
  T* New() {
    return new (Allocate(sizeof(T), alignof(T))) T();
  }

  std::string_view Copy(std::string_view text) {
    if (text.empty()) return {};
    char* copy = static_cast<char*>(Allocate(text.size(), 1));
    std::memcpy(copy, text.data(), text.size());
    return {copy, text.size()};
  }

  // Takes a block that nodes will point into (a file parsed in place).
  void Keep(std::unique_ptr<char[]> block) { blocks_.push_back(std::move(block)); }

  void Clear() {
    blocks_.clear();
    next_ = nullptr;
    left_ = 0;
  }

 private:
  static constexpr std::size_t kBlock = std::size_t{1} << 16;

  void* Allocate(std::size_t size, std::size_t align) {
    const std::size_t pad = (align - reinterpret_cast<std::uintptr_t>(next_) % align) % align;
    if (next_ == nullptr || pad + size > left_) {
      if (size > kBlock / 4) {
        blocks_.push_back(std::make_unique_for_overwrite<char[]>(size));
        return blocks_.back().get();
      }
      blocks_.push_back(std::make_unique_for_overwrite<char[]>(kBlock));
      next_ = blocks_.back().get();
      left_ = kBlock;
      return Allocate(size, align);
    }
    void* at = next_ + pad;
    next_ += pad + size;
    left_ -= pad + size;
    return at;
  }

  std::vector<std::unique_ptr<char[]>> blocks_;
  char* next_ = nullptr;
  std::size_t left_ = 0;
};

Node DocumentNode() {
  Node node;
  node.type = DOMNodeType::NODE_DOCUMENT;
  return node;
}

struct Tree {
  Arena arena;
  Node document = DocumentNode();
  // Names of the elements and attributes created last: a document repeats a few names
  // many times, and each is stored once.
  std::array<std::string_view, 8> names{};
  std::size_t nextName = 0;

  std::string_view Name(std::string_view name) {
    for (const auto& known : names) {
      if (known == name) return known;
    }
    std::string_view& slot = names[nextName++ % names.size()];
    slot = arena.Copy(name);
    return slot;
  }

  void Clear() {
    arena.Clear();
    document = DocumentNode();
    names = {};
    nextName = 0;
  }
};

// What copies of one DOMDocument share. The tree is counted apart, so that a load can see
// whether any node reference is still out.
struct Document {
  std::shared_ptr<Tree> tree = std::make_shared<Tree>();
};

}  // namespace xml_detail

namespace {

using xml_detail::Attribute;
using xml_detail::Node;
using xml_detail::Tree;

constexpr unsigned kParseOptions = pugi::parse_default | pugi::parse_comments | pugi::parse_pi |
                                   pugi::parse_declaration | pugi::parse_fragment;

// A play list is three levels deep; a file nested deeper than this is none of ours.
constexpr int kMaxDepth = 1000;

void Attach(Node* parent, Node* child) {
  child->parent = parent;
  child->prev = parent->last;
  child->next = nullptr;
  (parent->last ? parent->last->next : parent->first) = child;
  parent->last = child;
}

void Detach(Node* child) {
  Node* parent = child->parent;
  if (parent == nullptr) return;
  (child->prev ? child->prev->next : parent->first) = child->next;
  (child->next ? child->next->prev : parent->last) = child->prev;
  child->parent = child->prev = child->next = nullptr;
}

void AddAttribute(Tree& tree, Node* element, std::string_view name, std::string_view value) {
  auto* attribute = tree.arena.New<Attribute>();
  attribute->name = name;
  attribute->value = value;
  (element->lastAttribute ? element->lastAttribute->next : element->attributes) = attribute;
  element->lastAttribute = attribute;
}

bool IsAncestorOrSelf(const Node* candidate, const Node* node) {
  for (; node != nullptr; node = node->parent) {
    if (node == candidate) return true;
  }
  return false;
}

bool HasElementChild(const Node& node) {
  for (const Node* c = node.first; c != nullptr; c = c->next) {
    if (c->type == DOMNodeType::NODE_ELEMENT) return true;
  }
  return false;
}

bool IsDeclaration(const Node& node) {
  return node.type == DOMNodeType::NODE_PROCESSING_INSTRUCTION && node.name == "xml";
}

// ---- reading ----

bool IsUtf8Name(std::string_view encoding) { return EqualsNoCase(encoding, "utf-8"); }

bool IsXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The value of the pseudo-attribute named exactly "encoding" in a declaration at the start
// of the file: pseudo-attributes are read as name, equals, quoted value, the same way the
// writer tells them apart. Empty when there is none, or the declaration cannot be read.
std::string_view DeclaredEncoding(std::string_view file) {
  constexpr std::string_view kOpen = "<?xml";
  if (!file.starts_with(kOpen) || file.size() == kOpen.size() || !IsXmlSpace(file[kOpen.size()])) return {};
  std::size_t at = kOpen.size();
  const auto skipSpace = [&] {
    while (at < file.size() && IsXmlSpace(file[at])) ++at;
  };
  for (;;) {
    skipSpace();
    const std::size_t nameStart = at;
    while (at < file.size() && !IsXmlSpace(file[at]) && file[at] != '=' && file[at] != '?' && file[at] != '"' &&
           file[at] != '\'')
      ++at;
    const std::string_view name = file.substr(nameStart, at - nameStart);
    if (name.empty()) return {};
    skipSpace();
    if (at >= file.size() || file[at] != '=') return {};
    ++at;
    skipSpace();
    if (at >= file.size() || (file[at] != '"' && file[at] != '\'')) return {};
    const char quote = file[at++];
    const std::size_t end = file.find(quote, at);
    if (end == std::string_view::npos) return {};
    const std::string_view value = file.substr(at, end - at);
    if (name == "encoding") return value;
    at = end + 1;
  }
}

// How the parser is to read an 8-bit file: by its declared encoding only. The parser's own
// guess takes "encoding" found anywhere in the declaration, where the writer would leave
// the value of a pseudo-attribute merely ending in that name.
pugi::xml_encoding FileEncoding(std::string_view file) {
  const auto byte = [&](std::size_t i) { return i < file.size() ? static_cast<unsigned char>(file[i]) : 0x100u; };
  // A byte order mark, or the NUL bytes of a wider encoding: the parser tells them apart.
  if ((byte(0) == 0xEF && byte(1) == 0xBB && byte(2) == 0xBF) || byte(0) == 0xFE || byte(0) == 0xFF || byte(0) == 0 ||
      byte(1) == 0)
    return pugi::encoding_auto;
  const std::string_view declared = DeclaredEncoding(file);
  return EqualsNoCase(declared, "iso-8859-1") || EqualsNoCase(declared, "latin1") ? pugi::encoding_latin1
                                                                                  : pugi::encoding_utf8;
}

// The declaration's pseudo-attributes as markup. The document holds its text as UTF-8
// and is saved so, whatever the file it came from was written in: a declaration naming
// another encoding would make the saved file read back wrong.
std::string DeclarationText(const pugi::xml_node& declaration) {
  std::string text;
  for (const auto& attribute : declaration.attributes()) {
    if (!text.empty()) text += ' ';
    const std::string_view name = attribute.name();
    std::string_view value = attribute.value();
    if (name == "encoding" && !IsUtf8Name(value)) value = "UTF-8";
    text += name;
    text += "=\"";
    AppendAttributeText(text, value);
    text += '"';
  }
  return text;
}

// The parser accepts text and several elements at the top; a document has one element
// and nothing but markup around it.
bool IsSingleRooted(const pugi::xml_document& document) {
  int elements = 0;
  for (const auto& child : document.children()) {
    switch (child.type()) {
      case pugi::node_element: ++elements; break;
      case pugi::node_pcdata:
      case pugi::node_cdata: return false;
      default: break;
    }
  }
  return elements == 1;
}

// The parser's text lies in the file's buffer, which the tree keeps; only text the parser
// had to make elsewhere (a file in another encoding) is copied.
class Importer {
 public:
  Importer(Tree& tree, const char* buffer, std::size_t size) : tree_(tree), begin_(buffer), end_(buffer + size) {}

  // Copies the parsed nodes below the document; false when they nest too deep.
  bool Run(const pugi::xml_document& parsed) {
    int depth = 0;
    Node* parent = &tree_.document;
    for (pugi::xml_node from = parsed.first_child(); from;) {
      Node* node = Make(from);
      if (node != nullptr) Attach(parent, node);
      if (node != nullptr && node->type == DOMNodeType::NODE_ELEMENT && from.first_child()) {
        if (++depth >= kMaxDepth) return false;
        parent = node;
        from = from.first_child();
        continue;
      }
      while (!from.next_sibling()) {
        from = from.parent();
        if (from == parsed) return true;
        parent = parent->parent;
        --depth;
      }
      from = from.next_sibling();
    }
    return true;
  }

 private:
  std::string_view Text(const char* text) {
    const std::string_view view(text);
    if (!std::less<const char*>()(text, begin_) && std::less<const char*>()(text, end_)) return view;
    return tree_.arena.Copy(view);
  }

  Node* Make(const pugi::xml_node& from) {
    auto type = DOMNodeType::NODE_INVALID;
    switch (from.type()) {
      case pugi::node_element: type = DOMNodeType::NODE_ELEMENT; break;
      case pugi::node_pcdata:
        // The parser makes no empty text of its own; a reference to U+0000 ("&#0;") cuts
        // the text there, and nothing left is nothing a save could write back.
        if (*from.value() == '\0') return nullptr;
        type = DOMNodeType::NODE_TEXT;
        break;
      case pugi::node_cdata: type = DOMNodeType::NODE_CDATA_SECTION; break;
      case pugi::node_comment: type = DOMNodeType::NODE_COMMENT; break;
      case pugi::node_pi:
      case pugi::node_declaration: type = DOMNodeType::NODE_PROCESSING_INSTRUCTION; break;
      default: return nullptr;
    }
    Node* node = tree_.arena.New<Node>();
    node->type = type;
    if (from.type() == pugi::node_declaration) {
      node->name = "xml";
      node->value = tree_.arena.Copy(DeclarationText(from));
      return node;
    }
    node->name = Text(from.name());
    node->value = Text(from.value());
    for (pugi::xml_attribute a = from.first_attribute(); a; a = a.next_attribute()) {
      AddAttribute(tree_, node, Text(a.name()), Text(a.value()));
    }
    return node;
  }

  Tree& tree_;
  const char* begin_;
  const char* end_;
};

struct FdCloser {
  int fd;
  ~FdCloser() { ::close(fd); }
};

// Reads the whole of a regular, non-empty file into the buffer that place(size) gives;
// false when there is none or it cannot be read whole (a FIFO or a device is never
// opened).
template <class Place>
bool ReadWhole(const std::string& path, Place&& place) {
  const int fd = platform::OpenRegularFile(path);
  if (fd < 0) return false;
  const FdCloser closer{fd};
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size <= 0) return false;
  const auto size = static_cast<std::size_t>(info.st_size);
  char* buffer = place(size);
  std::size_t got = 0;
  while (got < size) {
    const ssize_t n = ::read(fd, buffer + got, size - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    got += static_cast<std::size_t>(n);
  }
  return true;
}

// The whole file and a NUL after it, or nothing. The parser ends the text it parses in
// place by overwriting its last byte, which must be that NUL and not the file's own last
// byte.
std::unique_ptr<char[]> ReadFile(const std::string& path, std::size_t& size) {
  std::unique_ptr<char[]> buffer;
  const bool ok = ReadWhole(path, [&](std::size_t n) {
    size = n;
    buffer = std::make_unique_for_overwrite<char[]>(n + 1);
    buffer[n] = '\0';
    return buffer.get();
  });
  return ok ? std::move(buffer) : nullptr;
}

bool Import(Tree& tree, std::unique_ptr<char[]> buffer, std::size_t size) {
  pugi::xml_document parsed;
  const pugi::xml_encoding encoding = FileEncoding(std::string_view(buffer.get(), size));
  if (!parsed.load_buffer_inplace(buffer.get(), size + 1, kParseOptions, encoding) || !IsSingleRooted(parsed))
    return false;
  Importer importer(tree, buffer.get(), size + 1);
  tree.arena.Keep(std::move(buffer));
  return importer.Run(parsed);
}

// ---- writing ----

// Markup goes to the file in large blocks; a failed write is remembered.
class MarkupWriter {
 public:
  explicit MarkupWriter(FileReplacement& file) : file_(file) { out_.reserve(2 * kBlock); }

  void Write(const Node& top) {
    for (const Node* node = &top;;) {
      const bool open = Open(*node);
      if (out_.size() >= kBlock) Flush();
      if (open) {
        node = node->first;
        continue;
      }
      while (node != &top && node->next == nullptr) {
        node = node->parent;
        Close(*node);
      }
      if (node == &top) return;
      node = node->next;
    }
  }

  bool Finish() {
    Flush();
    return ok_;
  }

 private:
  static constexpr std::size_t kBlock = std::size_t{1} << 16;

  // Writes the node, or the start tag of an element with children (true).
  bool Open(const Node& node) {
    switch (node.type) {
      case DOMNodeType::NODE_ELEMENT:
        out_ += '<';
        out_ += node.name;
        for (const Attribute* a = node.attributes; a != nullptr; a = a->next) {
          out_ += ' ';
          out_ += a->name;
          out_ += "=\"";
          AppendAttributeText(out_, a->value);
          out_ += '"';
        }
        if (node.first == nullptr) {
          out_ += "/>";
          return false;
        }
        out_ += '>';
        return true;
      case DOMNodeType::NODE_TEXT: AppendCharacterData(out_, node.value); break;
      case DOMNodeType::NODE_CDATA_SECTION: AppendCData(out_, node.value); break;
      case DOMNodeType::NODE_COMMENT: AppendComment(out_, node.value); break;
      case DOMNodeType::NODE_PROCESSING_INSTRUCTION: AppendProcessingInstruction(out_, node.name, node.value); break;
      case DOMNodeType::NODE_DOCUMENT:
      case DOMNodeType::NODE_INVALID: break;
    }
    return false;
  }

  void Close(const Node& element) {
    out_ += "</";
    out_ += element.name;
    out_ += '>';
  }

  void Flush() {
    ok_ = file_.Write(out_) && ok_;
    out_.clear();
  }

  FileReplacement& file_;
  std::string out_;
  bool ok_ = true;
};


// ---- selecting ----

Node* DocumentOf(Node* node) {
  while (node->parent != nullptr) node = node->parent;
  return node->type == DOMNodeType::NODE_DOCUMENT ? node : nullptr;
}

using NodeList = std::vector<Node*>;

// Child steps over distinct nodes give distinct nodes; only ".." can meet one twice.
void ApplyStep(const XPathStep& step, const NodeList& from, NodeList& to) {
  std::unordered_set<const Node*> parents;
  for (Node* node : from) {
    switch (step.kind) {
      case XPathStep::Kind::Self: to.push_back(node); break;
      case XPathStep::Kind::Parent:
        if (node->parent != nullptr && parents.insert(node->parent).second) to.push_back(node->parent);
        break;
      case XPathStep::Kind::AnyElement:
      case XPathStep::Kind::Name:
        for (Node* child = node->first; child != nullptr; child = child->next) {
          if (child->type != DOMNodeType::NODE_ELEMENT) continue;
          if (step.kind == XPathStep::Kind::Name && child->name != step.name) continue;
          to.push_back(child);
        }
        break;
    }
  }
}

}  // namespace

DOMNodeType DOMNode::nodeType() const { return node_ ? node_->type : DOMNodeType::NODE_INVALID; }

std::string DOMNode::nodeName() const {
  switch (nodeType()) {
    case DOMNodeType::NODE_ELEMENT:
    case DOMNodeType::NODE_PROCESSING_INSTRUCTION: return std::string(node_->name);
    case DOMNodeType::NODE_TEXT: return "#text";
    case DOMNodeType::NODE_CDATA_SECTION: return "#cdata-section";
    case DOMNodeType::NODE_COMMENT: return "#comment";
    case DOMNodeType::NODE_DOCUMENT: return "#document";
    case DOMNodeType::NODE_INVALID: break;
  }
  return {};
}

std::string DOMNode::nodeValue() const {
  switch (nodeType()) {
    case DOMNodeType::NODE_TEXT:
    case DOMNodeType::NODE_CDATA_SECTION:
    case DOMNodeType::NODE_COMMENT:
    case DOMNodeType::NODE_PROCESSING_INSTRUCTION: return std::string(node_->value);
    default: return {};
  }
}

std::optional<std::string> DOMNode::getAttribute(const std::string& name) const {
  if (!isElement()) return std::nullopt;
  for (const Attribute* a = node_->attributes; a != nullptr; a = a->next) {
    if (a->name == name) return std::string(a->value);
  }
  return std::nullopt;
}

bool DOMNode::setAttribute(const std::string& name, const std::string& value) {
  if (!isElement() || !IsXmlName(name)) return false;
  const std::string_view stored = tree_->arena.Copy(value);
  for (Attribute* a = node_->attributes; a != nullptr; a = a->next) {
    if (a->name == name) {
      a->value = stored;
      return true;
    }
  }
  AddAttribute(*tree_, node_, tree_->Name(name), stored);
  return true;
}

std::vector<DOMNode> DOMNode::childNodes() const {
  std::vector<DOMNode> out;
  if (!node_) return out;
  std::size_t count = 0;
  for (const Node* child = node_->first; child != nullptr; child = child->next) ++count;
  out.reserve(count);
  for (Node* child = node_->first; child != nullptr; child = child->next) out.push_back(DOMNode(tree_, child));
  return out;
}

DOMNode DOMNode::parentNode() const { return node_ && node_->parent ? DOMNode(tree_, node_->parent) : DOMNode(); }

DOMNode DOMNode::appendChild(const DOMNode& child) {
  if (!node_ || !child.node_ || tree_ != child.tree_) return {};
  Node* c = child.node_;
  if (c->type == DOMNodeType::NODE_DOCUMENT || IsAncestorOrSelf(c, node_)) return {};
  if (node_->type == DOMNodeType::NODE_DOCUMENT) {
    if (c->type == DOMNodeType::NODE_TEXT || c->type == DOMNodeType::NODE_CDATA_SECTION) return {};
    if (c->type == DOMNodeType::NODE_ELEMENT && c->parent != node_ && HasElementChild(*node_)) return {};
  } else if (node_->type != DOMNodeType::NODE_ELEMENT || IsDeclaration(*c)) {
    // A declaration inside an element would make a file that no longer loads.
    return {};
  }
  Detach(c);
  Attach(node_, c);
  return child;
}

std::vector<DOMNode> DOMNode::selectNodes(const std::string& xpath) const {
  std::vector<DOMNode> out;
  const auto path = ParseXPath(xpath);
  if (!node_ || !path) return out;
  NodeList current;
  if (!path->absolute) {
    current.push_back(node_);
  } else if (Node* document = DocumentOf(node_)) {
    current.push_back(document);
  }
  for (const auto& step : path->steps) {
    NodeList next;
    ApplyStep(step, current, next);
    current = std::move(next);
  }
  out.reserve(current.size());
  for (Node* node : current) out.push_back(DOMNode(tree_, node));
  return out;
}

DOMNode DOMNode::selectSingleNode(const std::string& xpath) const {
  auto nodes = selectNodes(xpath);
  return nodes.empty() ? DOMNode() : nodes.front();
}

DOMDocument::DOMDocument() : document_(std::make_shared<xml_detail::Document>()) {}

DOMNode DOMDocument::asNode() const { return DOMNode(document_->tree, &document_->tree->document); }

bool DOMDocument::load(const std::string& path) {
  Tree& tree = *document_->tree;
  if (document_->tree.use_count() == 1) {
    // No reference to any node is out: the old tree's memory can go.
    tree.Clear();
  } else {
    while (tree.document.first != nullptr) Detach(tree.document.first);
  }
  std::size_t size = 0;
  std::unique_ptr<char[]> buffer = ReadFile(LocalPath(path), size);
  if (buffer && Import(tree, std::move(buffer), size)) return true;
  while (tree.document.first != nullptr) Detach(tree.document.first);
  return false;
}

bool DOMDocument::loadXML(std::string_view text) {
  Tree& tree = *document_->tree;
  if (document_->tree.use_count() == 1) {
    tree.Clear();
  } else {
    while (tree.document.first != nullptr) Detach(tree.document.first);
  }
  if (!text.empty()) {
    auto buffer = std::make_unique_for_overwrite<char[]>(text.size() + 1);
    std::memcpy(buffer.get(), text.data(), text.size());
    buffer[text.size()] = '\0';
    if (Import(tree, std::move(buffer), text.size())) return true;
  }
  while (tree.document.first != nullptr) Detach(tree.document.first);
  return false;
}

XmlFileBytes ReadXmlFile(const std::string& path) {
  XmlFileBytes bytes;
  const bool ok = ReadWhole(LocalPath(path), [&](std::size_t n) {
    bytes.data_ = std::make_unique_for_overwrite<char[]>(n);
    bytes.size_ = n;
    return bytes.data_.get();
  });
  if (!ok) bytes = XmlFileBytes();
  return bytes;
}

// The whole document or nothing: a failed write never leaves a cut file where the old
// one was.
bool DOMDocument::save(const std::string& path) const {
  const Node& document = document_->tree->document;
  FileReplacement file(LocalPath(path));
  if (!file.Open()) return false;
  MarkupWriter writer(file);
  for (const Node* child = document.first; child != nullptr; child = child->next) writer.Write(*child);
  return writer.Finish() && file.Commit();
}

DOMNode DOMDocument::documentElement() const {
  for (Node* child = document_->tree->document.first; child != nullptr; child = child->next) {
    if (child->type == DOMNodeType::NODE_ELEMENT) return DOMNode(document_->tree, child);
  }
  return {};
}

DOMNode DOMDocument::createElement(const std::string& name) const {
  if (!IsXmlName(name)) return {};
  Tree& tree = *document_->tree;
  Node* element = tree.arena.New<Node>();
  element->name = tree.Name(name);
  return DOMNode(document_->tree, element);
}

}  // namespace platform
