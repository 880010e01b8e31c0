/*
 * Keeps one maker function per list kind and builds a list's output source from it on request.
 * DisplayedListSource turns display rows into store indices and holds only a reference to the
 * ListState, which must outlive it.
 */
#include "framework/neighbours/ListOutputSource.h"

#include "framework/list/ListState.h"
#include "framework/store/RecordStore.h"

#include <array>

namespace {
std::array<ListOutputSourceMaker, ListKindCount>& makers()
{
    static std::array<ListOutputSourceMaker, ListKindCount> all;
    return all;
}
bool valid(ListKind list) { return list >= 0 && list < ListKindCount; }
} // namespace

int DisplayedListSource::count() const { return state_.disp().size(); }
bool DisplayedListSource::isMarked(int row) const
{
    const int index = indexAt(row);
    // A row outside the list gives -1 and counts as unmarked.
    return index >= 0 && state_.store().isMarked(index);
}
int DisplayedListSource::indexAt(int row) const { return state_.disp().indexAt(row); }

void setListOutputSourceMaker(ListKind list, ListOutputSourceMaker maker)
{
    // An empty maker takes the list's output away again.
    if (valid(list)) makers()[size_t(list)] = std::move(maker);
}

bool hasListOutputSource(ListKind list) { return valid(list) && bool(makers()[size_t(list)]); }

std::unique_ptr<ListOutputSource> makeListOutputSource(ListKind list, const ListState& state)
{
    if (!hasListOutputSource(list)) return nullptr;
    return makers()[size_t(list)](state);
}
