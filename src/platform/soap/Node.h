#pragma once

#include <QExplicitlySharedDataPointer>
#include <QList>
#include <QSharedData>
#include <QSharedDataPointer>
#include <QString>
#include <memory>
#include <vector>

namespace soap {

// An attribute other than xsi:nil (which a Node carries as its nil flag) and namespace declarations
// (which the envelope writer makes up as it needs them).
struct Attribute {
    QString namespaceUri;  // empty for an unqualified attribute
    QString name;          // local name
    QString value;
    QString prefix;        // the prefix it was received with; the writer reuses it where it can
    // For a value that is a qualified name (xsi:type="q1:Order"): the namespace its prefix stood for, so
    // that the writer declares it again; null for any other value.
    QString valueNamespace;

    bool operator==(const Attribute& other) const = default;
};

// One XML element as a value: how requests are built and replies travel, field by field. Elements a
// caller does not know are kept as received (order, attributes and nested content), so they can be
// written back unchanged.
//
// Text: null when absent or nil; empty (not null) for a present element without text. An element that
// has child elements keeps no white-space-only text (indentation between children).
//
// A reply may hold a million elements, so a Node is kept small: its name and namespace are one shared
// pair (a reader hands the same pair to every element of that name), and attributes and children are
// allocated only when there are any.
class Node {
public:
    // An element's name and namespace, shared between elements.
    struct QualifiedName : QSharedData {
        QualifiedName(const QString& name, const QString& namespaceUri) : name(name), namespaceUri(namespaceUri) {}
        const QString name;
        const QString namespaceUri;
    };
    using SharedName = QExplicitlySharedDataPointer<const QualifiedName>;

    Node() = default;
    explicit Node(const QString& name, const QString& namespaceUri = QString(), const QString& text = QString());
    Node(SharedName name, const QString& text) : name_(std::move(name)), text_(text) {}
    // A nil element (written as xsi:nil="true").
    static Node Nil(const QString& name, const QString& namespaceUri = QString());

    Node(const Node& other);
    Node& operator=(const Node& other);
    Node(Node&&) noexcept = default;
    Node& operator=(Node&&) noexcept = default;
    ~Node() = default;

    bool IsValid() const { return !Name().isEmpty(); }

    const QString& Name() const;
    void SetName(const QString& name);
    const QString& NamespaceUri() const;
    void SetNamespaceUri(const QString& namespaceUri);
    const SharedName& SharedQualifiedName() const { return name_; }

    const QString& Text() const { return text_; }
    void SetText(const QString& text) { text_ = text; }
    void AppendText(QStringView more) {
        if (text_.isNull()) text_ = more.toString();  // most texts come in one piece
        else text_.append(more);
    }

    // Setting nil drops the text; a nil element has neither text nor children on the wire.
    bool IsNil() const { return nil_; }
    void SetNil(bool nil);

    const QList<Attribute>& Attributes() const;
    void AddAttribute(const Attribute& attribute);
    // The value of an attribute by namespace and local name; null when absent.
    QString AttributeValue(const QString& name, const QString& namespaceUri = QString()) const;

    const std::vector<Node>& ChildNodes() const;
    std::vector<Node>& ChildNodes();
    bool HasChildren() const { return children_ && !children_->empty(); }

    // Children are found by local name alone: a record's fields share its namespace.
    const Node* Child(const QString& name) const;
    Node* Child(const QString& name);
    QList<const Node*> Children(const QString& name) const;
    // The text of the first child of that name; null when the child is absent or nil.
    QString ChildText(const QString& name) const;

    // Appends a child and returns it (valid until the next child is added).
    Node& AddChild(Node child);
    // Appends a child in this element's namespace. A child without text (null or empty) is written as an
    // empty element; give the empty text for a field whose value is the empty text.
    Node& AddChild(const QString& name, const QString& text = QString());
    // Appends a nil child in this element's namespace.
    Node& AddNilChild(const QString& name);

    bool operator==(const Node& other) const;

private:
    struct AttributeList : QSharedData {
        QList<Attribute> items;
    };

    SharedName name_;
    QString text_;
    QSharedDataPointer<AttributeList> attributes_;  // null when there are none
    std::unique_ptr<std::vector<Node>> children_;   // null until the first child
    bool nil_ = false;
};

}  // namespace soap
