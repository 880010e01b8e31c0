#pragma once
#include <QByteArray>
#include <QString>

class QXmlStreamReader;

// An XML reader that follows the element path: the names of the open
// elements, each preceded by "/" ("/Orders/Order/Artikel"), and the text
// collected since the innermost element began. A subclass acts on element
// starts and ends by path. A document type declaration is refused, so no
// entity but XML's own is ever expanded; nesting deeper than a shop order
// needs ends the parse as well.
class ClParseXMLBase {
public:
    virtual ~ClParseXMLBase() = default;
    // Whether the whole text was read; otherwise error() says where it stopped
    // ("Error <n>, Description: <text>, Line: <n>, Column: <n>"). What the
    // subclass did before the error stays done.
    bool parseXML(const QByteArray& data);
    const QString& error() const { return error_; }

protected:
    // The path already holds the new element.
    virtual void elementStarted() {}
    // The path still holds the ending element; text() is its collected text.
    virtual void elementEnded() {}
    // A subclass may stop the parse with a message of its own.
    void stop(const QString& description);

    const QString& path() const { return path_; }
    const QString& text() const { return text_; }

private:
    static constexpr int maxDepth = 32;
    QXmlStreamReader* reader_ = nullptr;
    QString path_;
    QString text_;
    QString error_;
    int depth_ = 0;
};
