/*
 * Brings a freshly read article list into its present form: one-time conversions of old data, then
 * a pass on each load that drops working keys and deleted records. tidyArticleRecords can do the
 * reading part early and on several threads, straight on the root dictionary; its notes let
 * convertLoadedArticles skip the same work later. The notes go by position, so the article list
 * must not change between the two calls. Conversions run first, then the check against the old
 * records, then the removal of articles, the member counts and the groups.
 */
#include "articles/store/ArticleLoad.h"

#include "articles/store/ArtklRecord.h"
#include "articles/store/ArticleChanges.h"
#include "articles/store/ArticlePictures.h"
#include "articles/store/Articles.h"
#include "core/access/PrefAccess.h"
#include "core/access/RecordAccess.h"
#include "core/neighbours/SyncServices.h"
#include "core/shell/MessageWindow.h"
#include "core/shell/ProgressWindow.h"
#include "core/state/Globals.h"
#include "core/tables/RecordListHeader.h"
#include "core/text/Format.h"
#include "framework/store/GroupMemberCount.h"
#include "framework/store/Groups.h"
#include "framework/store/Link.h"
#include "framework/store/SideBySide.h"
#include "framework/store/WorkingKeys.h"

#include <charconv>
#include <optional>
#include <vector>

namespace {
// Entries that are not dictionaries are left out, so a place in the result need not be the place
// in the array. The results share their contents with the record: removing a key from one changes
// the article.
std::vector<Dict> dictsOf(const Dict& d, Key key)
{
    std::vector<Dict> out;
    const Value* v = d.find(key);
    if (!v || !v->isArray()) return out;
    for (const Value& e : v->toArray().items())
        if (e.isDict()) out.push_back(e.toDict());
    return out;
}

bool hasLegacyRecords(const RecordListHeader* legacy)
{
    // Records of another size have another layout and would be misread, so they count as absent.
    return legacy && legacy->bytes() && legacy->size > 0 && legacy->struct_size == int64_t(sizeof(ArtklRecord));
}

// The flags, Link, VAT slot and position of the old fixed-size records move into their dictionaries.
void conv11_5(Articles& arts, const RecordListHeader* legacy)
{
    const Array list = arts.artklArray();
    if (hasLegacyRecords(legacy))
        for (int64_t i = 0; i < legacy->size; ++i) {
            ArtklRecord* r = legacy->record<ArtklRecord>(i);
            const int32_t idx = r->dicIdx();
            // An old record that points outside the list, or at something other than a dictionary,
            // has nowhere to move its values and is passed over.
            if (idx < 0 || idx >= list.size() || !list.at(idx).isDict()) continue;
            Dict a = list.at(idx).toDict();
            a.remove(KEY("ArtklDaysArray"));
            const uint16_t flags = r->flags();
            if (flags & ArtklRecord::flagInactive) dicSetBool(a, KEY("Inaktiv"), true);
            if (flags & ArtklRecord::flagNoRabatt) dicSetBool(a, KEY("NoRabatt"), true);
            if (flags & ArtklRecord::flagNetto) dicSetBool(a, KEY("Netto"), true);
            if (flags & ArtklRecord::flagEuro) dicSetBool(a, KEY("Euro"), true);
            // What has moved is cleared in the old record, here and for the Link, slot and
            // position below, so that the dictionary is the one place that holds it. Other flag
            // bits stay.
            r->setFlags(flags & ~uint16_t(ArtklRecord::flagInactive | ArtklRecord::flagNoRabatt | ArtklRecord::flagNetto
                                          | ArtklRecord::flagEuro));
            if (r->deleted()) dicSetBool(a, KEY("Deleted"), true);
            if (r->link() != 0) {
                dicSetLong(a, KEY("Link"), r->link());
                r->setLink(0);
            }
            if (r->mwstIdx() != 0) {
                dicSetLong(a, KEY("MwstIdx"), r->mwstIdx());
                r->setMwstIdx(0);
            }
            if (r->pos() != 0) {
                dicSetLong(a, KEY("Pos"), r->pos());
                r->setPos(0);
            }
            dicRenameKey(a, KEY("ArtklPicOnDisk"), KEY("PicOnDisk"));
            dicRenameKey(a, KEY("ArtklImage"), KEY("Image"));
        }
    // Links and deleted marks were written straight into the dictionaries, past the store, so it
    // has to start afresh. This happens even when there were no old records.
    arts.store().reset();
    arts.store().setListChanged(true);
}

// Is the name the one given by default, prefix and position ("VK 3")? Compared in place:
// this runs for every price row of every article.
bool isDefaultName(const Dict& row, Key key, QLatin1StringView prefix, int index)
{
    const QString name = dicString(row, key);
    if (!name.startsWith(prefix)) return false;
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, index + 1).ptr;
    // Positions count from 0, so index 2 matches "VK 3". The whole rest must be equal: "VK 30" or
    // "VK 3 alt" in that row is a name somebody gave and stays.
    return QStringView(name).sliced(prefix.size()) == QLatin1StringView(digits, end - digits);
}

