#pragma once
#include "core/values/Dict.h"
#include "core/values/RefNode.h"

#include <QString>
#include <vector>

// A run of characters sharing one attribute dictionary (font, colour, paragraph style).
struct RichTextRun {
    int length = 0;
    Dict attributes;
};

struct RichTextNode : RefNode {
    QString text;
    std::vector<RichTextRun> runs;  // lengths add up to text.size()
};

// Attributed text: plain characters plus attribute runs; shared by reference.
class RichText {
public:
    RichText() : h_(new RichTextNode) {}
    explicit RichText(RichTextNode* adopt) : h_(adopt) {}
    explicit RichText(const QString& plain);

    const QString& text() const { return h_.node()->text; }
    const std::vector<RichTextRun>& runs() const { return h_.node()->runs; }
    bool isEmpty() const { return text().isEmpty(); }
    int length() const { return int(text().size()); }

    void setPlainText(const QString& plain);  // one run without attributes
    void append(const QString& text, const Dict& attributes);

    RichText deepCopy() const;
    bool sameAs(const RichText& o) const { return h_.node() == o.h_.node(); }
    friend bool operator==(const RichText& a, const RichText& b);

    RichTextNode* node() const { return h_.node(); }

private:
    RefHandle<RichTextNode> h_;
};
