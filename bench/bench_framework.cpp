// The record lists on the persons of the large company (100,000 records of
// about 30 keys): type-ahead search, filters, header sort, Link lookup after
// every kind of change, new records, marks.
#include "LargeCompany.h"
#include "core/access/RecordAccess.h"
#include "framework/list/ListState.h"
#include "framework/list/RecordCells.h"
#include "framework/store/DictStore.h"
#include "framework/widgets/ClBase.h"
#include "framework/widgets/RecordTableModel.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <random>

namespace {

// The person list searches number, names, street, postcode, town and e-mail of the invoice address.
class PersonLikeStore : public DictStore {
public:
    using DictStore::DictStore;
    QString searchText(const Dict& r) const override
    {
        const Dict adr = r.value(KEY("PersAdrArray")).toArray().at(0).toDict();
        QString t = dicString(r, KEY("Nr"));
        for (Key k : {KEY("Name1"), KEY("Name2"), KEY("Strasse"), KEY("PLZ"), KEY("Ort"), KEY("E-Mail")}) {
            t += QLatin1Char('\n');
            t += dicString(adr, k);
        }
        return t;
    }
    // "Name1" is the invoice address's.
    RecordSortPath sortPath(Key key) const override
    {
        if (key == KEY("Name1")) return RecordSortPath(KEY("PersAdrArray")).then(0).then(key);
        return DictStore::sortPath(key);
    }
};

const Array& persons()
{
    static const Array p = bench::makePersons(bench::largeCompanyPersons);
    return p;
}

// A store over a fresh copy of the persons, its search texts prepared.
std::unique_ptr<PersonLikeStore> freshStore()
{
    auto s = std::make_unique<PersonLikeStore>(QStringLiteral("Person"), persons().deepCopy());
    s->prepareSearchTexts();
    return s;
}

void BM_TypeAheadThreeWords(benchmark::State& state)
{
    auto store = freshStore();
    ListState list(*store);
    const QStringList searches = {"mül ham str", "schm 2 ber", "anna weg 1"};
    int i = 0;
    for (auto _ : state) {
        list.setSearchString(searches[i++ % searches.size()]);
        list.showAll();
        benchmark::DoNotOptimize(list.disp().size());
    }
    state.counters["shown"] = list.disp().size();
}
BENCHMARK(BM_TypeAheadThreeWords)->Unit(benchmark::kMillisecond);

void BM_FilterWithoutSearch(benchmark::State& state)
{
    auto store = freshStore();
    ListState list(*store);
    for (auto _ : state) {
        list.showAll();
        benchmark::DoNotOptimize(list.disp().size());
    }
}
BENCHMARK(BM_FilterWithoutSearch)->Unit(benchmark::kMillisecond);

void BM_GroupFilterWithoutSearch(benchmark::State& state)
{
    auto store = freshStore();
    ListState list(*store);
    list.setGroupArray(bench::makePersonGroups());
    Dict filter;
    filter.set(KEY("GroupFiltMode"), Value::int64(1));
    filter.set(KEY("GroupPosIdxSet"), Value(IndexSet{3, 7, 11}));
    for (auto _ : state) {
        list.beginDisplay();
        for (int r = 0; r < store->count(); ++r)
            if (!store->isDeleted(r) && list.calcCondition(r, filter)) list.appendToDisplay(r);
        list.endDisplay();
        benchmark::DoNotOptimize(list.disp().size());
    }
    state.counters["shown"] = list.disp().size();
}
BENCHMARK(BM_GroupFilterWithoutSearch)->Unit(benchmark::kMillisecond);

// A header sort from a shuffled order, by a text, a number and a computed column.
void BM_HeaderSort(benchmark::State& state)
{
    const Key keys[] = {KEY("Nr"), KEY("Umsatz"), KEY("Name1")};
    const Key key = keys[state.range(0)];
    auto store = freshStore();
    std::mt19937 rng(7);
    for (auto _ : state) {
        state.PauseTiming();
        Array records = store->data();
        std::shuffle(records.items().begin(), records.items().end(), rng);
        store->reset();
        store->prepareSearchTexts();
        state.ResumeTiming();
        store->sortByKey(key, true);
    }
}
BENCHMARK(BM_HeaderSort)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(5);

// Lookups of random Links right after a change of each kind.
void BM_LinkLookupAfterChange(benchmark::State& state)
{
    auto store = freshStore();
    std::mt19937 rng(3);
    std::vector<Link> links;
    for (int i = 0; i < 1000; ++i) links.push_back(Link(1 + rng() % bench::largeCompanyPersons));
    int64_t found = 0;
    for (auto _ : state) {
        state.PauseTiming();
        switch (state.range(0)) {
        case 0: store->addListEntry(nullptr, true); break;
        case 1: store->removeAt(int(rng() % uint32_t(store->count()))); break;
        case 2: store->sortByKey(KEY("Umsatz"), rng() % 2 == 0); break;
        case 3: store->moveBlockBefore({store->linkAt(10), store->linkAt(500)}, store->linkAt(90000)); break;
        case 4: {
            Dict received;
            received.set(KEY("Link"), Value::int64(0x02000000 + int64_t(rng() % 0xFFFFFF)));
            store->addListEntry(&received, false);
            break;
        }
        }
        state.ResumeTiming();
        for (Link l : links) found += store->indexOfLink(l) >= 0;
    }
    benchmark::DoNotOptimize(found);
    state.SetItemsProcessed(state.iterations() * int64_t(links.size()));
    state.SetLabel(std::array{"append", "remove", "sort", "drag", "receive"}[state.range(0)]);
}
BENCHMARK(BM_LinkLookupAfterChange)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond)->Iterations(200);