// Sale rows, supplier entries and info texts lose what they need not store.
void conv11_7_6_7(Articles& arts)
{
    Dict& root = arts.artklBaseDic();
    if (const Value* old = root.find(KEY("ArtklGroupArray"))) {
        // Copied before the removal, which would leave `old` pointing at a value that is gone.
        const Value groups = *old;
        root.remove(KEY("ArtklGroupArray"));
        root.set(KEY("GroupArray"), groups);
        // The group store is pointed at the array under its new key.
        arts.groups().setData(dicArray(root, KEY("GroupArray")));
    }
    for (const Value& v : arts.artklArray().items()) {
        if (!v.isDict()) continue;
        Dict a = v.toDict();
        dicRenameKey(a, KEY("ArtklBemerk"), KEY("Remark"));
        if (const Value* vk = a.find(KEY("VkArray")); vk && vk->isArray()) {
            // Every row is tidied; empty rows go from the end up to the last row with a value.
            Array rows = vk->toArray();
            bool trimming = true;
            // Going backwards keeps `i` right for the rows still to come when one is removed, and
            // the default name is compared with the row's true position.
            for (int i = rows.size() - 1; i >= 0; --i) {
                if (!rows.at(i).isDict()) continue;
                Dict row = rows.at(i).toDict();
                for (Key k : {KEY("Changed"), KEY("ChangeSet"), KEY("ChangeTime")}) row.remove(k);
                if (isDefaultName(row, KEY("Name"), QLatin1StringView("VK "), i)) row.remove(KEY("Name"));
                // The name does not count: a row at the end with a name but no values goes too.
                const bool empty = dicLong(row, KEY("ArtklPreis")) == 0 && dicLong(row, KEY("ArtklAnzahl")) == 0
                    && dicLong(row, KEY("ArtklVkKundenID")) == 0 && dicDouble(row, KEY("ArtklVkRabatt")) == 0;
                // An empty row before a filled one must stay, since a row's position is its price
                // level: filled, empty, filled, empty, empty becomes filled, empty, filled.
                if (trimming && empty) rows.removeAt(i);
                else trimming = false;
            }
            // A list with no rows left is the same as none; padPriceRows puts the five rows back
            // when they are needed.
            if (rows.isEmpty()) a.remove(KEY("VkArray"));
        }
        for (Dict entry : dictsOf(a, KEY("ArtklLiefArray"))) {
            if (dicString(entry, KEY("ArtklBestellNr")).isEmpty()) entry.remove(KEY("ArtklBestellNr"));
            const std::vector<Dict> rows = dictsOf(entry, KEY("ArtklEkArray"));
            for (size_t j = 0; j < rows.size(); ++j) {
                Dict row = rows[j];
                if (isDefaultName(row, KEY("ArtklEkName"), QLatin1StringView("EK "), int(j))) row.remove(KEY("ArtklEkName"));
                // A price of 0 reads the same as a missing one.
                if (dicLong(row, KEY("ArtklEkPreis")) == 0) row.remove(KEY("ArtklEkPreis"));
            }
        }
        for (Dict info : dictsOf(a, KEY("ArtklTextArray"))) {
            for (Key k : {KEY("Changed"), KEY("ChangeSet"), KEY("ChangeTime")}) info.remove(k);
            // The text may be stored as rich or as plain text; either kind goes when it is empty.
            const Value* t = info.find(KEY("ArtklTextText"));
            if (t && ((t->isRichText() && t->toRichText().isEmpty()) || (t->isText() && t->toText().isEmpty())))
                info.remove(KEY("ArtklTextText"));
        }
        cleanBundle(a);
    }
    arts.store().setListChanged(true);
}

