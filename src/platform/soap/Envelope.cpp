#include "platform/soap/Envelope.h"

#include <QCoreApplication>
#include <QHash>
#include <QStringEncoder>
#include <QXmlStreamReader>
#include <array>
#include <limits>

#include "platform/device/Config.h"

namespace soap {

namespace {

constexpr int kMaxDepth = 64;
constexpr qint64 kMaxNodes = 1000000;  // elements and attributes, whatever the reply's size
constexpr int kMaxAttributes = 64;     // on one start tag, namespace declarations included
constexpr int kMaxNamespaces = 64;     // declarations in scope at once
constexpr const char* kXmlNamespace = "http://www.w3.org/XML/1998/namespace";

QString Tr(const char* text) { return QCoreApplication::translate("soap", text); }

// ---------------------------------------------------------------------------------------------------
// Writer

// Replacement for an ASCII character in text or attribute content; nullptr when it stands as
// is. Line feeds and tabs in attributes are escaped so that attribute normalisation keeps them.
constexpr const char* AsciiReplacement(char16_t c, bool attribute) {
    switch (c) {
        case u'<': return "&lt;";
        case u'>': return "&gt;";
        case u'&': return "&amp;";
        case u'\r': return "&#xD;";
        case u'"': return attribute ? "&quot;" : nullptr;
        case u'\n': return attribute ? "&#xA;" : nullptr;
        case u'\t': return attribute ? "&#x9;" : nullptr;
        default: return c < 0x20 ? "\xEF\xBF\xBD" : nullptr;  // not an XML character: U+FFFD
    }
}

// Which ASCII characters stand as they are, in text and in attribute values.
constexpr std::array<bool, 128> PlainAsciiTable(bool attribute) {
    std::array<bool, 128> plain{};
    for (char16_t c = 0; c < 128; ++c) plain[c] = AsciiReplacement(c, attribute) == nullptr;
    return plain;
}
constexpr std::array<bool, 128> kTextPlain = PlainAsciiTable(false);
constexpr std::array<bool, 128> kAttributePlain = PlainAsciiTable(true);

class Writer {
public:
    explicit Writer(qsizetype estimate) { out_.reserve(estimate); }

    QByteArray Take() { return std::move(out_); }

    void Raw(const char* text) { out_.append(text); }

    void Element(const Node& node, const QString& defaultNamespace) {
        out_.append('<');
        Escaped(node.Name(), false);
        if (node.NamespaceUri() != defaultNamespace) {
            out_.append(" xmlns=\"");
            Escaped(node.NamespaceUri(), true);
            out_.append('"');
        }
        if (!node.Attributes().isEmpty()) WriteAttributes(node);
        if (node.IsNil()) {
            out_.append(" xsi:nil=\"true\"/>");
            return;
        }
        if (!node.HasChildren() && node.Text().isEmpty()) {
            out_.append("/>");
            return;
        }
        out_.append('>');
        Escaped(node.Text(), false);
        for (const Node& child : node.ChildNodes()) Element(child, node.NamespaceUri());
        out_.append("</");
        Escaped(node.Name(), false);
        out_.append('>');
    }

private:
    // Attributes in a namespace get a prefix declared on the element itself: the received prefix when it
    // is free, otherwise a made-up one. soap, xsi and xml are bound at the envelope (or by XML itself). A
    // value that is a qualified name gets its namespace declared the same way, or a strict reader could
    // not resolve it.
    void WriteAttributes(const Node& node) {
        QList<std::pair<QString, QString>> declared;  // prefix, namespace
        for (const Attribute& attribute : node.Attributes()) {
            out_.append(' ');
            if (!attribute.namespaceUri.isEmpty()) {
                out_.append(PrefixFor(attribute.namespaceUri, attribute.prefix, &declared).toUtf8());
                out_.append(':');
            }
            Escaped(attribute.name, false);
            out_.append("=\"");
            if (attribute.valueNamespace.isEmpty()) {
                Escaped(attribute.value, true);
            } else {
                const qsizetype colon = attribute.value.indexOf(QLatin1Char(':'));
                const QString valuePrefix = colon < 0 ? QString() : attribute.value.left(colon);
                out_.append(PrefixFor(attribute.valueNamespace, valuePrefix, &declared).toUtf8());
                out_.append(':');
                Escaped(QStringView(attribute.value).mid(colon + 1), true);
            }
            out_.append('"');
        }
        for (const auto& [prefix, uri] : declared) {
            out_.append(" xmlns:");
            out_.append(prefix.toUtf8());
            out_.append("=\"");
            Escaped(uri, true);
            out_.append('"');
        }
    }

