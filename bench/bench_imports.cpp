// The Datanorm import of a supplier's price file of 200,000 articles ("A" and
// "B" records, a "P" record for every tenth): read into a plan in slices of
// 25 ms, as the window does, and applied to the article store. Into an empty
// store, and merged into the large company's 200,000 articles (half of the
// file's numbers are theirs). The longest slice tells how long the window
// would wait for its events.
#include "LargeCompany.h"

#include "articles/import/ArticleImport.h"
#include "articles/store/Articles.h"
#include "contacts/store/Persons.h"
#include "core/access/RecordAccess.h"
#include "core/app/InitGlobals.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <benchmark/benchmark.h>

namespace {
constexpr int fileArticles = 200'000;

// The resident memory of the process in MB.
double residentMB()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> fields = f.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * 4096.0 / 1e6 : 0;
}

struct Company {
    Company()
    {
        initGlobals();
        bench::addLargeCompanyPersons(pers, bench::largeCompanyPersons);
        setPersons(&pers);
        bench::addLargeCompanyArticles(arts, pers, bench::largeCompanyArticles);
        setArticles(&arts);
        supplier = dicLong(pers.persArray().at(0).toDict(), KEY("Link"));
        // The company's numbers run from 100000: the file's from 200000 are half theirs, half new.
        file = bench::makeLargeCompanyDatanorm(fileArticles, 200'000);
    }
    Persons pers;
    Articles arts;
    Link supplier = 0;
    QByteArray file;
};

Company& company()
{
    static Company* c = new Company;
    return *c;
}

void importInto(benchmark::State& st, Articles& arts)
{
    Company& c = company();
    ArticleImportOptions o;
    o.kind = ArticleImportKind::Datanorm;
    o.supplier = c.supplier;
    QElapsedTimer slice;
    // The number index is made at the first lookup after a load: timed on its own.
    slice.start();
    benchmark::DoNotOptimize(arts.store().numbers());
    st.counters["number_index_ms"] = double(slice.elapsed());
    int64_t longest = 0, longestRead = 0;
    const double before = residentMB();
    ArticleImportReader reader(arts, c.pers, c.file, o);
    for (bool done = false; !done;) {
        slice.start();
        done = reader.step(25);
        longest = std::max<int64_t>(longest, slice.elapsed());
    }
    longestRead = longest;
    longest = 0;
    ArticleImportPlan plan = reader.takePlan();
    const double planned = residentMB();
    size_t next = 0;
    for (bool done = false; !done;) {
        slice.start();
        done = applyArticleImport(arts, plan, next, 25);
        longest = std::max<int64_t>(longest, slice.elapsed());
    }
    // What the plan holds beside the file, and what the store grew by.
    st.counters["plan_MB"] = planned - before;
    st.counters["stored_MB"] = residentMB() - planned;
    if (plan.articles.size() != size_t(fileArticles)) st.SkipWithError("articles");
    st.counters["added"] = plan.summary.added;
    st.counters["changed"] = plan.summary.changed;
    st.counters["refused"] = double(plan.summary.refused.size());
    st.counters["longest_read_ms"] = double(longestRead);
    st.counters["longest_apply_ms"] = double(longest);
    st.counters["articles_per_s"] = benchmark::Counter(double(fileArticles), benchmark::Counter::kIsRate);
    st.counters["file_MB"] = double(c.file.size()) / 1e6;
}

void BM_DatanormIntoEmptyStore(benchmark::State& st)
{
    company();
    for (auto _ : st) {
        st.PauseTiming();
        auto arts = std::make_unique<Articles>();
        st.ResumeTiming();
        importInto(st, *arts);
        st.PauseTiming();
        arts.reset();
        st.ResumeTiming();
    }
}
BENCHMARK(BM_DatanormIntoEmptyStore)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->UseRealTime();

void BM_DatanormIntoLargeCompany(benchmark::State& st)
{
    Company& c = company();
    for (auto _ : st) importInto(st, c.arts);
    st.counters["store"] = double(c.arts.store().count());
}
BENCHMARK(BM_DatanormIntoLargeCompany)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->UseRealTime();
} // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("TZ")) qputenv("TZ", ":/etc/localtime");
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