// Only with the Master switch: do the legacy records and the articles match one to one?
void consistencyCheck(const Articles& arts, const RecordListHeader* legacy, IoResult& result)
{
    if (!g.master || !hasLegacyRecords(legacy)) return;
    progressWindow().showTimebar(QStringLiteral("Artikel-Daten Konsistenz-Check"), 1);
    const Array list = arts.artklArray();
    const int64_t count = list.size();
    if (legacy->size != count)
        errList(fmt(QStringLiteral("w->size = %ld [artklArray count] = %ld"), legacy->size, count));
    // For each article, the first old record that points to it, or -1. If records 4 and 9 both
    // name article 2, slot 2 holds 4 and record 9 is reported.
    std::vector<int64_t> claimedBy(size_t(count), -1);
    for (int64_t i = 0; i < legacy->size; ++i) {
        const ArtklRecord* r = legacy->record<ArtklRecord>(i);
        const int32_t idx = r->dicIdx();
        if (idx < 0 || idx >= count) {
            result.diagnostic(fmt(QStringLiteral("artkl[%ld].dicIdx >= [artklArray count] = %ld"), i, count));
            // A record pointing outside the list claims no article; going on would index past the
            // end of `claimedBy`.
            continue;
        }
        int64_t& first = claimedBy[size_t(idx)];
        if (first >= 0) {
            const ArtklRecord* f = legacy->record<ArtklRecord>(first);
            errList(fmt(QStringLiteral("artklArray[%ld] schon belegt a_pos1 = %ld a_link1 = %lX a_pos2 = %ld a_link2 = %lX"),
                        int64_t(idx), first, int64_t(f->link()), i, int64_t(r->link())),
                    QColor(Qt::red));
        } else {
            first = i;
        }
    }
    // What is still -1 has no old record pointing to it.
    for (int64_t i = 0; i < count; ++i)
        if (claimedBy[size_t(i)] < 0) errList(fmt(QStringLiteral("artklArray[%ld] ist überflüssig"), i));
    progressWindow().hideTimebar(QStringLiteral("End Artikel-Daten Konsistenz-Check"));
}

// Whether a deleted record may leave the list. One that still has "ChangeSet" or "SyncArray" is
// kept, unless the own station is 0.
bool mayGoForGood(const Dict& record)
{
    return ownStation() == 0 || !(record.contains(KEY("ChangeSet")) || record.contains(KEY("SyncArray")));
}

