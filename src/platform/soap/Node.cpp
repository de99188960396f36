/*
 * Implements the Node value. The qualified name is a shared, immutable pair that is replaced,
 * never edited. Attributes are a copy-on-write list. Children sit in a separately owned vector
 * that a copy duplicates in full. When a node has no name, attributes or children, the const
 * accessors return references to the empty statics below, so reading never allocates.
 */
#include "platform/soap/Node.h"

namespace soap {

namespace {
// Empty values handed out by reference for absent parts; being at namespace scope, they outlive
// every reference returned.
const QString kNone;
const QList<Attribute> kNoAttributes;
const std::vector<Node> kNoChildren;
}  // namespace

// An empty name with an empty namespace leaves name_ null instead of allocating a pair, so an
// unnamed node stays small.
Node::Node(const QString& name, const QString& namespaceUri, const QString& text)
    : name_(name.isEmpty() && namespaceUri.isEmpty() ? nullptr : new QualifiedName(name, namespaceUri)),
      text_(text) {}

// name_ and attributes_ only gain a reference count, while children are copied one by one, each
// through this same constructor, so the whole subtree is duplicated.
Node::Node(const Node& other)
    : name_(other.name_),
      text_(other.text_),
      attributes_(other.attributes_),
      children_(other.children_ ? std::make_unique<std::vector<Node>>(*other.children_) : nullptr),
      nil_(other.nil_) {}

Node& Node::operator=(const Node& other) {
    if (this != &other) *this = Node(other);
    return *this;
}

bool Node::operator==(const Node& other) const {
    // Compares names and namespaces through the accessors, so a null name_ equals a pair holding
    // two empty strings.
    return Name() == other.Name() && NamespaceUri() == other.NamespaceUri() && text_ == other.text_ &&
           nil_ == other.nil_ && Attributes() == other.Attributes() && ChildNodes() == other.ChildNodes();
}

const QString& Node::Name() const { return name_ ? name_->name : kNone; }

// The pair is shared and const, so a rename builds a new pair and leaves every other node that
// held the old one unchanged.
void Node::SetName(const QString& name) { name_ = SharedName(new QualifiedName(name, NamespaceUri())); }

const QString& Node::NamespaceUri() const { return name_ ? name_->namespaceUri : kNone; }

void Node::SetNamespaceUri(const QString& namespaceUri) {
    name_ = SharedName(new QualifiedName(Name(), namespaceUri));
}

const QList<Attribute>& Node::Attributes() const { return attributes_ ? attributes_->items : kNoAttributes; }

void Node::AddAttribute(const Attribute& attribute) {
    // The list is allocated on the first attribute; QSharedDataPointer detaches a shared list
    // before the append, so copies of this node keep their own attributes.
    if (!attributes_) attributes_ = new AttributeList;
    attributes_->items.append(attribute);
}

const std::vector<Node>& Node::ChildNodes() const { return children_ ? *children_ : kNoChildren; }

// Calling this overload on a childless node allocates an empty vector; HasChildren still reports
// false because it also checks for emptiness.
std::vector<Node>& Node::ChildNodes() {
    if (!children_) children_ = std::make_unique<std::vector<Node>>();
    return *children_;
}

Node Node::Nil(const QString& name, const QString& namespaceUri) {
    Node node(name, namespaceUri);
    node.nil_ = true;
    return node;
}

void Node::SetNil(bool nil) {
    nil_ = nil;
    // Nil text is null, as Text() documents; children are not removed here.
    if (nil) text_ = QString();
}

QString Node::AttributeValue(const QString& name, const QString& namespaceUri) const {
    for (const Attribute& attribute : Attributes()) {
        // The first match wins when an attribute appears twice.
        if (attribute.name == name && attribute.namespaceUri == namespaceUri) return attribute.value;
    }
    return QString();
}

const Node* Node::Child(const QString& name) const {
    for (const Node& child : ChildNodes()) {
        if (child.Name() == name) return &child;
    }
    return nullptr;
}

Node* Node::Child(const QString& name) {
    return const_cast<Node*>(static_cast<const Node*>(this)->Child(name));
}

QList<const Node*> Node::Children(const QString& name) const {
    QList<const Node*> found;
    for (const Node& child : ChildNodes()) {
        if (child.Name() == name) found.append(&child);
    }
    return found;
}

QString Node::ChildText(const QString& name) const {
    const Node* child = Child(name);
    return child && !child->nil_ ? child->text_ : QString();
}

Node& Node::AddChild(Node child) {
    std::vector<Node>& children = ChildNodes();
    if (children.capacity() == 0) children.reserve(4);  // records and rows have several fields: skip the first regrowths
    children.push_back(std::move(child));
    // The reference points into the vector: a later push_back that grows it leaves the reference
    // dangling.
    return children.back();
}

Node& Node::AddChild(const QString& name, const QString& text) {
    // The child takes this element's namespace URI as a new pair, not this element's shared pair.
    return AddChild(Node(name, NamespaceUri(), text));
}

Node& Node::AddNilChild(const QString& name) { return AddChild(Nil(name, NamespaceUri())); }

}  // namespace soap
