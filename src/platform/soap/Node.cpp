#include "platform/soap/Node.h"

namespace soap {

Node::Node(const QString& name, const QString& namespaceUri, const QString& text)
    : name_(name), namespaceUri_(namespaceUri), text_(text) {}

Node Node::Nil(const QString& name, const QString& namespaceUri) {
    Node node(name, namespaceUri);
    node.nil_ = true;
    return node;
}

void Node::SetNil(bool nil) {
    nil_ = nil;
    if (nil) text_ = QString();
}

QString Node::AttributeValue(const QString& name, const QString& namespaceUri) const {
    for (const Attribute& attribute : attributes_) {
        if (attribute.name == name && attribute.namespaceUri == namespaceUri) return attribute.value;
    }
    return QString();
}

const Node* Node::Child(const QString& name) const {
    for (const Node& child : children_) {
        if (child.name_ == name) return &child;
    }
    return nullptr;
}

Node* Node::Child(const QString& name) {
    return const_cast<Node*>(static_cast<const Node*>(this)->Child(name));
}

QList<const Node*> Node::Children(const QString& name) const {
    QList<const Node*> found;
    for (const Node& child : children_) {
        if (child.name_ == name) found.append(&child);
    }
    return found;
}

QString Node::ChildText(const QString& name) const {
    const Node* child = Child(name);
    return child && !child->nil_ ? child->text_ : QString();
}

Node& Node::AddChild(Node child) {
    if (children_.empty()) children_.reserve(4);  // records and rows have several fields: skip the first regrowths
    children_.push_back(std::move(child));
    return children_.back();
}

Node& Node::AddChild(const QString& name, const QString& text) {
    return AddChild(Node(name, namespaceUri_, text));
}

Node& Node::AddNilChild(const QString& name) { return AddChild(Nil(name, namespaceUri_)); }

}  // namespace soap