// The articles' pass: working keys, missing supplier lists, pictures to disk,
// and the deleted articles that may go. With tidied the keys went on reading,
// and the notes tell the rest.
void tidyArticles(Articles& arts, const LoadedArticleNotes* tidied)
{
    ArticleStore& list = arts.store();
    Array records = list.data();
    const bool picsOnDisk = prefBool(KEY("PicsOnDisk"), false);
    bool changed = false;
    auto& items = records.items();
    // The list is packed in place: `i` reads, `kept` writes and never runs ahead of it. A
    // `continue` therefore drops the entry, and the order of the others is unchanged.
    const size_t before = items.size();
    size_t kept = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        Value& v = items[i];
        if (tidied) {
            // Notes are matched by position alone; convertLoadedArticles has made sure that there
            // is one for each article.
            const uint8_t note = tidied->perArticle[i];
            if (note & LoadedArticleNotes::noDictionary) continue;
            if (note & LoadedArticleNotes::deleted) {
                Dict a = v.toDict();
                if (mayGoForGood(a)) {
                    // Change set and picture are cleared up while the dictionary is still at hand,
                    // as the entry is gone after this.
                    syncServices().clearChangeSet(a);
                    deleteArticlePicture(a);
                    continue;
                }
            }
        } else {
            if (!v.isDict()) continue;  // nothing else belongs in the list
            Dict a = v.toDict();
            clearChangeOpen(a);
            if (g.master && !a.contains(KEY("ArtklLiefArray"))
                && dicString(a, KEY("ArtklBezeich")) != QLatin1String("---- Order Tab ----"))
                errList(fmt(QStringLiteral("LiefArray für %@ fehlt"), dicString(a, KEY("ArtklBezeich"))));
            // The list counts as changed only when the picture was in fact moved to disk.
            if (picsOnDisk && a.contains(KEY("Image")) && !dicBool(a, KEY("PicOnDisk")) && articlePictureToDisk(a, true))
                changed = true;
            if (dicBool(a, KEY("Deleted")) && mayGoForGood(a)) {
                syncServices().clearChangeSet(a);
                deleteArticlePicture(a);
                continue;
            }
        }
        // Skips moving an entry onto itself, which is the usual case while nothing has been
        // dropped.
        if (kept != i) items[kept] = std::move(v);
        ++kept;
    }
    items.resize(kept);
    // Dropped entries shift the positions of those behind them, so the store must not go on with
    // what it knew of the old ones.
    if (kept != before) {
        list.reset();
        changed = true;
    }
    if (changed) list.setListChanged(true);
}

void tidyGroups(Articles& arts)
{
    Array groups = arts.groups().data();
    auto& items = groups.items();
    size_t kept = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        Value& v = items[i];
        if (!v.isDict()) continue;
        Dict g = v.toDict();
        clearChangeOpen(g);
        // Unlike articles, groups also go when they have no Link, whether deleted or not.
        if ((dicBool(g, KEY("Deleted")) && mayGoForGood(g)) || dicLong(g, KEY("Link")) == 0) continue;
        if (kept != i) items[kept] = std::move(v);
        ++kept;
    }
    items.resize(kept);
    arts.groups().reset();
    // The change mark is cleared even when groups were dropped, whereas the articles' pass sets
    // it.
    arts.groups().setListChanged(false);
}
} // namespace

namespace {
constexpr int articlesPerThread = 25000;
Key markLegacyFlags() { return KEY("Conv11_5"); }
Key markTidyRows() { return KEY("Conv11_7_6_7"); }
} // namespace

// Sets both markers without converting anything, so that convertLoadedArticles later skips both
// conversions for this root.
void markArticleConversionsDone(Dict& root)
{
    for (Key marker : {markLegacyFlags(), markTidyRows()}) dicSetBool(root, marker, true);
}

bool articleConversionsDone(const Dict& root)
{
    for (Key marker : {markLegacyFlags(), markTidyRows()})
        if (!dicBool(root, marker)) return false;
    return true;
}


