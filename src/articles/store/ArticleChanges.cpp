/*
 * Carries out what follows from an article arriving from elsewhere, and tidies articles before a
 * save. articlePostTrans does not sort at once but starts a countdown in the store, which
 * articleTimer runs down tick by tick until it sorts. cleanArticles and cleanBundle only take out
 * what need not be stored.
 */
#include "articles/store/ArticleChanges.h"

#include "articles/functions/ArticleLookups.h"
#include "articles/store/ArticlePictures.h"
#include "articles/store/Articles.h"
#include "contacts/neighbours/CalendarBridge.h"
#include "core/access/PrefAccess.h"
#include "core/access/RecordAccess.h"
#include "core/messages/Protocol.h"
#include "core/shell/MessageWindow.h"
#include "core/state/Globals.h"
#include "core/text/Format.h"
#include "core/units/Clock.h"
#include "framework/store/CleanWhereNeeded.h"
#include "framework/store/Link.h"
#include "framework/store/WorkingKeys.h"

void articlePreTrans(Articles&, Dict& article) { loadArticlePicture(article); }

void articlePostTrans(Articles& arts, Dict& article)
{
    CalendarBridge::Appointment event;
    event.title = dicString(article, KEY("ArtklBezeich"));
    // Without a date under "RemindTime" the event keeps its default start.
    if (const Value* r = article.find(KEY("RemindTime")); r && r->isDate()) event.start = r->toDate();
    event.calendar = prefString(KEY("IcalCalendar"));
    event.notes = dicString(article, KEY("Remark"));
    event.idKey = KEY("IcalId");
    // True from the bridge means the article counts as changed too.
    if (calendarBridge().saveAppointment(article, event)) arts.store().setChanged(article);

    articlePictureToDisk(article, false);

    // A deleted article may share its number with a live one, so it is not checked.
    if (!dicBool(article, KEY("Deleted"))) {
        const QString nr = dicString(article, KEY("ArtklNr"));
        // A duplicate is only reported; neither article's number is altered.
        if (std::optional<Dict> other = findArtklByNr(arts, nr, false, &article)) {
            const Link mine = dicLong(article, KEY("Link")), theirs = dicLong(*other, KEY("Link"));
            errList(fmt(QStringLiteral("Artikel \"%@\" (Nr. %@) ist doppelt vergeben. (%ld&%ld) --> Bitte korrigieren"),
                        dicString(article, KEY("ArtklBezeich")), nr, linkStation(mine), linkStation(theirs)),
                    QColor(Qt::red));
            if (g.master)
                errList(fmt(QStringLiteral("transDic=%lX artklDic=%lX (%lX&%lX) --> Bitte korrigieren"),
                            int64_t(reinterpret_cast<uintptr_t>(article.node())),
                            int64_t(reinterpret_cast<uintptr_t>(other->node())), mine, theirs),
                        QColor(Qt::red));
        }
    }
    // Each received article sets the countdown anew, so a run of them in quick succession ends in
    // one sort after the last.
    arts.store().setSortTimer(articleResortDelay_ms);
}

void cleanArticles(Articles& arts, bool quit)
{
    const int64_t start = msClock();
    // Read here, before the threads that look for work read the records.
    const bool picsOnDisk = prefBool(KEY("PicsOnDisk"), false);
    const Key onDisk = KEY("PicOnDisk"), image = KEY("Image");
    // The first function picks the records and the second changes them. It must accept whatever
    // the second is meant to clean, and must only read, since it runs on several threads.
    cleanWhereNeeded(
        arts.artklArray().items(),
        [&](const DictNode& a) {
            return (quit && holdsQuitCleanedKey(a)) || (picsOnDisk && Dict::find(a, onDisk) && Dict::find(a, image));
        },
        [quit](Dict& a) {
            dropPictureKeptOnDisk(a);
            if (quit) cleanAllQuit(a);
        });
    if (g.debug) logMessage(fmt(QStringLiteral("Artikel.clean: %lld ms"), msClock() - start));
}

namespace {
// Member lists are copies nested a few levels deep; the bound keeps a list
// that came to hold itself from recursing without end.
constexpr int maxBundleDepth = 32;

void cleanBundleAt(Dict& owner, int depth)
{
    const Value* members = owner.find(KEY("ArtklBundleArray"));
    if (!members || !members->isArray()) return;
    const Array list = members->toArray();
    for (const Value& v : list.items()) {
        if (!v.isDict()) continue;
        Dict m = v.toDict();
        // A type of 0 means the same as no type. `m` shares its contents with the list entry, so
        // the removal takes effect in the owner.
        if (const Value* t = m.find(KEY("FormArtklType")); t && t->toInt64() == 0) m.remove(KEY("FormArtklType"));
        // Lists nested deeper than the bound are left as they are.
        if (depth < maxBundleDepth) cleanBundleAt(m, depth + 1);
    }
    if (list.isEmpty()) owner.remove(KEY("ArtklBundleArray"));
}
} // namespace

void cleanBundle(Dict& owner) { cleanBundleAt(owner, 0); }

void articleTimer(Articles& arts)
{
    ArticleStore& list = arts.store();
    const int64_t before = list.sortTimer();
    // Below 1 no sort is waiting.
    if (before < 1) return;
    list.setSortTimer(before - 250);
    // Tests the value from before the subtraction, so the sort happens once, on the tick that uses
    // up the rest: 1000, 750, 500, then 250 sorts on the fourth call.
    if (before <= 250) arts.sortByStoredKey();
}
