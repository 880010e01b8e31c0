/*
 * Carries out the commands of the account group list on the stores in Books. An account belongs to
 * a group when its gruppeLink equals the p_link of the group; this match decides both whether a
 * group may be deleted and which accounts get marked. Most commands take indexes, while reordering
 * takes Links, because each move shifts the indexes. Edits to a group's dictionary are followed by
 * markProfitChanged.
 */
#include "bookkeeping/grouplist/GroupCommands.h"

#include "bookkeeping/Books.h"
#include "core/access/RecordAccess.h"
#include "core/messages/MessageBoxes.h"
#include "core/tables/RecordHead.h"
#include "core/text/Format.h"

#include <algorithm>

namespace {
constexpr int positionSortCode = 12;
}

int newGroup(Books& books) { return books.gruppen().newProfitEntry(nullptr, nullptr, true); }

int accountsInGroup(const Books& books, int group)
{
    const ProfitRecord* p = books.gruppen().record(group);
    // Without this, a group with Link 0 would count every account whose gruppeLink is 0.
    if (!p || p->p_link == 0) return 0;
    const AccountStore& konten = books.konten();
    int n = 0;
    for (int k = 0; k < konten.count(); ++k) {
        const KontoRecord* r = konten.record(k);
        if (!(r->bit & recordDeleted) && uint32_t(r->gruppeLink) == uint32_t(p->p_link)) ++n;
    }
    return n;
}

QString groupDeleteRefusal(const QString& name, int accounts)
{
    return fmt(QStringLiteral("Kontogruppe \"%@\"|kann nicht gelöscht werden, weil sie noch %ld %@ enthält."), name,
               int64_t(accounts), accounts == 1 ? QStringLiteral("Konto") : QStringLiteral("Konten"));
}

int deleteGroups(Books& books, std::vector<int> indices)
{
    AccountGroupStore& groups = books.gruppen();
    std::sort(indices.begin(), indices.end());
    // An index given twice would otherwise bring up the same refusal twice.
    indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
    int deleted = 0;
    // A soft delete keeps every record in its place, so the indices hold throughout.
    for (int i : indices) {
        const ProfitRecord* r = groups.record(i);
        if (!r || (r->bit & recordDeleted)) continue;
        if (const int n = accountsInGroup(books, i); n > 0) {
            errBox(groupDeleteRefusal(dicString(groups.dict(i), KEY("Name")), n));
            // A refused group does not stop the others; it is just missing from the count
            // returned.
            continue;
        }
        groups.deleteProfitEntry(i, true);
        ++deleted;
    }
    return deleted;
}

void setGroupsColor(Books& books, const std::vector<int>& indices, const QColor& color)
{
    AccountGroupStore& groups = books.gruppen();
    for (int i : indices) {
        if (!groups.contains(i)) continue;
        Dict d = groups.dict(i);
        // An invalid colour stands for "no colour" and takes the key away.
        if (color.isValid())
            d.set(KEY("Color"),
                  Value(Color{float(color.redF()), float(color.greenF()), float(color.blueF()), float(color.alphaF())}));
        else
            d.remove(KEY("Color"));
        groups.markProfitChanged(i);
    }
}

void setGroupsInaktiv(Books& books, const std::vector<int>& indices)
{
    AccountGroupStore& groups = books.gruppen();
    for (int i : indices) {
        if (!groups.contains(i)) continue;
        Dict d = groups.dict(i);
        dicSetBool(d, KEY("Inaktiv"), true);
        groups.markProfitChanged(i);
    }
}

void markGroupsChanged(Books& books, const std::vector<int>& indices)
{
    for (int i : indices) books.gruppen().markProfitChanged(i);
}

bool reorderGroups(Books& books, const std::vector<Link>& dragged, Link before)
{
    AccountGroupStore& groups = books.gruppen();
    // Only the low seven bits are compared, so codes 12 and 140 (12 + 128) both pass.
    if ((groups.table()->sortCode & 127) != positionSortCode) {
        errBox(QStringLiteral("||Zum Umordnen muß nach Position sortiert sein"));
        return false;
    }
    // Each group in turn goes right before the target, so the dragged ones keep their order.
    for (Link link : dragged) {
        // Looked up anew for each group, as the move before may have shifted it.
        const int from = groups.indexOfLink(link);
        if (from < 0 || link == before) continue;
        // An empty Link means the end of the list.
        const int target = before ? groups.indexOfLink(before) : groups.count();
        if (target < 0) break;
        // Taking a group out from before the target moves the target down by one: from 1 to before
        // 4 ends at 3, from 6 to before 4 ends at 4.
        const int to = from < target ? target - 1 : target;
        if (to != from) groups.moveProfitEntry(from, to);
    }
    return true;
}

int markAccountsOfMarkedGroup(Books& books)
{
    const AccountGroupStore& groups = books.gruppen();
    int chosen = -1;
    // The first marked group that is not deleted counts; further marked ones are ignored.
    for (int i = 0; i < groups.count() && chosen < 0; ++i) {
        const ProfitRecord* r = groups.record(i);
        if ((r->bit & recordMark) && !(r->bit & recordDeleted)) chosen = i;
    }
    // Returns before clearMarks, so without a marked group the accounts keep their marks.
    if (chosen < 0) return -1;
    const uint32_t link = uint32_t(groups.record(chosen)->p_link);
    AccountStore& konten = books.konten();
    konten.clearMarks();
    for (int k = 0; k < konten.count(); ++k) {
        const KontoRecord* r = konten.record(k);
        if (!(r->bit & recordDeleted) && uint32_t(r->gruppeLink) == link) konten.setMarked(k, true);
    }
    return chosen;
}
