// The element tree of an icon file, read with Qt's XML reader: no document type, no entities.
#pragma once

#include <QByteArray>

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace Tamsel {

// Text that is not well-formed XML, or that holds a document type definition. Not invalid data:
// start-up treats it as a broken program, not as a broken setting.
class IconXmlError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct IconXmlAttribute {
    // The name as reported: the local name, with "{namespace}" before it when it has one.
    std::string FullName;
    std::string LocalName;
    std::string Value;
};

struct IconXmlElement {
    std::string LocalName;
    // Namespace declarations are not attributes and are left out.
    std::vector<IconXmlAttribute> Attributes;
    std::vector<IconXmlElement> Children;

    std::optional<std::string_view> Attribute(std::string_view localName) const;
};

struct IconXmlDocument {
    IconXmlElement Root;
    // Elements below the root, at any depth.
    std::size_t Descendants = 0;

    // Fails with IconXmlError as described above.
    static IconXmlDocument Read(const QByteArray& bytes);
};

}