    static QString PrefixFor(const QString& uri, const QString& preferred,
                             QList<std::pair<QString, QString>>* declared) {
        if (uri == QStringView(kXsiNamespace)) return QStringLiteral("xsi");
        if (uri == QLatin1String(kXmlNamespace)) return QStringLiteral("xml");
        if (uri == QStringView(kEnvelopeNamespace)) return QStringLiteral("soap");
        for (const auto& [prefix, declaredUri] : *declared) {
            if (declaredUri == uri) return prefix;
        }
        const auto taken = [&](const QString& prefix) {
            if (prefix == u"xsi" || prefix == u"soap" || prefix.startsWith(u"xml", Qt::CaseInsensitive)) return true;
            for (const auto& entry : *declared) {
                if (entry.first == prefix) return true;
            }
            return false;
        };
        QString prefix = preferred;
        for (int n = 1; prefix.isEmpty() || taken(prefix); ++n) prefix = QStringLiteral("ns%1").arg(n);
        declared->append({prefix, uri});
        return prefix;
    }

    // Escapes and encodes in one scan; runs of plain characters go to the output in one piece, and runs of
    // plain ASCII (all of a base64 photograph) are narrowed without an encoder.
    void Escaped(QStringView text, bool attribute) {
        const char16_t* p = text.utf16();
        const char16_t* const end = p + text.size();
        const char16_t* run = p;
        bool ascii = true;
        const auto& plainAscii = attribute ? kAttributePlain : kTextPlain;
        while (p < end) {
            const char16_t c = *p;
            if (c < 0x80 && plainAscii[c]) {
                ++p;
                continue;
            }
            const char* replacement = nullptr;
            if (c < 0x80) {
                replacement = AsciiReplacement(c, attribute);
            } else if (c < 0xD800 || (c >= 0xE000 && c < 0xFFFE)) {
                ascii = false;
                ++p;
                continue;
            } else if (c < 0xDC00 && p + 1 < end && p[1] >= 0xDC00 && p[1] < 0xE000) {
                ascii = false;
                p += 2;
                continue;
            } else {
                replacement = "\xEF\xBF\xBD";  // lone surrogate, U+FFFE or U+FFFF
            }
            Plain(run, p, ascii);
            out_.append(replacement);
            run = ++p;
            ascii = true;
        }
        Plain(run, end, ascii);
    }

    void Plain(const char16_t* begin, const char16_t* end, bool ascii) {
        const qsizetype n = end - begin;
        if (n == 0) return;
        const qsizetype old = out_.size();
        if (ascii) {
            out_.resize(old + n);
            char* dst = out_.data() + old;
            for (qsizetype i = 0; i < n; ++i) dst[i] = char(begin[i]);
        } else {
            out_.resize(old + 3 * n);
            char* last = encoder_.appendToBuffer(out_.data() + old, QStringView(begin, n));
            out_.resize(last - out_.constData());
        }
    }

