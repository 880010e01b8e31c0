/*
 * Builds, copies and compares text together with runs that say which attributes hold for how many
 * characters. Each change adjusts the text and the run lengths together, so the lengths keep
 * adding up to the text's size.
 */
#include "core/values/RichText.h"

RichText::RichText(const QString& plain) : h_(new RichTextNode)
{
    setPlainText(plain);
}

void RichText::setPlainText(const QString& plain)
{
    h_.node()->text = plain;
    h_.node()->runs.clear();
    if (!plain.isEmpty())
        h_.node()->runs.push_back({int(plain.size()), Dict()});
}

void RichText::append(const QString& text, const Dict& attributes)
{
    if (text.isEmpty()) return;
    h_.node()->text += text;
    auto& runs = h_.node()->runs;
    // Appending "ab" and then "cd" with equal attributes gives one run of 4.
    if (!runs.empty() && runs.back().attributes == attributes)
        runs.back().length += int(text.size());
    else
        runs.push_back({int(text.size()), attributes});
}

RichText RichText::deepCopy() const
{
    RichText out;
    out.h_.node()->text = text();
    for (const RichTextRun& r : runs())
        out.h_.node()->runs.push_back({r.length, r.attributes.deepCopy()});
    return out;
}

bool operator==(const RichText& a, const RichText& b)
{
    if (a.sameAs(b)) return true;
    // Runs are compared pairwise, so the same text cut into runs differently counts as unequal.
    if (a.text() != b.text() || a.runs().size() != b.runs().size()) return false;
    for (size_t i = 0; i < a.runs().size(); ++i)
        if (a.runs()[i].length != b.runs()[i].length || !(a.runs()[i].attributes == b.runs()[i].attributes))
            return false;
    return true;
}
