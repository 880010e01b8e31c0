/*
 * Takes the article dialog's working copy through its checks and into the record. Everything that
 * can refuse or discard comes before edit.store, so leaving early writes nothing to the record.
 * What depends on a stored article follows: picture file, calendar appointment and group counts.
 * At the end the edit is begun anew on the stored record, so the dialog can go on and store again.
 */
#include "articles/edit/ArticleStoreStep.h"

#include "articles/functions/ArticleTypes.h"
#include "articles/functions/PriceRows.h"
#include "articles/functions/SupplierEntries.h"
#include "articles/store/Articles.h"
#include "contacts/edit/RecordSendSize.h"
#include "contacts/edit/RunningFigures.h"
#include "contacts/neighbours/CalendarBridge.h"
#include "core/access/PrefAccess.h"
#include "core/access/RecordAccess.h"
#include "core/messages/MessageBoxes.h"
#include "core/settings/RecordImages.h"
#include "core/text/Localizable.h"
#include "framework/dialog/RecordEdit.h"
#include "framework/store/Groups.h"

#include <utility>

namespace {
constexpr int articlePictureKind = 2;

// Goes through all articles that are not deleted. The article's own link is skipped, since its
// stored record normally carries the same number and would otherwise refuse every later store.
bool numberRefused(const Articles& arts, const Dict& working, Link self)
{
    const QString nr = dicString(working, KEY("ArtklNr"));
    if (nr.isEmpty()) {
        errBox(QStringLiteral("|Artikelnummer fehlt"));
        return true;
    }
    // Exact and case-sensitive: "a1" and "A1" are two numbers here.
    const ArticleStore& store = arts.store();
    for (int i = 0, n = store.count(); i < n; ++i) {
        if (store.isDeleted(i)) continue;
        const Dict& other = store.dict(i);
        if (dicLong(other, KEY("Link")) != self && dicString(other, KEY("ArtklNr")) == nr) {
            errBox(QStringLiteral("|Artikelnummer existiert schon"));
            return true;
        }
    }
    return false;
}

// Only separators and subtotals are checked, by their first sale price level and the first
// purchase price of the current supplier. Either one being nonzero refuses the store.
bool priceRefused(const Dict& working)
{
    const int64_t type = artklType(working);
    if (type != typeTrennfeld && type != typeTeilsumme) return false;
    const int64_t purchase = artklEk(working, aktLiefPos(working), 0);
    if (artklVk(working, 0) == 0 && purchase == 0) return false;
    errBox(type == typeTrennfeld ? QStringLiteral("Ein Trennfeld darf nichts kosten")
                                 : QStringLiteral("Eine Teilsumme darf nichts kosten"));
    return true;
}

// Runs on the stored article, not the working copy. Without a date in RemindTime the start keeps
// its default, and the article is marked changed only when the bridge returns true.
void saveArticleAppointment(Articles& arts, Dict& article)
{
    CalendarBridge::Appointment a;
    a.title = dicString(article, KEY("ArtklBezeich"));
    if (const Value* t = article.find(KEY("RemindTime")); t && t->isDate()) a.start = t->toDate();
    a.calendar = prefString(KEY("IcalCalendar"), QString());
    a.notes = dicString(article, KEY("Remark"));
    a.idKey = KEY("IcalId");
    if (calendarBridge().saveAppointment(article, a)) arts.store().setChanged(article);
}
} // namespace

const std::vector<Key>& articleRunningFigures()
{
    static const std::vector<Key> figures = {KEY("Bestand"), KEY("SollMan"), KEY("Verkauft"), KEY("Auftrag"),
                                             KEY("Bestellt")};
    return figures;
}

ArticleStoreResult storeArticle(Articles& arts, RecordEdit& edit, const ArticleStoreRequest& r)
{
    if (!edit.hasRecord()) return ArticleStoreResult::Refused;
    const Value target = edit.target();
    const Dict record = target.isDict() ? target.toDict() : Dict();
    Dict& working = edit.working();
    if (numberRefused(arts, working, edit.link()) || priceRefused(working)) return ArticleStoreResult::Refused;

    // Has to precede edited() and the size check, so that both judge the working copy with the
    // running figures already followed up.
    followRunningFigures(edit, articleRunningFigures());
    const bool deleted = target.isDict() && dicBool(record, KEY("Deleted"));
    // A deleted article goes on even without edits, because storing it is what takes it back.
    if (!deleted && !edit.edited()) return ArticleStoreResult::Unchanged;
    if (r.ask) {
        const BoxAnswer a = askBox(QStringLiteral("Datensatz wurde geändert"), loc(QStringLiteral("Cancel")),
                                   loc(QStringLiteral("Don't Save")), loc(QStringLiteral("Save")));
        if (a == BoxAnswer::First) return ArticleStoreResult::Refused;
        if (a == BoxAnswer::Middle) return ArticleStoreResult::Discarded;
    }
    // Dropped only after the question, so going back leaves the mark in the working copy.
    working.remove(KEY("Deleted"));

    if (RecordStore* store = std::as_const(edit).store(); target.isDict() && store) {
        // The size is measured on a deep copy, because writing the working data into the record
        // itself would change it before the user has confirmed. A new article has no record yet
        // and skips this step.
        Dict measured = record.deepCopy();
        RecordEdit::writeData(measured, working);
        const RecordSendSize size = recordSendSize(*store, measured);
        if (!confirmRecordSize(size)) return ArticleStoreResult::Refused;
        // Put into the working copy so that the size is written together with the other data.
        dicSetLong(working, KEY("DataSize"), size.archived);
    }

    // Compared before storing, as the edit is begun anew further down and the old group set is
    // needed here.
    const bool groupsChanged = !(working.value(KEY("GroupIdxSet")) == edit.original().value(KEY("GroupIdxSet")));
    switch (edit.store(QStringLiteral("ArtklBezeich"))) {
    case RecordEdit::Stored::Written: break;
    case RecordEdit::Stored::Unchanged: return ArticleStoreResult::Unchanged;
    default: return ArticleStoreResult::Refused;
    }
    // Read again because for a new article the target fetched at the start was no Dict.
    const Value stored = edit.target();
    if (stored.isDict()) {
        Dict article = stored.toDict();
        if (r.picture) saveRecordImage(article, *r.picture, articlePictureKind, dicLong(article, KEY("Link")), 0);
        saveArticleAppointment(arts, article);
        // Recounting needs the new group set to be in the record already, and is skipped when the
        // set did not change.
        if (groupsChanged)
            calcGroupMemberAnz(arts.artklArray(), arts.groupArray(), KEY("GroupIdxSet"), QStringLiteral("Artikel"));
        // The dialog goes on from the record as stored, sharing nothing with it.
        if (RecordStore* store = std::as_const(edit).store()) edit.begin(*store, edit.link());
    }
    return ArticleStoreResult::Stored;
}
