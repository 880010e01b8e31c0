#pragma once
#include "framework/list/WordMatcher.h"
#include "core/values/Values.h"

#include <QSet>
#include <QStringList>
#include <cstdint>
#include <vector>

class ListState;
class Persons;

// The filters of the person list (the filter pop-up's numbers):
//   0 all, 1 suppliers of the articles marked in the article list,
//   2 customers of the documents marked in the document list, 3 reminders
//   due, 4 changed, 5 not yet synchronised, 6 marked, 7 deleted (with Alt:
//   calendar events left without a reminder), 8 consent given, 9 nothing,
//   10 the group filter of personenDic, 11 + i group i of the group array.
// Every filter shows only the persons of the logged-in employee where the
// company restricts them so; the search applies to all but Alt-7.
namespace PersonFilter {
constexpr int64_t all = 0, suppliers = 1, customers = 2, reminders = 3, changed = 4, unsynced = 5, marked = 6,
                  deleted = 7, consent = 8, nothing = 9, groupFilter = 10, firstGroup = 11;
}

// One display pass of the person list into its ListState. It remembers what
// it showed, so that a search that only narrows (typing on) tests only the
// persons shown before.
class PersonDisplay {
public:
    struct Input {
        int64_t filter = 0;
        bool option = false;             // Alt held (filter 7)
        QSet<int64_t> linkedPersons;     // filters 1 and 2: the persons the other list names
    };
    void run(ListState& state, const Persons& pers, const Input& input);
    // The next pass tests every person again.
    void forget() { valid_ = false; }

private:
    bool valid_ = false;
    int64_t filter_ = -1;
    uint64_t generation_ = 0;
    QStringList words_;
    std::vector<int> shown_;
    // The visibility rules of the last pass.
    bool rulesOnlyOwn_ = false;
    int64_t rulesEmployee_ = 0;
    bool rulesShowInactive_ = false;
};