    QByteArray out_;
    QStringEncoder encoder_{QStringEncoder::Utf8};
};

qsizetype EstimatedSize(const Node& node) {
    qsizetype size = 2 * node.Name().size() + node.Text().size() + 8;
    for (const Node& child : node.ChildNodes()) size += EstimatedSize(child);
    return size;
}

QString TooManyNodes() { return Tr("it holds more than 1000000 elements and attributes."); }

// What one element and one attribute take once read, for bounding a reply's tree by its size: the node or
// attribute itself and a short text. Names are shared.
constexpr qint64 kElementBytes = qint64(sizeof(Node)) + 32;
constexpr qint64 kAttributeBytes = qint64(sizeof(Attribute)) + 64;  // with its share of the element's list

// ---------------------------------------------------------------------------------------------------
// Pre-scan
//
// Some costs of the XML reader are paid inside one of its steps, where no check in the reading loop can
// stop them: a document type declaration is parsed whole before it is reported, the attributes of a start
// tag are compared with each other, and every prefix is looked up among the declarations in scope. One
// pass over the raw markup refuses such replies first, and bounds the tree the reader would build.

// Also counts the child elements of each element, in the order their start tags come, so that the reader
// can give each element's children their room at once: a list regrown element by element would, at its
// last regrowth, hold its old and new storage together.
template <typename At>
QString ScanMarkup(qsizetype size, At at, qint64 allowance, std::vector<quint32>* childCounts) {
    const auto startsWith = [&](qsizetype i, const char* text) {
        for (; *text; ++text, ++i) {
            if (i >= size || at(i) != char16_t(*text)) return false;
        }
        return true;
    };
    const auto skipPast = [&](qsizetype i, const char* end) {
        while (i < size && !startsWith(i, end)) ++i;
        return i + qsizetype(qstrlen(end));
    };
    const auto isSpace = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; };
    // Whether the attribute whose name begins at `name` and whose '=' is at `equals` is a nil mark
    // (xsi:nil), which the tree keeps as a flag of its element.
    const auto isNilMark = [&](qsizetype name, qsizetype equals) {
        if (name < 0) return false;
        qsizetype end = equals;
        while (end > name && isSpace(at(end - 1))) --end;
        return end - name >= 3 && startsWith(end - 3, "nil") && (end - name == 3 || at(end - 4) == u':');
    };

    qint64 nodes = 0, elements = 0;
    qint64 keptAttributes = 0;  // those the tree keeps: not namespace declarations, not nil
    int inScope = 0;
    std::vector<int> open;            // the namespace declarations of each open element
    std::vector<size_t> openOrdinals;  // and where its child count is
    qsizetype i = 0;
    while (i < size) {
        if (at(i) != u'<') {
            ++i;
            continue;
        }
        if (startsWith(i, "<!--")) {
            i = skipPast(i + 4, "-->");
        } else if (startsWith(i, "<![CDATA[")) {
            i = skipPast(i + 9, "]]>");
        } else if (startsWith(i, "<!")) {
            return Tr("it contains a document type declaration.");
        } else if (startsWith(i, "<?")) {
            i = skipPast(i + 2, "?>");
        } else if (startsWith(i, "</")) {
            i = skipPast(i + 2, ">");
            if (!open.empty()) {
                inScope -= open.back();
                open.pop_back();
                openOrdinals.pop_back();
            }
        } else {
            if (++nodes > kMaxNodes) return TooManyNodes();
            ++elements;
            if (!openOrdinals.empty()) ++(*childCounts)[openOrdinals.back()];
            childCounts->push_back(0);
            int attributes = 0, declarations = 0;
            qsizetype name = -1;  // where the latest attribute name began
            bool spaceBefore = false, selfClosing = false;
            for (++i; i < size; ++i) {
                const char16_t c = at(i);
                if (c == u'"' || c == u'\'') {
                    for (++i; i < size && at(i) != c;) ++i;
                    spaceBefore = false;
                } else if (c == u'>') {
                    selfClosing = at(i - 1) == u'/';
                    ++i;
                    break;
                } else if (c == u'=') {
                    if (++attributes > kMaxAttributes) return Tr("an element has more than 64 attributes.");
                    if (++nodes > kMaxNodes) return TooManyNodes();
                    if (name >= 0 && startsWith(name, "xmlns") && name + 5 < size &&
                        (at(name + 5) == u':' || at(name + 5) == u'=' || isSpace(at(name + 5)))) {
                        ++declarations;
                    } else if (!isNilMark(name, i)) {
                        ++keptAttributes;
                    }
                    name = -1;
                    spaceBefore = false;
                } else if (isSpace(c)) {
                    spaceBefore = true;
                } else {
                    if (spaceBefore) name = i;
                    spaceBefore = false;
                }
            }
            inScope += declarations;
            if (inScope > kMaxNamespaces) return Tr("it declares more than 64 namespaces in one scope.");
            if (selfClosing) {
                inScope -= declarations;
            } else {
                open.push_back(declarations);
                openOrdinals.push_back(childCounts->size() - 1);
                if (open.size() > size_t(kMaxDepth)) return Tr("its elements are nested deeper than 64 levels.");
            }
        }
    }
    if (elements * kElementBytes + keptAttributes * kAttributeBytes > allowance) return messages::TooDense();
    return QString();
}

// Null when the reader may go ahead, else why the reply is refused. UTF-16 replies are scanned by code
// unit, everything else (UTF-8, ASCII) by byte: markup is ASCII in both.
QString Prescan(const QByteArray& data, std::vector<quint32>* childCounts) {
    const auto* b = reinterpret_cast<const uchar*>(data.constData());
    const qsizetype n = data.size();
    const qint64 allowance = MemoryAllowance(n);
    if (n >= 2 && ((b[0] == 0xFF && b[1] == 0xFE) || (b[0] != 0 && b[1] == 0))) {
        const auto littleEndian = [b](qsizetype i) { return char16_t(b[2 * i] | b[2 * i + 1] << 8); };
        return ScanMarkup(n / 2, littleEndian, allowance, childCounts);
    }
    if (n >= 2 && ((b[0] == 0xFE && b[1] == 0xFF) || (b[0] == 0 && b[1] != 0))) {
        const auto bigEndian = [b](qsizetype i) { return char16_t(b[2 * i] << 8 | b[2 * i + 1]); };
        return ScanMarkup(n / 2, bigEndian, allowance, childCounts);
    }
    return ScanMarkup(n, [b](qsizetype i) { return char16_t(b[i]); }, allowance, childCounts);
}

// ---------------------------------------------------------------------------------------------------
// Reader

class Reader {
public:
    // `childCounts`: each element's number of child elements, by start tag, as the pre-scan counted them.
    // `data` must outlive the reader.
    Reader(const QByteArray& data, std::vector<quint32> childCounts) : data_(data), childCounts_(std::move(childCounts)) {}

