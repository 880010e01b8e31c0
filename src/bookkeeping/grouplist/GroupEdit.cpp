/*
 * Edits one account group through a working copy: the setters touch only `last_` and `working_`,
 * and the live group changes when store writes the copy back or cancel removes a new entry. The
 * group is looked up by `link_` for each access, because its index can change with a sort. store
 * does not test the number itself, so check has to come before it.
 */
#include "bookkeeping/grouplist/GroupEdit.h"

#include "bookkeeping/Books.h"
#include "core/access/RecordAccess.h"
#include "core/tables/RecordHead.h"
#include "framework/dialog/RecordEdit.h"


int GroupEdit::index() const { return link_ ? books_.gruppen().indexOfLink(link_) : -1; }

bool GroupEdit::open(int index, bool newEntry)
{
    AccountGroupStore& groups = books_.gruppen();
    return openIn(groups, groups.record(index), index, newEntry);
}

void GroupEdit::close()
{
    closeIn(books_.gruppen());
}

void GroupEdit::setName(const QString& name) { dicSetString(working_, KEY("Name"), name); }
void GroupEdit::setBemerk(const QString& text) { dicSetString(working_, KEY("Bemerk"), text); }
void GroupEdit::setInaktiv(bool on) { dicSetBool(working_, KEY("Inaktiv"), on); }
void GroupEdit::setIgnore(bool on) { dicSetBool(working_, KEY("Ignore"), on); }

GroupEdit::Check GroupEdit::check() const
{
    if (last_.nr == 0) return Check::NumberMissing;
    // The group's own index is left out of the search, so keeping its number is no clash.
    if (books_.gruppen().findProfitByNr(last_.nr, false, index()) >= 0) return Check::NumberExists;
    return Check::Ok;
}

QString GroupEdit::checkMessage(Check c)
{
    switch (c) {
    case Check::NumberMissing: return QStringLiteral("||Kontengruppennummer fehlt");
    case Check::NumberExists: return QStringLiteral("||Kontengruppennummer existiert schon");
    case Check::Ok: break;
    }
    return QString();
}

bool GroupEdit::changed() const
{
    return bytesOrDataChanged();
}

bool GroupEdit::store()
{
    AccountGroupStore& groups = books_.gruppen();
    const int i = index();
    if (i < 0 || !changed()) return false;
    // Only the fields the dialog edits: the sums beside them are the totals' and may have moved on meanwhile.
    ProfitRecord* r = groups.record(i);
    r->nr = last_.nr;
    r->geld = last_.geld;
    r->bit = uint16_t(r->bit & ~recordDeleted);
    working_.remove(KEY("Deleted"));
    Dict live = groups.dict(i);
    RecordEdit::writeData(live, working_);
    live.remove(KEY("Deleted"));
    groups.markProfitChanged(i);
    groups.sortProfit(groups.table()->sortCode);
    // The sort may have moved the group, so `i` and `r` are stale here; the Link gives the new
    // index, and the copies restart from the stored state.
    const int now = index();
    opened_ = *groups.record(now);
    last_ = opened_;
    original_ = working_.deepCopy();
    return true;
}

void GroupEdit::cancel()
{
    const int i = index();
    // Only a new entry is removed, and not softly; with `link_` at 0, index() then answers -1.
    if (i >= 0 && newEntry_) {
        books_.gruppen().deleteProfitEntry(i, false);
        link_ = 0;
        return;
    }
    close();
}
