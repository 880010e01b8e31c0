#pragma once
// What the benchmarks of the module list windows share: the loaded records in
// a list window shown as the program shows it, its first key after a load,
// the keys after it and the header clicks, each timed to the painted list and
// reported beside its target.
#include "ListWindowTiming.h"
#include "framework/store/RecordStore.h"
#include "framework/store/SideWork.h"
#include "framework/widgets/ClTableView.h"

#include <QApplication>
#include <QLineEdit>
#include <QStringList>
#include <benchmark/benchmark.h>
#include <memory>

namespace bench {

// A list window (ClPerson, ClArtikel, ...) of the loaded records, shown.
template <class Window>
struct ShownListWindow {
    template <class Records>
    explicit ShownListWindow(Records& records) : window(std::make_unique<Window>(records))
    {
        window->awakeFromNib();
        window->resize(1300, 700);
        window->calcDisp(1);
        window->show();
        settle();
    }
    QLineEdit* field() const { return window->template findChild<QLineEdit*>(QStringLiteral("searchField")); }
    ClTableView* view() const { return window->tableView(); }
    // The list without a search, as it opens.
    void clear()
    {
        field()->clear();
        window->searchFilter();
        settle();
    }
    // The store as a load leaves it: nothing prepared for the search (the
    // search cleared first, else the list would search again at the reset).
    void asLoaded()
    {
        clear();
        window->store().reset();
        settle();
    }
    int column(const char* ident) const
    {
        for (size_t i = 0; i < window->columns().size(); ++i)
            if (window->columns()[i].ident == QLatin1String(ident)) return int(i);
        return -1;
    }
    std::unique_ptr<Window> window;
};

inline void reportSpread(benchmark::State& state, const Spread& s, double targetMs)
{
    state.counters["min_ms"] = s.min();
    state.counters["max_ms"] = s.max();
    state.counters["target_ms"] = targetMs;
}

// The first key in the search field after the records were loaded, to the
// painted list: range 0 after the work beside the event loop ended
// (`prepareBeside` adds it, as the program does at the end of a company
// start), range 1 without it.
template <class Window>
void timeFirstKeystroke(benchmark::State& state, ShownListWindow<Window>& w, void (*prepareBeside)(), QChar key)
{
    const bool prepared = state.range(0) == 0;
    state.SetLabel(prepared ? "prepared beside" : "unprepared");
    Spread keys, preparation;
    for (auto _ : state) {
        w.asLoaded();
        if (prepared) {
            const int64_t start = SideWork::steadyMicroseconds();
            prepareBeside();
            while (!SideWork::instance().idle()) QApplication::processEvents();
            preparation.add(SideWork::instance().finishedAt() - start);
        }
        const int64_t us = keyToPaint(w.field(), w.view(), key);
        keys.add(us);
        state.SetIterationTime(double(us) / 1e6);
    }
    reportSpread(state, keys, 30);
    if (prepared) {
        state.counters["prepared_in_ms"] = preparation.max();
        state.counters["longest_slice_ms"] = double(SideWork::instance().longestSlice()) / 1000.0;
    }
    w.clear();
}

// The keys after the first in the search field (range 0) or typed into the
// list itself (range 1), phrase after phrase: each key to the painted list.
template <class Window>
void timeNextKeystrokes(benchmark::State& state, ShownListWindow<Window>& w, const QStringList& phrases)
{
    const bool typeAhead = state.range(0) == 1;
    state.SetLabel(typeAhead ? "type-ahead" : "search field");
    QWidget* target = typeAhead ? static_cast<QWidget*>(w.view()) : w.field();
    Spread keys;
    int phrase = 0, at = 0;
    w.clear();
    for (auto _ : state) {
        const QString& p = phrases[phrase];
        if (at == 0) {
            keyToPaint(target, w.view(), p[0]);  // the first key is not timed here
            at = 1;
        }
        const int64_t us = keyToPaint(target, w.view(), p[at]);
        keys.add(us);
        state.SetIterationTime(double(us) / 1e6);
        if (++at == p.size()) {
            at = 0;
            phrase = (phrase + 1) % int(phrases.size());
            w.clear();
        }
    }
    reportSpread(state, keys, 20);
    w.clear();
}

// Clicks on the header of a column, the other way each time, to the painted
// list; the first click is shown apart (it may fold the column's texts).
inline void timeHeaderClicks(benchmark::State& state, QTableView* view, int section)
{
    Spread clicks;
    for (auto _ : state) {
        const int64_t us = headerClickToPaint(view, section);
        clicks.add(us);
        state.SetIterationTime(double(us) / 1e6);
    }
    reportSpread(state, clicks, 150);
    if (!clicks.ms.empty()) state.counters["first_ms"] = clicks.ms.front();
}

} // namespace bench
