#pragma once
// The XML DOM document the play-list file is read and written with: load, save, create
// and append elements, get and set attributes, select nodes. Text is UTF-8 in memory and
// on disk. Failures come back as values (false, a null node, an empty list); nothing
// throws.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

namespace xml_detail {
struct Tree;
struct Node;
struct Document;
}

// DOM node types, numbered as the DOM numbers them.
enum class DOMNodeType {
  NODE_INVALID = 0,  // a null reference
  NODE_ELEMENT = 1,
  NODE_TEXT = 3,
  NODE_CDATA_SECTION = 4,
  NODE_PROCESSING_INSTRUCTION = 7,
  NODE_COMMENT = 8,
  NODE_DOCUMENT = 9,
};

// A reference to a node. Copies refer to the same node; a node lives as long as any
// reference to it or to its tree (a reference keeps the whole tree of its document
// alive). A default-constructed reference is null (Nothing).
class DOMNode {
 public:
  DOMNode() = default;

  explicit operator bool() const { return node_ != nullptr; }
  friend bool operator==(const DOMNode& a, const DOMNode& b) { return a.node_ == b.node_; }

  DOMNodeType nodeType() const;
  bool isElement() const { return nodeType() == DOMNodeType::NODE_ELEMENT; }
  // Element and processing-instruction names; "#text", "#comment", "#cdata-section",
  // "#document" for the others; "" for a null node.
  std::string nodeName() const;
  // The text of text, comment, CDATA and processing-instruction nodes; "" otherwise.
  std::string nodeValue() const;

  // nullopt when the node is not an element or has no such attribute (the DOM's Null).
  std::optional<std::string> getAttribute(const std::string& name) const;
  // Replaces the value in place or adds the attribute last. False on a non-element.
  bool setAttribute(const std::string& name, const std::string& value);

  std::vector<DOMNode> childNodes() const;
  DOMNode parentNode() const;
  // Moves child (with its subtree) to the end of this node's children and returns it.
  // A null node is returned, and nothing changes, when child is null, is this node or
  // one of its ancestors, is a document, belongs to another document, cannot stand
  // there (text at the top of a document, a declaration inside an element), or would
  // give a document a second element.
  DOMNode appendChild(const DOMNode& child);

  std::vector<DOMNode> selectNodes(const std::string& xpath) const;
  DOMNode selectSingleNode(const std::string& xpath) const;

 private:
  friend class DOMDocument;
  DOMNode(std::shared_ptr<xml_detail::Tree> tree, xml_detail::Node* node) : tree_(std::move(tree)), node_(node) {}
  std::shared_ptr<xml_detail::Tree> tree_;
  xml_detail::Node* node_ = nullptr;
};

// A document. Copies refer to the same document, as references to one DOM object do.
// Its nodes' memory goes all at once: when the document and every reference into it are
// gone, or at a load while no reference is out. Until then it keeps what was replaced
// (old attribute values, elements created and never appended, the content before a
// load that happened while references were out).
class DOMDocument {
 public:
  DOMDocument();

  // Replaces the content with the file's. False, leaving the document empty, when the
  // file is missing, unreadable or not well-formed XML with exactly one root element.
  // Backslashes in the path are folder separators.
  bool load(const std::string& path);
  // The same from text already in memory (the bytes a file would hold).
  bool loadXML(std::string_view text);
  // Writes the document as one line, UTF-8, without a declaration unless the document
  // holds one. The file is replaced only once the whole content is written: on failure
  // (false) an existing file keeps its old content.
  bool save(const std::string& path) const;

  DOMNode documentElement() const;
  // A new element that belongs to no tree yet; null when name is not an XML name. It can
  // be appended to this document's nodes only.
  DOMNode createElement(const std::string& name) const;
  DOMNode appendChild(const DOMNode& child) { return asNode().appendChild(child); }
  std::vector<DOMNode> childNodes() const { return asNode().childNodes(); }
  std::vector<DOMNode> selectNodes(const std::string& xpath) const { return asNode().selectNodes(xpath); }
  DOMNode selectSingleNode(const std::string& xpath) const { return asNode().selectSingleNode(xpath); }

  // The document as a node (nodeType NODE_DOCUMENT).
  DOMNode asNode() const;

 private:
  std::shared_ptr<xml_detail::Document> document_;
};

// The bytes DOMDocument::load reads from path: a whole regular file that is not empty;
// none otherwise. Backslashes in the path are folder separators.
class XmlFileBytes {
 public:
  explicit operator bool() const { return data_ != nullptr; }
  std::string_view View() const { return {data_.get(), size_}; }
  // The bytes to change in place (a reader that decodes as it goes).
  char* Data() { return data_.get(); }

 private:
  friend XmlFileBytes ReadXmlFile(const std::string& path);
  std::unique_ptr<char[]> data_;
  std::size_t size_ = 0;
};
XmlFileBytes ReadXmlFile(const std::string& path);
}  // namespace platform
