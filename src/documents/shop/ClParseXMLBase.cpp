/*
 * Runs a QXmlStreamReader over the data and keeps the path of open elements, the collected text
 * and the depth in step for the subclass hooks. parseXML resets that state, so an object can be
 * used again, and turns a reader error or a stop() from a hook into error_.
 */
#include "documents/shop/ClParseXMLBase.h"

#include "core/text/Format.h"

#include <QXmlStreamReader>

void ClParseXMLBase::stop(const QString& description)
{
    // reader_ is set only while parseXML runs, so a call outside it does nothing. An error already
    // raised keeps its message.
    if (reader_ && !reader_->hasError()) reader_->raiseError(description);
}

bool ClParseXMLBase::parseXML(const QByteArray& data)
{
    path_.clear();
    text_.clear();
    error_.clear();
    depth_ = 0;
    QXmlStreamReader xml(data);
    xml.setEntityExpansionLimit(0);
    reader_ = &xml;
    while (!xml.atEnd() && !xml.hasError()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::DTD:
            xml.raiseError(QStringLiteral("Dokumenttyp-Deklarationen werden nicht angenommen"));
            break;
        case QXmlStreamReader::EntityReference:
            xml.raiseError(QStringLiteral("Entität \"%1\" ist nicht erlaubt").arg(xml.name().toString()));
            break;
        case QXmlStreamReader::StartElement:
            if (++depth_ > maxDepth) {
                xml.raiseError(QStringLiteral("Elemente zu tief verschachtelt"));
                break;
            }
            path_ += QLatin1Char('/') + xml.name().toString();
            // Text before a child is dropped: in "<a>x<b>y</b>z</a>" the end of a sees "z".
            text_.clear();
            elementStarted();
            break;
        case QXmlStreamReader::Characters:
            text_ += xml.text();
            break;
        case QXmlStreamReader::EndElement: {
            elementEnded();
            text_.clear();
            --depth_;
            const qsizetype cut = path_.lastIndexOf(QLatin1Char('/'));
            path_.truncate(cut < 0 ? 0 : cut);
            break;
        }
        default:
            break;
        }
    }
    reader_ = nullptr;
    if (xml.hasError()) {
        error_ = fmt(QStringLiteral("Error %ld, Description: %@, Line: %ld, Column: %ld"), int64_t(xml.error()),
                     xml.errorString(), int64_t(xml.lineNumber()), int64_t(xml.columnNumber()));
        return false;
    }
    return true;
}
