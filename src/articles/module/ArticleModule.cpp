#include "articles/module/ArticleModule.h"

#include "articles/store/ArticleChanges.h"
#include "articles/store/ArticleLoad.h"
#include "core/access/PrefAccess.h"
#include "core/app/VersionText.h"
#include "core/settings/RecordImages.h"
#include "core/shell/ProgressWindow.h"
#include "core/state/Globals.h"
#include "core/tables/RecordLists.h"
#include "core/text/Format.h"

#include <QFileInfo>
#include <utility>

namespace {
Dict freshRoot()
{
    return Dict{{KEY("ArtikelArray"), Value(Array())},
                {KEY("EinheitArray"), Value(Array())},
                {KEY("GroupArray"), Value(Array())}};
}

std::vector<TableModule::Table> articleTables() { return {{ListArtikel, false}, {ListArtikelSecondary, false}}; }

// The articles' pass over what was read, unless conversions are left to run
// (they come first), the file still holds old records, pictures go to disk
// (that writes files) or "Master" reports on the articles (the message list
// is the main thread's). Counting the groups' members logs with "Debug".
class ArticleReadStep : public TableModule::ReadStep {
public:
    ArticleReadStep(bool picsOnDisk, bool master, bool debug) : picsOnDisk_(picsOnDisk), master_(master), debug_(debug) {}
    void run(TableModule::ReadData& read) override
    {
        const RecordListHeader* legacy = read.table(ListArtikel);
        if (picsOnDisk_ || master_ || (legacy && legacy->size > 0) || !articleConversionsDone(read.root)) return;
        if (!read.root.value(KEY("ArtikelArray")).isArray()) return;
        notes = tidyArticleRecords(read.root, !debug_);
        done = true;
        // The tidied records as the store will know them, made here beside the digest.
        prepareDictSide(read.root.value(KEY("ArtikelArray")).toArray(), side);
    }
    bool done = false;
    LoadedArticleNotes notes;
    PreparedSide side;

private:
    const bool picsOnDisk_, master_, debug_;
};

// The records of an old file's article table are read once for the conversions, then let go.
void dropLegacyRecords()
{
    RecordListHeader& t = recordList(ListArtikel);
    t.size = 0;
    t.dispCount = 0;
}
} // namespace

ArticleModule::ArticleModule()
    : TableModule(QStringLiteral("Artikel"), articleTables(), freshRoot,
                  {.readsLegacyRecords = true,
                   .oldest = {oldestArticleDataVersion,
                              QStringLiteral("Artikeldaten von Versionen vor %@ können nicht automatisch konvertiert "
                                             "werden.|Die Daten sind von Version %@|Bitte wenden Sie sich an "
                                             "Quenholt Software")}})
{
    articles_.adopt(rootDictionary());
    setArticles(&articles_);
}

ArticleModule::~ArticleModule()
{
    if (&::articles() == &articles_) setArticles(nullptr);
}

void ArticleModule::setUp()
{
    TableModule::setUp();
    articles_.adopt(rootDictionary());
    articles_.context() = ArticleListContext();
    // The module set up last holds the company's articles.
    setArticles(&articles_);
}

void ArticleModule::setUpDefaults()
{
    setUp();
    articles_.fillEmptyUnits();
}

IoResult ArticleModule::loaded(const DataFileInfo&)
{
    auto* step = dynamic_cast<ArticleReadStep*>(readStepDone());
    const bool done = step && step->done;
    tidied_ = done ? std::optional(std::move(step->notes)) : std::nullopt;
    prepared_ = done ? std::move(step->side) : PreparedSide();
    return IoResult();
}

std::unique_ptr<TableModule::ReadStep> ArticleModule::makeReadStep() const
{
    return std::make_unique<ArticleReadStep>(prefBool(KEY("PicsOnDisk"), false), g.master, g.debug);
}

IoResult ArticleModule::load()
{
    tidied_.reset();  // notes of an earlier read are never taken
    const QString path = filepath();
    progressWindow().showTimebar(fmt(QStringLiteral("Artikel laden (%ld MB)"), QFileInfo(path).size() / 1'000'000), 1);
    IoResult result = TableModule::load();
    const std::optional<LoadedArticleNotes> tidied = std::exchange(tidied_, std::nullopt);
    PreparedSide prepared = std::exchange(prepared_, PreparedSide());
    const int64_t version = loadedVersion();
    const QString versionLoaded = fmt(QStringLiteral("Artikel Version %@ geladen"), versionText(version, g.betaBuild));
    if (!result.ok()) {
        // A file refused for its version was read as far as that.
        progressWindow().hideTimebar(version != 0 ? versionLoaded : QString());
        articles_.adopt(rootDictionary());
        dropLegacyRecords();
        return result;
    }
    progressWindow().hideTimebar(versionLoaded);
    // The dictionary was unarchived beside the read; taking it is the unpacking the user is shown.
    const bool unpacked = version != 0;
    if (unpacked)
        progressWindow().showTimebar(fmt(QStringLiteral("Artikel entpacken (%ld MB)"), QFileInfo(path).size() / 1'000'000), 1);
    articles_.adopt(rootDictionary(), &prepared);
    if (unpacked) progressWindow().hideTimebar(QStringLiteral("Artikel sind entpackt"));
    result.add(convertLoadedArticles(articles_, &recordList(ListArtikel), tidied ? &*tidied : nullptr));
    dropLegacyRecords();
    return result;
}

void ArticleModule::clean(bool quit) { cleanArticles(articles_, quit); }

void ArticleModule::timer() { articleTimer(articles_); }

void ArticleModule::optimizePics()
{
    ArticleStore& list = articles_.store();
    for (int i = 0; i < list.count(); ++i) {
        Dict a = list.dict(i);
        if (optimizeRecordImage(a)) list.setChanged(i);
    }
}