// Works in two steps: threads read the articles and fill in notes, then this thread alone changes
// records and adds up the member counts. Without an article list the notes come back empty, with
// `membersCounted` unset.
LoadedArticleNotes tidyArticleRecords(const Dict& root, bool countMembers, int maxThreads)
{
    LoadedArticleNotes notes;
    const Value* list = root.find(KEY("ArtikelArray"));
    if (!list || !list->isArray()) return notes;
    const Array articles = list->toArray();
    const Value* groups = root.find(KEY("GroupArray"));
    std::optional<GroupMemberCount> members;
    if (countMembers && groups && groups->isArray()) members.emplace(groups->toArray());
    const int n = articles.size();
    notes.perArticle.assign(size_t(n), 0);
    // One byte for each article, so that threads can write neighbouring entries at the same time;
    // a vector of bool packs several into one byte and would not allow that.
    std::vector<uint8_t> workingKeys(size_t(n), 0);
    // The articles are read side by side without taking a reference to any
    // (a damaged file may let two share one), so that no count changes on
    // the threads; the few that hold working keys lose them here after.
    const int threads = sideBySideThreads(maxThreads);
    // Each part counts into a vector of its own, so no lock is needed; the sums are made after the
    // threads are done.
    std::vector<std::vector<int64_t>> counts(static_cast<size_t>(threads));  // the members, by part
    const Key deletedKey = KEY("Deleted"), groupsKey = KEY("GroupIdxSet");
    const int parts = readSideBySide(n, articlesPerThread, threads, [&](int from, int to, int part) {
        for (int i = from; i < to; ++i) {
            const DictNode* a = articles.ptrAt(i)->dictNode();
            if (!a) {
                notes.perArticle[size_t(i)] = LoadedArticleNotes::noDictionary;
                continue;
            }
            workingKeys[size_t(i)] = hasChangeOpen(*a);
            const Value* d = Dict::find(*a, deletedKey);
            const bool deleted = d && d->toBool();
            notes.perArticle[size_t(i)] = deleted ? LoadedArticleNotes::deleted : 0;
            // Deleted articles do not count as members of their groups, even if they stay in the
            // list.
            if (members && !deleted)
                if (const Value* s = Dict::find(*a, groupsKey); s && s->indexSetNode())
                    members->countInto(s->indexSetNode()->ranges, counts[size_t(part)]);
        }
    });
    // Only now are references taken and keys removed, since no other thread reads the articles any
    // more.
    for (int i = 0; i < n; ++i)
        if (workingKeys[size_t(i)]) {
            Dict a = articles.at(i).toDict();
            clearChangeOpen(a);
        }
    if (members) {
        // There may be fewer parts than threads, so only those that ran are added.
        for (int p = 0; p < parts; ++p) members->addCounts(counts[size_t(p)]);
        members->store();
        notes.membersCounted = true;
    }
    return notes;
}

IoResult convertLoadedArticles(Articles& arts, const RecordListHeader* legacy)
{
    return convertLoadedArticles(arts, legacy, nullptr);
}

// The notes are dropped when a conversion is still due, when Master wants its messages, when
// pictures may have to go to disk, or when the number of articles differs; the full pass then does
// the work. This is decided before the markers are set below, as afterwards both conversions would
// look done.
IoResult convertLoadedArticles(Articles& arts, const RecordListHeader* legacy, const LoadedArticleNotes* tidied)
{
    IoResult result;
    Dict& root = arts.artklBaseDic();
    // Notes are taken only for the articles as they were read, and only where the pass would do nothing more.
    if (tidied
        && (!articleConversionsDone(root) || g.master || prefBool(KEY("PicsOnDisk"), false)
            || tidied->perArticle.size() != size_t(arts.artklArray().size())))
        tidied = nullptr;
    arts.fillEmptyUnits();
    // The marker lets each conversion run once for a root. This one comes first, so the later one
    // finds the values already in the dictionaries.
    if (dicMarkOnce(root, markLegacyFlags())) conv11_5(arts, legacy);
    if (dicMarkOnce(root, markTidyRows())) conv11_7_6_7(arts);
    // Must run before tidyArticles: the old records name articles by position, and dropping one
    // would shift those behind it.
    consistencyCheck(arts, legacy, result);
    tidyArticles(arts, tidied);
    // Counted after the pass, so articles that were dropped are not included. Notes that were kept
    // may already have brought the counts.
    if (!tidied || !tidied->membersCounted)
        calcGroupMemberAnz(arts.artklArray(), arts.groupArray(), KEY("GroupIdxSet"), arts.store().moduleName());
    tidyGroups(arts);
    if (const Value* fd = root.find(KEY("FormateDic")); fd && fd->isDict())
        if (const Value* f = fd->toDict().find(KEY("Formate")); f && f->isArray()) {
            // `formats` shares its contents with the root, so the purge takes effect there without
            // storing the array again.
            Array formats = f->toArray();
            purgeOnLoad(formats);
        }
    return result;
}