    ReadStatus Read(Node* bodyChild, QString* error) {
        const ReadStatus status = Parse(bodyChild, error);
        if (status != ReadStatus::Ok) {
            *bodyChild = Node();  // nothing half-read escapes
            return status;
        }
        if (bodyChild->Name() == u"Fault" && bodyChild->NamespaceUri() == QStringView(kEnvelopeNamespace)) {
            const QString faultString = bodyChild->ChildText(QStringLiteral("faultstring"));
            *error = faultString.trimmed().isEmpty() ? messages::EmptyFault() : faultString;
            *bodyChild = Node();
            return ReadStatus::Fault;
        }
        return status;
    }

private:
    ReadStatus Fail(const QString& detail, QString* error) {
        *error = messages::Unreadable(detail);
        return ReadStatus::Unreadable;
    }

    ReadStatus Parse(Node* bodyChild, QString* error) {
        // Elements of the body child being built; a parent's children are never touched while a child of
        // it is open, so these pointers stay valid.
        std::vector<Node*> open;
        int depth = 0;
        qint64 elements = 0;
        bool inBody = false, sawBody = false, haveChild = false;
        for (;;) {
            const QXmlStreamReader::TokenType token = xml_.readNext();
            if (token == QXmlStreamReader::Invalid && xml_.error() == QXmlStreamReader::PrematureEndOfDocumentError &&
                FeedMore()) {
                continue;
            }
            if (token == QXmlStreamReader::Invalid || token == QXmlStreamReader::EndDocument) break;
            switch (token) {
                case QXmlStreamReader::DTD:
                    return Fail(Tr("it contains a document type declaration."), error);
                case QXmlStreamReader::EntityReference:
                    return Fail(Tr("it contains an entity reference."), error);
                case QXmlStreamReader::StartElement: {
                    scopeMarks_.push_back(scope_.size());
                    for (const QXmlStreamNamespaceDeclaration& declaration : xml_.namespaceDeclarations()) {
                        scope_.emplace_back(Intern(declaration.prefix()), Intern(declaration.namespaceUri()));
                    }
                    if (++depth > kMaxDepth) return Fail(Tr("its elements are nested deeper than 64 levels."), error);
                    if (++elements > kMaxNodes) return Fail(TooManyNodes(), error);
                    ++started_;
                    const QStringView name = xml_.name();
                    const QStringView ns = xml_.namespaceUri();
                    if (depth == 1) {
                        if (name != u"Envelope") return Fail(Tr("it is not a SOAP envelope."), error);
                        if (ns != QStringView(kEnvelopeNamespace)) return Fail(Tr("it is not a SOAP 1.1 envelope."), error);
                    } else if (depth == 2) {
                        inBody = name == u"Body" && ns == QStringView(kEnvelopeNamespace);
                        sawBody = sawBody || inBody;
                    } else if (!open.empty()) {
                        open.push_back(&open.back()->AddChild(StartNode()));
                    } else if (depth == 3 && inBody && !haveChild) {
                        *bodyChild = StartNode();
                        open.push_back(bodyChild);
                    }
                    break;
                }
                case QXmlStreamReader::EndElement:
                    scope_.resize(scopeMarks_.back());
                    scopeMarks_.pop_back();
                    if (!open.empty()) {  // every element started under the body child was opened
                        FinishNode(open.back());
                        open.pop_back();
                        if (open.empty()) haveChild = true;
                    }
                    if (depth == 2) inBody = false;
                    --depth;
                    break;
                case QXmlStreamReader::Characters:
                    if (!open.empty()) {
                        open.back()->AppendText(xml_.text());  // amortised: text may come in many pieces
                    }
                    break;
                default:
                    break;
            }
        }
        if (xml_.hasError()) {
            return Fail(Tr("%1 (line %2, column %3)")
                            .arg(xml_.errorString())
                            .arg(xml_.lineNumber())
                            .arg(xml_.columnNumber()),
                        error);
        }
        if (!sawBody) return Fail(Tr("the envelope has no body."), error);
        if (!haveChild) return Fail(Tr("the SOAP body is empty."), error);
        return ReadStatus::Ok;
    }