void BM_AddListEntry10000(benchmark::State& state)
{
    Dict templ = persons().at(0).toDict();
    for (auto _ : state) {
        state.PauseTiming();
        auto store = std::make_unique<PersonLikeStore>(QStringLiteral("Person"), persons().deepCopy());
        store->setSetDeleteFlag(true);
        state.ResumeTiming();
        const bool fromTemplate = state.range(0) != 0;
        for (int i = 0; i < 10'000; ++i) store->addListEntry(fromTemplate ? &templ : nullptr, true);
        state.PauseTiming();
        store.reset();
        state.ResumeTiming();
    }
}
// Empty new records, and copies of a person with its two addresses.
BENCHMARK(BM_AddListEntry10000)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// The selection of every other row (50,000 records) saved as marks and read back.
void BM_SaveAndRestoreMarks(benchmark::State& state)
{
    auto store = freshStore();
    ListState list(*store);
    list.showAll();
    std::vector<int> selected;
    for (int r = 0; r < list.disp().size(); r += 2) selected.push_back(r);
    size_t rows = 0;
    for (auto _ : state) {
        list.saveMarks(selected);
        rows = list.markedRows().size();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["marked"] = double(rows);
}
BENCHMARK(BM_SaveAndRestoreMarks)->Unit(benchmark::kMillisecond);

// The person list's own columns: the names and the town come from the invoice address.
enum class PersonLikeColumn { Name1, Ort };
const ColumnSlot<PersonLikeColumn> personLikeColumns[] = {{"Name1", PersonLikeColumn::Name1}, {"Ort", PersonLikeColumn::Ort}};
class PersonLikeCells : public RecordCells {
public:
    int columnSlot(const QString& ident) const override { return columnSlotOf(personLikeColumns, ident); }
    QString text(const ListColumn& column, const Dict& r, int) override
    {
        return dicString(r.value(KEY("PersAdrArray")).toArray().at(0).toDict(), column.key);
    }
};

// The person list as a module builds it.
class PersonLikeList : public ClBase {
public:
    explicit PersonLikeList(RecordStore& s) : ClBase(s)
    {
        setCells(cells_);
        for (const char* c : {"Pos", "Nr", "Name1", "Ort", "Umsatz", "ChangeTime", "CreateTime", "Link"})
            addColumn(QString::fromLatin1(c), QString::fromLatin1(c));
    }
    void fillDisp() override { state().showAll(); }

private:
    PersonLikeCells cells_;
};

// What a view asks of one visible cell when it draws it: every role its delegate reads.
void BM_TableModelVisibleCell(benchmark::State& state)
{
    auto store = freshStore();
    PersonLikeList list(*store);
    list.awakeFromNib();
    list.calcDisp(1);
    RecordTableModel* model = list.model();
    const int roles[] = {Qt::DisplayRole,    Qt::FontRole,      Qt::TextAlignmentRole, Qt::ForegroundRole,
                         Qt::CheckStateRole, Qt::DecorationRole, Qt::BackgroundRole};
    const int columns = model->columnCount();
    int row = 50'000;
    int64_t cells = 0;
    for (auto _ : state) {
        // A screen of 40 rows, as scrolling shows them.
        for (int r = row; r < row + 40; ++r)
            for (int c = 0; c < columns; ++c) {
                const QModelIndex i = model->index(r, c);
                for (int role : roles) benchmark::DoNotOptimize(model->data(i, role));
                ++cells;
            }
        row = (row + 977) % 99'000;
    }
    state.SetItemsProcessed(cells);
}
BENCHMARK(BM_TableModelVisibleCell)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
