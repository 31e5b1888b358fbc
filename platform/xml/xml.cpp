#include "platform/xml/xml.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <pugixml.hpp>
#include <sstream>
#include <utility>

#include "platform/xml/xpath.h"

namespace platform {
namespace xml_detail {

// Our own tree: pugixml cannot hold an element that belongs to no tree yet, which the
// DOM's createElement needs, so pugixml only reads and writes the text.
struct Node {
  DOMNodeType type = DOMNodeType::NODE_ELEMENT;
  std::string name;
  std::string value;
  std::vector<std::pair<std::string, std::string>> attributes;
  std::vector<std::shared_ptr<Node>> children;
  std::weak_ptr<Node> parent;
};

}  // namespace xml_detail

namespace {

using xml_detail::Node;
using NodePtr = std::shared_ptr<Node>;

NodePtr MakeNode(DOMNodeType type, std::string name = {}, std::string value = {}) {
  auto node = std::make_shared<Node>();
  node->type = type;
  node->name = std::move(name);
  node->value = std::move(value);
  return node;
}

void Attach(const NodePtr& parent, const NodePtr& child) {
  child->parent = parent;
  parent->children.push_back(child);
}

void Detach(const NodePtr& child) {
  if (auto parent = child->parent.lock()) {
    auto& siblings = parent->children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), child), siblings.end());
  }
  child->parent.reset();
}

bool IsAncestorOrSelf(const Node* candidate, NodePtr node) {
  for (; node; node = node->parent.lock()) {
    if (node.get() == candidate) return true;
  }
  return false;
}

bool HasElementChild(const Node& node) {
  return std::any_of(node.children.begin(), node.children.end(),
                     [](const NodePtr& c) { return c->type == DOMNodeType::NODE_ELEMENT; });
}

std::string DeclarationText(const pugi::xml_node& declaration) {
  std::string text;
  for (const auto& attribute : declaration.attributes()) {
    if (!text.empty()) text += ' ';
    text += attribute.name();
    text += "=\"";
    text += attribute.value();
    text += '"';
  }
  return text;
}

// Deeper files are refused: the walks over our tree recurse once per level.
constexpr int kMaxDepth = 1000;

// Copies pugixml's tree below from into ours below to; false when it is too deep.
bool Import(const pugi::xml_node& from, const NodePtr& to, int depth = 0) {
  if (depth > kMaxDepth) return false;
  for (const auto& child : from.children()) {
    NodePtr node;
    switch (child.type()) {
      case pugi::node_element:
        node = MakeNode(DOMNodeType::NODE_ELEMENT, child.name());
        for (const auto& attribute : child.attributes()) {
          node->attributes.emplace_back(attribute.name(), attribute.value());
        }
        if (!Import(child, node, depth + 1)) return false;
        break;
      case pugi::node_pcdata: node = MakeNode(DOMNodeType::NODE_TEXT, {}, child.value()); break;
      case pugi::node_cdata: node = MakeNode(DOMNodeType::NODE_CDATA_SECTION, {}, child.value()); break;
      case pugi::node_comment: node = MakeNode(DOMNodeType::NODE_COMMENT, {}, child.value()); break;
      case pugi::node_pi:
        node = MakeNode(DOMNodeType::NODE_PROCESSING_INSTRUCTION, child.name(), child.value());
        break;
      case pugi::node_declaration:
        node = MakeNode(DOMNodeType::NODE_PROCESSING_INSTRUCTION, "xml", DeclarationText(child));
        break;
      default: continue;
    }
    Attach(to, node);
  }
  return true;
}

void Export(const Node& from, pugi::xml_node to) {
  for (const auto& child : from.children) {
    switch (child->type) {
      case DOMNodeType::NODE_ELEMENT: {
        auto element = to.append_child(child->name.c_str());
        for (const auto& [name, value] : child->attributes) {
          element.append_attribute(name.c_str()).set_value(value.c_str());
        }
        Export(*child, element);
        break;
      }
      case DOMNodeType::NODE_TEXT: to.append_child(pugi::node_pcdata).set_value(child->value.c_str()); break;
      case DOMNodeType::NODE_CDATA_SECTION: to.append_child(pugi::node_cdata).set_value(child->value.c_str()); break;
      case DOMNodeType::NODE_COMMENT: to.append_child(pugi::node_comment).set_value(child->value.c_str()); break;
      case DOMNodeType::NODE_PROCESSING_INSTRUCTION: {
        auto pi = to.append_child(pugi::node_pi);
        pi.set_name(child->name.c_str());
        pi.set_value(child->value.c_str());
        break;
      }
      case DOMNodeType::NODE_DOCUMENT:
      case DOMNodeType::NODE_INVALID: break;
    }
  }
}

// pugixml accepts text and several elements at the top; a document has one element and
// nothing but markup around it.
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

std::string FilePath(const std::string& path) {
  std::string out = path;
  std::replace(out.begin(), out.end(), '\\', '/');
  return out;
}

// Only a regular file is read: the parser's own reader takes a folder's size for a file's.
std::optional<std::string> ReadFile(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return bytes.str();
}

bool WriteAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Writes beside the target and renames over it, so that a failed write never leaves a
// truncated file where the old one was.
bool ReplaceFile(const std::string& path, const std::string& bytes) {
  const std::string temporary = path + ".saving";
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  bool ok = WriteAll(fd, bytes);
  ok = (::close(fd) == 0) && ok;
  ok = ok && std::rename(temporary.c_str(), path.c_str()) == 0;
  if (!ok) std::remove(temporary.c_str());
  return ok;
}

NodePtr DocumentOf(NodePtr node) {
  while (node) {
    if (node->type == DOMNodeType::NODE_DOCUMENT) return node;
    node = node->parent.lock();
  }
  return nullptr;
}

