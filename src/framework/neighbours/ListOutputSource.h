#pragma once
#include "core/tables/ListKind.h"
#include "core/values/Values.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class ListState;

// One record of a list as the list output places it: the records the
// placeholders read, what the entry adds to the list sum, and the extra lines
// that follow it. Filled by the module that owns the list.
struct ListOutputEntry {
    std::optional<Dict> pers, mitarbeiter, artkl;
    int64_t rechAdrLink = -1, liefAdrLink = -1;
    int64_t f_pos = -1, buch = -1, regel = -1, mwstIdx = -1;
    int64_t sum = 0;      // cents, main currency
    bool income = false;  // a booking on an income account: "#E" where the form has it
    std::vector<int64_t> extraAddressLinks;  // "#A", one each
    std::optional<RichText> info;            // "#I"
    struct NumberedText {
        int64_t number;  // from 1, by the text's place in the article's list
        RichText text;
    };
    std::vector<NumberedText> infoTexts;  // "#I1", "#I2", ...
    bool articleEnd = false;              // "#N" after the entry
    struct BundleMember {
        QString text;                     // "<quantity> <designation>"
        std::optional<Dict> artkl;        // the member's article, when found
        int64_t quantity = 0;             // hundredths
    };
    std::vector<BundleMember> bundle;     // "#B", one each
};

// The records of one list window in its display order. Rows count from 0.
class ListOutputSource {
public:
    virtual ~ListOutputSource() = default;
    // The list's module name: "Personen", "Artikel", "Fakturierung", "Buchungen", "Regel", "Konten".
    virtual QString moduleName() const = 0;
    virtual int count() const = 0;
    virtual bool isMarked(int row) const = 0;
    virtual ListOutputEntry entry(int row) = 0;
};

// A source over a list window's display list and marks; the module fills the entries.
class DisplayedListSource : public ListOutputSource {
public:
    explicit DisplayedListSource(const ListState& state) : state_(state) {}
    int count() const override;
    bool isMarked(int row) const override;

protected:
    // The store index of a row, -1 outside.
    int indexAt(int row) const;
    const ListState& state() const { return state_; }

private:
    const ListState& state_;
};

// Each module says how its list window's records go out; the list output asks
// by the list's record table. A list without a maker has no list output.
using ListOutputSourceMaker = std::function<std::unique_ptr<ListOutputSource>(const ListState&)>;
void setListOutputSourceMaker(ListKind list, ListOutputSourceMaker maker);
bool hasListOutputSource(ListKind list);
std::unique_ptr<ListOutputSource> makeListOutputSource(ListKind list, const ListState& state);
