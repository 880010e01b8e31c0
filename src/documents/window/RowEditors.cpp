/*
 * Connects the document's rows with the editors for form texts and bundle members. formTextToEdit
 * supplies the text along with the layout Link and kind, and formTextTarget takes these two to
 * write the edited text back to the same entry. takeBundleMembers stores an edited member list in
 * its line and may recalculate the line's amounts from it.
 */
#include "documents/window/RowEditors.h"

#include "articles/functions/ArticleLookups.h"
#include "articles/functions/BundleSum.h"
#include "articles/functions/SalePrice.h"
#include "articles/store/Articles.h"
#include "core/access/PrefAccess.h"
#include "core/access/RecordAccess.h"
#include "core/company/MasterPassword.h"
#include "core/settings/SecData.h"
#include "core/text/Format.h"
#include "core/units/Vat.h"
#include "documents/functions/FaktFunctions.h"
#include "documents/store/Documents.h"
#include "forms/text/FormatLookup.h"
#include "framework/editor/EditorTarget.h"
#include "framework/store/DictStore.h"

std::optional<FormTextToEdit> formTextToEdit(Documents& docs, int fPos)
{
    const FaktRecord* r = docs.record(fPos);
    if (!r) return std::nullopt;
    Dict d = docs.dict(fPos);
    const std::optional<Dict> layout = formatDic4Link(docs.formularFormatArray(), dicLong(d, KEY("FormatLink")));
    if (!layout) return std::nullopt;
    const int kind = r->fStatus;
    Dict found = *layout;
    // The kind is the position in the layout's ArtArray; a layout without a dictionary at that
    // place has no text to edit.
    const Value entry = dicArray(found, KEY("ArtArray")).at(kind);
    if (!entry.isDict()) return std::nullopt;
    FormTextToEdit out;
    out.text = dicAttributedString(entry.toDict(), KEY("Text"));
    out.title = fmt(QStringLiteral("%@ / %@"), dicString(*layout, KEY("Name")), docs.kindName(kind));
    out.layout = dicLong(*layout, KEY("Link"));
    out.kind = kind;
    return out;
}

namespace {
// The layouts are found again when the text comes back: a company start in
// between gives the new company's layouts, where the Link finds nothing.
class FormTextTarget : public EditorTextTarget {
public:
    // Only a pointer to the documents is kept, so they must outlive the target. The layout is
    // remembered by Link and not as a dictionary.
    FormTextTarget(Documents& docs, Link layout, int kind, std::function<void()> taken)
        : docs_(&docs), layout_(layout), kind_(kind), taken_(std::move(taken))
    {
    }
    bool takeText(const RichText& text) override
    {
        // The layout list's own marking: saved with the documents, sent to the other machines.
        DictStore layouts(QStringLiteral("FormularBox"), docs_->formularFormatArray());
        layouts.setChangeFlag(QStringLiteral("Faktur"));
        layouts.setSetDeleteFlag(true);
        // The store and the inner target exist for this one call. Both change settings are made
        // before the text is handed over, and the inner result is passed on.
        return RecordTextTarget(layouts, layout_, kind_).takeText(text);
    }
    void textTaken() override
    {
        if (taken_) taken_();
    }

private:
    Documents* docs_;
    Link layout_;
    int kind_;
    std::function<void()> taken_;
};
} // namespace

std::shared_ptr<EditorTextTarget> formTextTarget(Documents& docs, Link layout, int kind, std::function<void()> taken)
{
    return std::make_shared<FormTextTarget>(docs, layout, kind, std::move(taken));
}

// The order of the test matters: the password check runs only when the setting asks for it.
bool formTextEditAllowed() { return !dicBool(secData, KEY("FormEditOnlyWithPW")) || checkPassword(false); }

bool takeBundleMembers(Documents& docs, int fPos, int64_t line, const Array& members)
{
    const FaktRecord* r = docs.record(fPos);
    if (!r) return false;
    Dict d = docs.dict(fPos);
    const Array lines = dicArray(d, KEY("FormArtklArray"));
    if (line < 0 || line >= lines.size() || !lines.at(int(line)).isDict()) return false;
    Dict l = lines.at(int(line)).toDict();
    // The members go into the line before the price part, since calcBundleSum gets the line and
    // not the list.
    if (members.isEmpty()) l.remove(KEY("ArtklBundleArray"));
    else l.set(KEY("ArtklBundleArray"), Value(members));
    if (prefBool(KEY("BundleCalcPrice"), false)) {
        const bool netto = r->has(FaktBit::netto);
        int64_t purchase = 0;
        double weight = 0;
        int64_t price = calcBundleSum(articles(), l, &purchase, &weight, r->has(FaktBit::euro), netto);
        bool known = true;
        // In a net document the sum is net while the line stores a gross price, so the article's
        // rate is needed to convert it. Without the article there is no rate, and known becomes
        // false.
        if (netto) {
            const std::optional<Dict> article = findArtklByLink(articles(), dicLong(l, KEY("ArtklLink")),
                                                                dicString(l, KEY("ArtklBezeich")), fPos);
            if (article) price = grossFromNet(price, int(articleVatRate(*article)));
            else known = false;
        }
        // Price, purchase sum and weight are written together or not at all. When the article is
        // missing they keep their old values, yet the new members are stored and the document is
        // marked.
        if (known) {
            dicSetMoney(l, KEY("FormArtklBrutto"), price);
            dicSetMoney(l, KEY("FormArtklEkNetto"), purchase);
            dicSetDouble(l, KEY("Gewicht"), weight);
        }
    }
    markFakturChanged(docs, fPos);
    return true;
}