void ApplyStep(const XPathStep& step, const std::vector<NodePtr>& from, std::vector<NodePtr>& to) {
  const auto add = [&to](const NodePtr& node) {
    if (std::find(to.begin(), to.end(), node) == to.end()) to.push_back(node);
  };
  for (const auto& node : from) {
    switch (step.kind) {
      case XPathStep::Kind::Self: add(node); break;
      case XPathStep::Kind::Parent:
        if (auto parent = node->parent.lock()) add(parent);
        break;
      case XPathStep::Kind::AnyElement:
      case XPathStep::Kind::Name:
        for (const auto& child : node->children) {
          if (child->type != DOMNodeType::NODE_ELEMENT) continue;
          if (step.kind == XPathStep::Kind::Name && child->name != step.name) continue;
          add(child);
        }
        break;
    }
  }
}

}  // namespace

DOMNodeType DOMNode::nodeType() const { return node_ ? node_->type : DOMNodeType::NODE_INVALID; }

std::string DOMNode::nodeName() const {
  if (!node_) return {};
  switch (node_->type) {
    case DOMNodeType::NODE_ELEMENT:
    case DOMNodeType::NODE_PROCESSING_INSTRUCTION: return node_->name;
    case DOMNodeType::NODE_TEXT: return "#text";
    case DOMNodeType::NODE_CDATA_SECTION: return "#cdata-section";
    case DOMNodeType::NODE_COMMENT: return "#comment";
    case DOMNodeType::NODE_DOCUMENT: return "#document";
    case DOMNodeType::NODE_INVALID: break;
  }
  return {};
}

std::string DOMNode::nodeValue() const {
  if (!node_) return {};
  switch (node_->type) {
    case DOMNodeType::NODE_TEXT:
    case DOMNodeType::NODE_CDATA_SECTION:
    case DOMNodeType::NODE_COMMENT:
    case DOMNodeType::NODE_PROCESSING_INSTRUCTION: return node_->value;
    default: return {};
  }
}

std::optional<std::string> DOMNode::getAttribute(const std::string& name) const {
  if (!isElement()) return std::nullopt;
  for (const auto& [key, value] : node_->attributes) {
    if (key == name) return value;
  }
  return std::nullopt;
}

bool DOMNode::setAttribute(const std::string& name, const std::string& value) {
  if (!isElement() || !IsXmlName(name)) return false;
  for (auto& [key, old] : node_->attributes) {
    if (key == name) {
      old = value;
      return true;
    }
  }
  node_->attributes.emplace_back(name, value);
  return true;
}

std::vector<DOMNode> DOMNode::childNodes() const {
  std::vector<DOMNode> out;
  if (!node_) return out;
  for (const auto& child : node_->children) out.push_back(DOMNode(child));
  return out;
}

DOMNode DOMNode::parentNode() const { return node_ ? DOMNode(node_->parent.lock()) : DOMNode(); }

DOMNode DOMNode::appendChild(const DOMNode& child) {
  if (!node_ || !child.node_) return {};
  const NodePtr& c = child.node_;
  if (c->type == DOMNodeType::NODE_DOCUMENT || IsAncestorOrSelf(c.get(), node_)) return {};
  if (node_->type == DOMNodeType::NODE_DOCUMENT) {
    if (c->type == DOMNodeType::NODE_TEXT || c->type == DOMNodeType::NODE_CDATA_SECTION) return {};
    if (c->type == DOMNodeType::NODE_ELEMENT && c->parent.lock() != node_ && HasElementChild(*node_)) return {};
  } else if (node_->type != DOMNodeType::NODE_ELEMENT) {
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
  std::vector<NodePtr> current;
  if (path->absolute) {
    if (auto document = DocumentOf(node_)) current.push_back(document);
  } else {
    current.push_back(node_);
  }
  for (const auto& step : path->steps) {
    std::vector<NodePtr> next;
    ApplyStep(step, current, next);
    current = std::move(next);
  }
  for (const auto& node : current) out.push_back(DOMNode(node));
  return out;
}

DOMNode DOMNode::selectSingleNode(const std::string& xpath) const {
  auto nodes = selectNodes(xpath);
  return nodes.empty() ? DOMNode() : nodes.front();
}

DOMDocument::DOMDocument() : root_(MakeNode(DOMNodeType::NODE_DOCUMENT)) {}

bool DOMDocument::load(const std::string& path) {
  for (const auto& child : root_->children) child->parent.reset();
  root_->children.clear();
  const auto bytes = ReadFile(FilePath(path));
  if (!bytes) return false;
  pugi::xml_document parsed;
  const unsigned options = pugi::parse_default | pugi::parse_comments | pugi::parse_pi |
                           pugi::parse_declaration | pugi::parse_fragment;
  if (!parsed.load_buffer(bytes->data(), bytes->size(), options) || !IsSingleRooted(parsed)) return false;
  if (Import(parsed, root_)) return true;
  for (const auto& child : root_->children) child->parent.reset();
  root_->children.clear();
  return false;
}

bool DOMDocument::save(const std::string& path) const {
  pugi::xml_document out;
  Export(*root_, out);
  std::ostringstream text;
  out.save(text, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
  return ReplaceFile(FilePath(path), text.str());
}

DOMNode DOMDocument::documentElement() const {
  for (const auto& child : root_->children) {
    if (child->type == DOMNodeType::NODE_ELEMENT) return DOMNode(child);
  }
  return {};
}

DOMNode DOMDocument::createElement(const std::string& name) const {
  if (!IsXmlName(name)) return {};
  return DOMNode(MakeNode(DOMNodeType::NODE_ELEMENT, name));
}

}  // namespace platform
