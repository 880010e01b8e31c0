/*
 * Lays a document out into rows, or into plain text, from the form text of its kind. layoutFaktur
 * runs layoutOnce once or twice and then attaches the letterheads; the text functions do the same
 * work under guards that collect the output as text. layoutOnce fills the shared lay and
 * recordContext, which the placed rows read, so it sets them before the first row and its callers
 * rely on them being cleared afterwards. A full run also recalculates the sums of the document
 * through putFaktSummen, so laying out is not a read-only act.
 */
#include "documents/totals/FaktLayout.h"

#include "contacts/functions/PersonLookups.h"
#include "contacts/store/Persons.h"
#include "core/access/RecordAccess.h"
#include "core/state/Globals.h"
#include "documents/store/Documents.h"
#include "documents/store/FaktKinds.h"
#include "documents/totals/FaktSummen.h"
#include "forms/layout/LayState.h"
#include "forms/layout/LayoutEngine.h"
#include "forms/layout/RecordContext.h"
#include "forms/layout/RunGuards.h"
#include "forms/rows/FormRows.h"
#include "forms/text/FormTextUpgrade.h"
#include "forms/text/FormatLookup.h"

#include <algorithm>
#include <optional>

namespace {
// The form text of the document's kind, brought up to date in its layout.
RichText formTextOf(Documents& docs, const Dict& document, int kind)
{
    std::optional<Dict> layout = formatDic4Link(docs.formularFormatArray(), dicLong(document, KEY("FormatLink")));
    if (!layout) return RichText();
    Array texts = dicArray(*layout, KEY("ArtArray"));
    // The array is indexed by the number of the document kind; an entry that is no dictionary
    // counts as no form.
    const Value entry = texts.at(kind);
    if (!entry.isDict()) return RichText();
    Dict e = entry.toDict();
    RichText text = dicAttributedString(e, KEY("Text"));
    // Form texts of the kind brief are used as they stand. For the others the upgraded text is
    // also set in the layout's entry.
    if (kind != FaktKind::brief && !text.isEmpty()) {
        text = upgradeFormText(text);
        e.set(KEY("Text"), Value(text));
    }
    return text;
}

// onlyKind: a text run that places just the lines of that kind.
int layoutOnce(Documents& docs, int index, FormRows& rows, bool masterOptionKey, const QString& onlyKind = QString())
{
    const int kind = docs.record(index)->fStatus;
    const Dict d = docs.dict(index);
    const RichText text = formTextOf(docs, d, kind);
    // A negative result leaves before the record context is touched and before any total is
    // calculated.
    if (loadFormat(rows, QString(), docs.kindName(kind), 0, &text, masterOptionKey).result < 0) return -1;
    lay.subtotal = 0;

    const FaktRecord* r = docs.record(index);
    // Cleared first, so that a document whose person is not found does not show the person of the
    // document before it.
    clearRecordContext();
    const std::optional<Dict> person = pers4Link(persons(), r->fPersLink, false, r->fFakt_nr);
    if (person) {
        recordContext.pers = person;
        recordContext.rechAdrLink = dicLong(d, KEY("FaktRechAdrLink"));
        recordContext.liefAdrLink = dicLong(d, KEY("FaktLieferIdx"));
    }
    recordContext.mitarbeiter = pers4Link(persons(), dicLong(d, KEY("Mitarbeiter")));
    recordContext.f_pos = index;
    lay.posNr = 0;
    lay.currencyMode = r->has(FaktBit::euro);
    lay.missingKind = false;

    // Text for a single kind, or for mail, ends here. No totals run on this path, so the sums
    // stored in the document stay as they are.
    if (!onlyKind.isEmpty() || lay.mailTextMode) {
        place_row(onlyKind.isEmpty() ? QStringLiteral("#M") : onlyKind, missingSkip, FaktRow::frame, -1);
        clearRecordContext();
        return 0;
    }
    place_row(QStringLiteral("#K"), missingSkip, FaktRow::frame, -1);
    putZusatztexte(docs, index, true);
    place_row(QStringLiteral("#L"), missingSkip, FaktRow::frame, -1);
    // The totals also place the line rows, so a document of the kind brief gets neither.
    if (kind != FaktKind::brief) putFaktSummen(docs, index);
    // The note needs both the flag and a filled "UmstId" at the person.
    if (person && dicBool(*person, KEY("NoMwst")) && !dicString(*person, KEY("UmstId")).isEmpty())
        place_row(QStringLiteral("#US"), missingSkip, FaktRow::frame, -1);
    putZusatztexte(docs, index, false);
    // The record is fetched again after the totals instead of keeping the earlier pointer across
    // them.
    r = docs.record(index);
    if (const std::optional<Dict> z = zahlart4Link(persons(), r->fZahlartLink))
        if (const QString line = dicString(*z, KEY("UxZeile")); !line.isEmpty())
            place_row(line, missingSkip, FaktRow::frame, -1);
    const RichText info = dicAttributedString(d, KEY("Info"));
    if (!info.isEmpty()) placeText(info, QStringLiteral("#I"), FaktRow::frame, 0);
    // A form that placed nothing still yields one visible row saying so.
    if (rows.isEmpty()) {
        RichText empty;
        empty.append(QStringLiteral("Das Format ist leer!"), Dict());
        placeLine(empty, 0, empty.length(), false, FaktRow::frame, -1);
    }

    // The row after the last line row opens the text below the lines.
    auto isLineRow = [](const LayoutRow& row) {
        return row.kind == FaktRow::line || row.kind == FaktRow::lineText || row.kind == FaktRow::member;
    };
    // Searched from the end. The distance from the found row to rend is the index of the row after
    // it: with 10 rows and the last line row at index 6 it is 7. When the line row is the very
    // last one, nothing is marked.
    const auto last = std::find_if(rows.rows.rbegin(), rows.rows.rend(), isLineRow);
    if (last != rows.rows.rend()) {
        const size_t at = size_t(rows.rows.rend() - last);  // the row after it
        if (at < rows.rows.size()) rows.rows[at].kind = FaktRow::afterLines;
    } else if (!rows.rows.empty()) {
        // Without line rows the mark goes to index 29, or to the last row of a shorter layout:
        // index 11 of 12 rows.
        rows.rows[std::min<size_t>(29, rows.rows.size() - 1)].kind = FaktRow::afterLines;
    }
    return 0;
}
} // namespace

