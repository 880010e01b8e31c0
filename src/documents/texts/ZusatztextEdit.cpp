/*
 * Edits the rich text above or below the lines of a document, and manages the stored texts that
 * can be offered for it. begin picks the place and loads a private copy, from the document or else
 * from its form; store writes the result back and marks the document changed. Between the two only
 * the document's Link is kept, so the table may be re-sorted meanwhile.
 */
#include "documents/texts/ZusatztextEdit.h"

#include "core/access/RecordAccess.h"
#include "core/richtext/TextAttributes.h"
#include "documents/functions/FaktFunctions.h"
#include "documents/store/Documents.h"
#include "documents/store/FaktLookups.h"
#include "documents/totals/FaktLayout.h"
#include "forms/text/LineKinds.h"
#include "framework/store/DictStore.h"
#include "framework/store/RecordLookup.h"

namespace {
Key textKey(bool upper) { return upper ? KEY("FaktZusatzTextOben") : KEY("FaktZusatzText"); }
} // namespace

ZusatztextEdit::Opened ZusatztextEdit::begin(Documents& docs, int fPos, bool upper)
{
    docs_ = &docs;
    if (!docs.store().contains(fPos)) return Opened::NoDocument;
    docLink_ = docs.record(fPos)->f_link;
    upper_ = upper;
    const Dict d = docs.dict(fPos);
    newPage_ = dicBool(d, KEY("ZusatzNewPage"));
    // The deep copy keeps edits away from the document until store() runs.
    text_ = dicAttributedString(d, textKey(upper)).deepCopy();
    if (!text_.isEmpty()) return Opened::Ok;
    // The form is asked only when the document has no text of its own. On NoFormText the Link, the
    // place and the new-page flag are already set, while text_ is empty.
    const RichText form = faktFormText(docs, fPos);
    if (form.isEmpty()) return Opened::NoFormText;
    text_ = formZusatztext(form, upper);
    return Opened::Ok;
}

int ZusatztextEdit::fPos() const { return docs_ ? findFakturByLink(*docs_, docLink_) : -1; }

QString ZusatztextEdit::title() const
{
    return upper_ ? QStringLiteral("Oberen Zusatztext ändern") : QStringLiteral("Unteren Zusatztext ändern");
}

bool ZusatztextEdit::store(const RichText& text, bool newPage)
{
    // The index is looked up at this moment, since the one given to begin may belong to another
    // document by now.
    const int i = fPos();
    if (i < 0) return false;
    Dict d = docs_->dict(i);
    dicSetBool(d, KEY("ZusatzNewPage"), newPage);
    if (text.isEmpty()) d.remove(textKey(upper_));
    else d.set(textKey(upper_), Value(text.deepCopy()));
    markFakturChanged(*docs_, i);
    return true;
}

std::vector<RecordMenuItem> ZusatztextEdit::storedTexts() const
{
    std::vector<RecordMenuItem> out;
    if (!docs_) return out;
    for (const Value& v : docs_->zusatztextArray().items()) {
        if (!v.isDict()) continue;
        const Dict t = v.toDict();
        if (dicBool(t, KEY("Deleted"))) continue;
        out.push_back({dicString(t, KEY("Name")), dicLong(t, KEY("Link")), std::nullopt, false, true});
    }
    return out;
}

std::optional<RichText> ZusatztextEdit::storedText(Link link) const
{
    // Refuses a Link of 0 or below before searching the list.
    if (!docs_ || link <= 0) return std::nullopt;
    const Value v = dic4Link(docs_->zusatztextArray(), link);
    if (!v.isDict() || dicBool(v.toDict(), KEY("Deleted"))) return std::nullopt;
    return dicAttributedString(v.toDict(), KEY("ZusatztextText")).deepCopy();
}

RichText formZusatztext(const RichText& formText, bool upper)
{
    const QString kind = upper ? QStringLiteral("#OZ") : QStringLiteral("#Z");
    const QString& s = formText.text();
    RichText out;
    for (qsizetype at = s.indexOf(kind); at >= 0; at = s.indexOf(kind, at + 1)) {
        // Only a kind at the very start of the text or right after a line break counts.
        if (at > 0 && !isFormLineBreak(s[at - 1].unicode())) continue;
        const qsizetype from = at + kind.size();
        if (from < s.size() && (s[from].isLetterOrNumber() || s[from] == u'_')) continue;  // another kind
        qsizetype end = from;
        while (end < s.size() && !isFormLineBreak(s[end].unicode())) ++end;
        const RichText rest = richTextMid(formText, int(from), int(end - from));
        // Runs carry only their length, so the position in the text is added up alongside.
        int pos = 0;
        for (const RichTextRun& run : rest.runs()) {
            out.append(rest.text().mid(pos, run.length), run.attributes);
            pos += run.length;
        }
        // The line break takes the attributes of the last character of the line, or of the "#"
        // when nothing follows the kind. For "#Z Hallo" at 0, from is 2 and end is 8, so the rest
        // is " Hallo" and the break is styled like the character at 7.
        out.append(QStringLiteral("\n"), attributesAt(formText, int(end > from ? end - 1 : at)));
    }
    return out;
}

void setUpZusatztextStore(DictStore& store)
{
    store.setChangeFlag(QStringLiteral("Faktur"));
    store.setSetDeleteFlag(true);
    store.setSyncOrder(true);
}

int addStoredZusatztext(DictStore& store, const RichText& text)
{
    Dict templ;
    dicSetString(templ, KEY("Name"), QStringLiteral("Neuer Zusatztext"));
    templ.set(KEY("ZusatztextText"), Value(text.deepCopy()));
    int index = -1;
    // A null answer means that no entry was added, and index is then not used.
    if (store.addListEntry(&templ, true, &index).isNull()) return -1;
    return index;
}