    Node StartNode() {
        Node node(InternName(xml_.name(), xml_.namespaceUri()), QString());
        // Only a hint: were the counts off, the children would still all be added.
        const size_t ordinal = size_t(started_ - 1);
        if (ordinal < childCounts_.size() && childCounts_[ordinal] > 0) node.ChildNodes().reserve(childCounts_[ordinal]);
        const QXmlStreamAttributes attributes = xml_.attributes();
        for (const QXmlStreamAttribute& attribute : attributes) {
            if (attribute.name() == u"nil" && attribute.namespaceUri() == QStringView(kXsiNamespace)) {
                const QStringView value = attribute.value().trimmed();
                if (value == u"true" || value == u"1") node.SetNil(true);
                continue;
            }
            Attribute kept{Intern(attribute.namespaceUri()), Intern(attribute.name()), attribute.value().toString(),
                           Intern(attribute.prefix()), QString()};
            if (attribute.name() == u"type" && attribute.namespaceUri() == QStringView(kXsiNamespace)) {
                kept.valueNamespace = ValueNamespace(attribute.value());
            }
            node.AddAttribute(kept);
        }
        return node;
    }

    // The namespace in scope for the prefix of a qualified-name value; null when none is declared.
    QString ValueNamespace(QStringView qualifiedName) const {
        const qsizetype colon = qualifiedName.indexOf(u':');
        const QStringView prefix = colon < 0 ? QStringView() : qualifiedName.left(colon);
        for (auto it = scope_.rbegin(); it != scope_.rend(); ++it) {
            if (it->first == prefix) return it->second;
        }
        return QString();
    }

    static void FinishNode(Node* node) {
        if (node->IsNil()) {
            node->SetText(QString());
        } else if (node->HasChildren()) {
            // Indentation between child elements is not content.
            if (!node->Text().isNull() && node->Text().trimmed().isEmpty()) node->SetText(QString());
        } else if (node->Text().isNull()) {
            static const QString empty = QStringLiteral("");
            node->SetText(empty);
        }
    }

    // Names and namespaces repeat in every record: share one string for each instead of allocating.
    QString Intern(QStringView text) {
        if (text.isEmpty()) return QString();
        const auto it = names_.constFind(text);
        if (it != names_.constEnd()) return *it;
        QString copy = text.toString();
        names_.insert(QStringView(copy), copy);  // the key views the value's (shared) characters
        return copy;
    }

    // Hands the reader the next piece of the reply; false when all of it was handed over. Given the whole
    // reply at once, the reader would hold all of it again as UTF-16 text.
    bool FeedMore() {
        constexpr qsizetype kPiece = 64 * 1024;
        if (fed_ >= data_.size()) return false;
        const qsizetype size = std::min(kPiece, data_.size() - fed_);
        xml_.addData(QByteArray::fromRawData(data_.constData() + fed_, size));
        fed_ += size;
        return true;
    }

