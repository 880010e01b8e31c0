#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// One vCard (versions 2.1, 3.0 and 4.0 are read; 3.0 and 4.0 are written, in
// UTF-8 only). A card keeps every property of the file in its order, also
// those of other programs (X-…, PHOTO, anything unknown), so that rewriting a
// card changes only what the program sets.

struct VCardParam {
    QString name;         // upper case; a bare 2.1 type ("WORK") becomes TYPE
    QStringList values;   // without quotes, split at ","
};

struct VCardProperty {
    QString group;        // "item1" of "item1.TEL", else empty
    QString name;         // upper case
    std::vector<VCardParam> params;
    QString value;        // after unfolding and decoding; still escaped as in the file

    // The values of a parameter, TYPE ones in lower case.
    QStringList param(const QString& name) const;
    QStringList types() const;
    void setParam(const QString& name, const QStringList& values);
    void removeParam(const QString& name);
    // The value unescaped (a text value).
    QString text() const;
    void setText(const QString& text);
    // The components of a structured value (N, ADR, ORG), each unescaped.
    QStringList components() const;
    void setComponents(const QStringList& parts);
};

struct VCard {
    QString version = QStringLiteral("3.0");
    std::vector<VCardProperty> props;  // without BEGIN, VERSION and END

    VCardProperty* first(const QString& name);
    const VCardProperty* first(const QString& name) const;
    // The unescaped value of the first property of the name, empty when there is none.
    QString text(const QString& name) const;
    // Sets the first property of the name (adding it at the end), or removes
    // every one of the name when the text is empty.
    void setText(const QString& name, const QString& text);
    void remove(const QString& name);
};

// Reads the first card of a file. None when there is no complete card or a
// line cannot be read; error then says why (German).
std::optional<VCard> parseVCard(const QByteArray& bytes, QString* error);
// The text of the card: CRLF lines folded at 75 octets, never inside a
// character. A 2.1 card is written as 3.0.
QByteArray vcardText(const VCard& card);

QString vcardEscape(const QString& text);
QString vcardUnescape(const QString& text);
// Splits at every separator that is not escaped; the parts stay escaped.
QStringList vcardSplit(const QString& value, QChar separator);
// The content line cut for writing: 75 octets a line, continued after a blank.
QByteArray vcardFold(const QByteArray& line);
