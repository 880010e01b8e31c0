#pragma once
#include "framework/list/DisplayList.h"
#include "framework/list/GroupFilter.h"
#include "framework/list/SearchWords.h"
#include "framework/store/StoreObserver.h"
#include "core/values/Values.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

class RecordStore;

// What a list window computes, apart from how it is drawn: the filter
// number, the search text, the display list over its store, the marks that
// keep the selection across every recalculation, and the info line.
//
// A module's display pass walks the store in order and appends what its
// filter and the search let through:
//     state.beginDisplay();
//     for (int i = 0; i < store.count(); ++i)
//         if (myFilter(i) && state.compareAllStrings(i)) state.appendToDisplay(i);
//     state.endDisplay();
class ListState : public StoreObserver {
public:
    explicit ListState(RecordStore& store);
    ~ListState() override;
    ListState(const ListState&) = delete;
    ListState& operator=(const ListState&) = delete;

    RecordStore& store() const { return *store_; }

    // ---- Filter and search
    int64_t aktFilter() const { return aktFilter_; }
    void setAktFilter(int64_t filter) { aktFilter_ = filter; }
    const QString& searchString() const { return searchString_; }
    void setSearchString(const QString& text);
    const SearchWords& searchWords() const { return words_; }
    // The module's filter and sort dictionary (shared with its group list).
    const Dict& baseDic() const { return baseDic_; }
    void setBaseDic(const Dict& d) { baseDic_ = d; }
    // The module's groups, offered in the filter pop-up from groupMenuPos on.
    const Array& groupArray() const { return groups_; }
    void setGroupArray(const Array& groups) { groups_ = groups; }
    int64_t groupMenuPos() const { return groupMenuPos_; }
    void setGroupMenuPos(int64_t pos) { groupMenuPos_ = pos; }
    // The group a filter number of the pop-up names (its position in the
    // group array), or -1 when the number is no group item.
    int groupPositionOfFilter(int64_t filter) const;
    // How a module tests a record against a condition group (none: no record passes).
    void setConditionCheck(GroupFilter::ConditionCheck check) { conditionCheck_ = std::move(check); }

    // The search test of record `index`: every word of the search text occurs in its prepared text.
    bool compareAllStrings(int index) const;
    // The group filter of a filter dictionary and the search, for record `index`.
    bool calcCondition(int index, const Dict& filter) const;

    // ---- Display list
    const DisplayList& disp() const { return disp_; }
    // The record shown in a row (an empty dictionary outside the rows or while stale).
    Dict recordAt(int row) const;
    void beginDisplay();
    void appendToDisplay(int index);
    // A list of fixed-size records gets its display column written here.
    void endDisplay();
    // Filter 0 of a plain list: the records whose deletion equals the
    // ShowDeleted switch (normally: those not deleted) that pass the search.
    void showAll();
    // The store changed its order or lost records since the list was built;
    // the list must be built again before its rows are used.
    bool stale() const { return stale_; }
    // Called when the list becomes stale (the window recalculates).
    void setStaleHandler(std::function<void()> handler) { onStale_ = std::move(handler); }

    // ---- Marks: the selection is kept in the records
    // The selection became `selectedRows`: every mark of the store goes, the
    // records of these rows get theirs.
    void saveMarks(const std::vector<int>& selectedRows);
    // The rows whose records carry a mark, ascending (what the view selects).
    std::vector<int> markedRows() const;
    bool isRowMarked(int row) const;
    // Sets or clears the mark of the record shown in a row.
    void markRow(int row, bool mark);
    // Clears every mark, then marks one record (by store index).
    void markOne(int index);
    // The marked records among the displayed ones, in display order (what
    // list actions work on); the first is "the first marked record".
    std::vector<int> markedIndices() const;

    // ---- Info line, with the number of selected rows
    QString infoLine(int64_t selectedRows) const;

    void storeChanged(RecordStore& store, Change change, int index) override;

private:
    RecordStore* store_;
    int64_t aktFilter_ = 0;
    QString searchString_;
    SearchWords words_;
    Dict baseDic_;
    Array groups_;
    int64_t groupMenuPos_ = 0;
    GroupFilter::ConditionCheck conditionCheck_;
    DisplayList disp_;
    bool stale_ = false;
    bool building_ = false;  // a pass is under way: it builds the list anyway
    std::function<void()> onStale_;
    // The group filter of the pass under way, made once per filter dictionary.
    mutable std::unique_ptr<GroupFilter> passFilter_;
    mutable Dict passFilterDic_;
};