    Node::SharedName InternName(QStringView name, QStringView namespaceUri) {
        const QString n = Intern(name), u = Intern(namespaceUri);
        Node::SharedName& shared = qualifiedNames_[{n, u}];
        if (!shared) shared = Node::SharedName(new Node::QualifiedName(n, u));
        return shared;
    }

    const QByteArray& data_;
    qsizetype fed_ = 0;  // bytes of data_ handed to the reader so far
    QXmlStreamReader xml_;
    const std::vector<quint32> childCounts_;
    qint64 started_ = 0;  // start tags read so far
    QHash<QStringView, QString> names_;
    QHash<std::pair<QString, QString>, Node::SharedName> qualifiedNames_;
    // The namespace declarations in scope (prefix, namespace), innermost last, and where each open
    // element's own declarations begin.
    std::vector<std::pair<QString, QString>> scope_;
    std::vector<size_t> scopeMarks_;
};

}  // namespace

namespace messages {
QString TooLarge() { return Tr("The reply is too large."); }
QString Unreadable(const QString& detail) { return Tr("The reply could not be read: %1").arg(detail); }
QString TimedOut() { return Tr("The request timed out."); }
QString HttpStatus(int code, const QString& reasonPhrase) {
    return reasonPhrase.isEmpty() ? Tr("HTTP %1").arg(code) : Tr("HTTP %1 %2").arg(code).arg(reasonPhrase);
}
QString EmptyFault() { return Tr("The service reported a fault without a message."); }
QString PlainHttpRefused() {
    return Tr("This client sends nothing over plain http to another computer: your password would travel "
              "unprotected. Ask for the service's https address.");
}
QString TooDense() {
    return Tr("it holds too many elements for its size (read, they would take more than eight times its size "
              "in memory).");
}
QString Redirected(int code) {
    return Tr("The service address answered with a redirection (HTTP status %1); the call was not sent on.").arg(code);
}
}  // namespace messages

namespace {
const device::Setting kMaxReplyBytes("soap-max-reply-bytes", "33554432", "The largest service reply taken, in bytes.",
                                     device::SettingValues::WholeNumber(1, std::numeric_limits<int>::max()));
}  // namespace

qint64 MaxReplyBytes() { return kMaxReplyBytes.IntValue(); }

qint64 MemoryAllowance(qint64 replyBytes) { return std::max<qint64>(8 * replyBytes, qint64(16) << 20); }

qint64 TreeBytes(const Node& node) {
    qint64 bytes = kElementBytes + node.Attributes().size() * kAttributeBytes;
    for (const Node& child : node.ChildNodes()) bytes += TreeBytes(child);
    return bytes;
}

QByteArray WriteEnvelope(const Node* header, const Node& body) {
    Writer writer(EstimatedSize(body) + (header ? EstimatedSize(*header) : 0) + 512);
    writer.Raw("<?xml version=\"1.0\" encoding=\"utf-8\"?>"
               "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\""
               " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">");
    if (header) {
        writer.Raw("<soap:Header>");
        writer.Element(*header, QString());
        writer.Raw("</soap:Header>");
    }
    writer.Raw("<soap:Body>");
    writer.Element(body, QString());
    writer.Raw("</soap:Body></soap:Envelope>");
    return writer.Take();
}

ReadStatus ReadEnvelope(const QByteArray& body, Node* bodyChild, QString* error) {
    return ReadEnvelope(body, MaxReplyBytes(), bodyChild, error);
}

ReadStatus ReadEnvelope(const QByteArray& body, qint64 maxBytes, Node* bodyChild, QString* error) {
    *bodyChild = Node();
    error->clear();
    if (body.size() > maxBytes) {
        *error = messages::TooLarge();
        return ReadStatus::Unreadable;
    }
    std::vector<quint32> childCounts;
    const QString refused = Prescan(body, &childCounts);
    if (!refused.isNull()) {
        *error = messages::Unreadable(refused);
        return ReadStatus::Unreadable;
    }
    return Reader(body, std::move(childCounts)).Read(bodyChild, error);
}

}  // namespace soap