RichText faktFormText(Documents& docs, int index)
{
    if (!docs.store().contains(index)) return RichText();
    return formTextOf(docs, docs.dict(index), docs.record(index)->fStatus);
}

QString faktPlainText(Documents& docs, int index, bool mailTextOnly)
{
    if (!docs.store().contains(index)) return QString();
    TextOutGuard out;
    std::optional<MailTextModeGuard> mail;
    // Held in an optional so that the mode lasts until the function returns and not just to the
    // end of the if.
    if (mailTextOnly) mail.emplace();
    FormRows rows;
    if (layoutFaktur(docs, index, rows, false) < 0) return QString();
    return out.text();
}

QString faktFormLine(Documents& docs, int index, const QString& kind)
{
    if (!docs.store().contains(index)) return QString();
    TextOutGuard out;
    MailTextModeGuard mail;  // no page feet are measured for one line
    FormRows rows;
    if (layoutOnce(docs, index, rows, false, kind) < 0) return QString();
    // The form may hold several lines of the kind, or one line may break; only the first line of
    // output is used.
    return out.text().section(QLatin1Char('\n'), 0, 0).trimmed();
}

int layoutFaktur(Documents& docs, int index, FormRows& rows, bool masterOptionKey)
{
    if (!docs.store().contains(index)) return -1;
    // Zero means that no page count is known or asked for; -1 after the first run means the form
    // wants it. The second run then finds the real count here. Running twice does not double the
    // sums, because putFaktSummen starts them from zero, and a discount raised by a threshold is
    // traced back to its base.
    lay.pageCountRequest = 0;
    int result = layoutOnce(docs, index, rows, masterOptionKey);
    if (result == 0 && lay.pageCountRequest == -1) {
        lay.pageCountRequest = rows.pageCount();
        result = layoutOnce(docs, index, rows, masterOptionKey);
    }
    clearRecordContext();
    // The rows carry the letterheads of the document's own layout, so that a
    // preview, print or PDF made of them later puts the right ones under it.
    rows.backgroundFirst.clear();
    // Emptied before the result is checked, so that rows from a failed run carry no letterheads of
    // an earlier layout.
    rows.backgroundFollowing.clear();
    if (result == 0) {
        const std::optional<Dict> kindDict =
            formatArtDic(docs.formularFormatArray(), docs.dict(index), docs.record(index)->fStatus);
        const Dict* kind = kindDict ? &*kindDict : nullptr;
        rows.backgroundFirst = formatGrafikPath(kind, false);
        rows.backgroundFollowing = formatGrafikPath(kind, true);
    }
    return result;
}
