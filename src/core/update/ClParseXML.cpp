/*
 * Reads the message list in one streaming pass and picks the messages meant for the running
 * version. level_ holds the path of the open elements, so a field counts only in its exact place,
 * and the closing tag stores the text gathered since the last tag. The working fields are reset at
 * the start, so one object can parse several lists in turn.
 */
#include "core/update/ClParseXML.h"

#include "core/text/Format.h"
#include "core/update/PackedVersion.h"

#include <QXmlStreamReader>

ClParseXML::Result ClParseXML::parseXML(const QByteArray& data)
{
    Result result;
    level_.clear();
    currentStringValue_.clear();
    firstVersion_ = lastVersion_ = 0;
    ro_.clear();

    QXmlStreamReader xml(data);
    // Only XML's own entities; a declared one would be a way to blow the text up.
    xml.setEntityExpansionLimit(0);
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::DTD:
            // The raised error also makes atEnd true, which ends the loop.
            xml.raiseError(QStringLiteral("DTD not allowed"));
            break;
        case QXmlStreamReader::StartElement:
            level_ += QLatin1Char('/') + xml.name().toString();
            currentStringValue_.clear();
            if (level_ == QLatin1String("/Messages/Message")) ro_.clear();
            break;
        case QXmlStreamReader::Characters:
            // Appended, since the reader may deliver one text in several pieces.
            currentStringValue_ += xml.text();
            break;
        case QXmlStreamReader::EndElement: {
            // An unreadable version becomes 0: as first version it sets no lower bound, as last
            // version it shuts out every program version above 0.
            if (level_ == QLatin1String("/Messages/Message/FirstVersion"))
                firstVersion_ = readHexVersion(currentStringValue_).value_or(0);
            else if (level_ == QLatin1String("/Messages/Message/LastVersion"))
                lastVersion_ = readHexVersion(currentStringValue_).value_or(0);
            else if (level_ == QLatin1String("/Messages/Message/RO"))
                ro_ = currentStringValue_.trimmed();
            else if (level_ == QLatin1String("/Messages/Message/Text")) {
                // Both bounds are inclusive.
                if (firstVersion_ <= progVersion_ && progVersion_ <= lastVersion_)
                    result.messages.push_back({currentStringValue_, ro_ == QLatin1String("2")});
            }
            currentStringValue_.clear();
            const qsizetype cut = level_.lastIndexOf(QLatin1Char('/'));
            // Drops the closed element: "/Messages/Message/RO" becomes "/Messages/Message".
            level_.truncate(cut < 0 ? 0 : cut);
            break;
        }
        default:
            break;
        }
    }
    if (xml.hasError())
        result.error = fmt(QStringLiteral("Error %ld, Description: %@, Line: %ld, Column: %ld"), int64_t(xml.error()),
                           xml.errorString(), int64_t(xml.lineNumber()), int64_t(xml.columnNumber()));
    return result;
}
