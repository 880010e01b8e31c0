#pragma once
#include "core/values/Values.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

// A diagnostic dump of records as tagged text: a dictionary as "<Dic tag>"
// with one line per value, an array as "<Array tag>", every other value as
// "<tag>value</tag>", four blanks per level. Subclasses leave keys out or
// give tags other names.
class RecordDump {
public:
    virtual ~RecordDump() = default;
    // The text of the records, each followed by a line of 142 asterisks.
    QString dump(const std::vector<Dict>& records, const QString& tag);
    void convertNode(const Value& value, const QString& tag);
    void makeLine(const QString& line);
    virtual bool skip(Key key);
    virtual QString replace(const QString& tag);
    const QString& text() const { return text_; }

private:
    QString text_;
    int indent_ = 0;
};

// The name of an article type, which the articles give when they are set up:
// the dump writes a "FormArtklType" (articles and document lines) by its name.
// Without one (nullptr) it stays a number.
void setArticleTypeNames(std::function<QString(int64_t)> names);
