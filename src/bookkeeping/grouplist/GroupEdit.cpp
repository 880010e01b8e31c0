#include "bookkeeping/grouplist/GroupEdit.h"

#include "bookkeeping/Books.h"
#include "core/access/RecordAccess.h"
#include "core/tables/RecordHead.h"
#include "framework/dialog/RecordEdit.h"

#include <cstring>

int GroupEdit::index() const { return link_ ? books_.gruppen().indexOfLink(link_) : -1; }

bool GroupEdit::open(int index, bool newEntry)
{
    AccountGroupStore& groups = books_.gruppen();
    const ProfitRecord* r = groups.record(index);
    if (!r || groups.linkAt(index) == 0) return false;
    link_ = groups.linkAt(index);
    newEntry_ = newEntry;
    last_ = *r;
    opened_ = *r;
    Dict live = groups.dict(index);
    live.remove(KEY("OpenDialog"));
    original_ = live.deepCopy();
    working_ = live.deepCopy();
    dicSetLong(live, KEY("OpenDialog"), 1);
    return true;
}

void GroupEdit::close()
{
    if (const int i = index(); i >= 0) {
        Dict live = books_.gruppen().dict(i);
        live.remove(KEY("OpenDialog"));
    }
    link_ = 0;
}

void GroupEdit::setName(const QString& name) { dicSetString(working_, KEY("Name"), name); }
void GroupEdit::setBemerk(const QString& text) { dicSetString(working_, KEY("Bemerk"), text); }
void GroupEdit::setInaktiv(bool on) { dicSetBool(working_, KEY("Inaktiv"), on); }
void GroupEdit::setIgnore(bool on) { dicSetBool(working_, KEY("Ignore"), on); }

GroupEdit::Check GroupEdit::check() const
{
    if (last_.nr == 0) return Check::NumberMissing;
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
    // The display column and the mark are the list's, not the group's data.
    ProfitRecord a = last_, b = opened_;
    a.disp = b.disp = 0;
    a.bit = uint16_t(a.bit & ~recordMark);
    b.bit = uint16_t(b.bit & ~recordMark);
    return std::memcmp(&a, &b, sizeof a) != 0 || !RecordEdit::sameData(working_, original_);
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
    const int now = index();
    opened_ = *groups.record(now);
    last_ = opened_;
    original_ = working_.deepCopy();
    return true;
}

void GroupEdit::cancel()
{
    const int i = index();
    if (i >= 0 && newEntry_) {
        books_.gruppen().deleteProfitEntry(i, false);
        link_ = 0;
        return;
    }
    close();
}
