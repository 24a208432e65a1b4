// The element tree of an icon file.
#include "toolkit/icons/IconXmlDocument.h"

#include <QXmlStreamReader>

namespace Tamsel {

std::optional<std::string_view> IconXmlElement::Attribute(std::string_view localName) const
{
    for (const IconXmlAttribute& attribute : Attributes) {
        if (attribute.LocalName == localName) {
            return attribute.Value;
        }
    }
    return std::nullopt;
}

namespace {

IconXmlElement Started(const QXmlStreamReader& reader)
{
    IconXmlElement element {reader.name().toString().toStdString(), {}, {}};
    for (const QXmlStreamAttribute& attribute : reader.attributes()) {
        const std::string localName = attribute.name().toString().toStdString();
        const QString space = attribute.namespaceUri().toString();
        const std::string fullName = space.isEmpty() ? localName : "{" + space.toStdString() + "}" + localName;
        element.Attributes.push_back({fullName, localName, attribute.value().toString().toStdString()});
    }
    return element;
}

[[noreturn]] void Fail(const QXmlStreamReader& reader)
{
    throw IconXmlError("XML значка не читается (строка " + std::to_string(reader.lineNumber()) + "): "
        + reader.errorString().toStdString());
}

}

IconXmlDocument IconXmlDocument::Read(const QByteArray& bytes)
{
    QXmlStreamReader reader(bytes);
    IconXmlDocument document;
    // The open elements from the root down; children are moved into their parent when they end.
    std::vector<IconXmlElement> open;
    bool rootSeen = false;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::DTD:
            // Qt does not fetch external entities, but a declared internal one can still multiply
            // text without bound; the files need no document type at all.
            throw IconXmlError("XML значка содержит определение типа документа");
        case QXmlStreamReader::StartElement:
            if (!open.empty()) {
                ++document.Descendants;
            }
            rootSeen = true;
            open.push_back(Started(reader));
            break;
        case QXmlStreamReader::EndElement: {
            IconXmlElement finished = std::move(open.back());
            open.pop_back();
            if (open.empty()) {
                document.Root = std::move(finished);
            } else {
                open.back().Children.push_back(std::move(finished));
            }
            break;
        }
        default:
            break;
        }
    }
    if (reader.hasError()) {
        Fail(reader);
    }
    if (!rootSeen) {
        throw IconXmlError("XML значка без корневого элемента");
    }
    return document;
}

}
