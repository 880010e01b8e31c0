/*
 * Ties the document table and its root dictionary to the program's documents(). FakturReadStep
 * does what it can on the reading thread; loaded() then takes over its results or does the same
 * work itself, in the order check, adopt, convert, defaults, tidy. docs_ works on the root it
 * adopted last, so setUp(), loaded() and a refused load() each hand it the current one.
 */
#include "documents/module/FakturModule.h"

#include "articles/store/ArticleChanges.h"
#include "core/access/RecordAccess.h"
#include "core/app/VersionText.h"
#include "core/container/DataFile.h"
#include "core/messages/Protocol.h"
#include "core/modules/ListDescriptors.h"
#include "core/tables/RecordLists.h"
#include "core/shell/ProgressWindow.h"
#include "core/state/Globals.h"
#include "core/text/Format.h"
#include "core/units/Clock.h"
#include "documents/module/FakturLoad.h"
#include "documents/sync/FakturSync.h"
#include "framework/store/CleanWhereNeeded.h"
#include "framework/store/WorkingKeys.h"

#include <QFileInfo>

namespace {
std::vector<TableModule::Table> fakturTables()
{
    std::vector<TableModule::Table> t;
    for (ListKind kind : tablesOf(DataFileId::Fakturierung)) t.push_back({kind, listDescriptor(kind).counted});
    return t;
}

void ensureFakturArray(Dict& root)
{
    if (!root.find(KEY("FakturArray")) || !root.find(KEY("FakturArray"))->isArray()) root.set(KEY("FakturArray"), Value(Array()));
}

// What loaded() does first, done beside the main thread on what was read. With
// "Master" the check lists its findings in the message window: then all of it
// waits for loaded(), as do files with conversions still to run.
class FakturReadStep : public TableModule::ReadStep {
public:
    explicit FakturReadStep(bool master) : master_(master) {}
    void run(TableModule::ReadData& read) override
    {
        RecordListHeader* table = read.table(ListFaktur);
        // Both flags stay false here, which tells loaded() to do everything itself.
        if (!table || master_) return;
        ensureFakturArray(read.root);
        checked = checkFakturTable(read.root, read.path, *table, false);
        // Set for a failed check too: loaded() then returns that failure without checking again.
        checkedHere = true;
        // An unconverted file stops here, since the tidying reads "Deleted" from the dictionary,
        // where a conversion may still have to write it.
        if (!checked.ok() || !fakturConversionsDone(read.root)) return;
        const Array dicts = read.root.value(KEY("FakturArray")).toArray();
        // loaded() skips runFakturConversions() for a file tidied here, so the step that belongs
        // to every load has to happen now.
        if (!dicBool(read.root, KEY("Conv11_1_5_2"))) moveOldReminders(*table, dicts);
        notes = tidyDocumentRecords(*table, dicts);
        tidiedHere = true;
    }
    // The result in checked counts only with checkedHere, the notes only with tidiedHere.
    bool checkedHere = false, tidiedHere = false;
    IoResult checked;
    LoadedDocumentNotes notes;

private:
    const bool master_;
};

Dict freshRoot()
{
    Dict root;
    // Left empty on purpose: fillFakturDefaults() with fresh treats an empty list like an absent
    // one where it has defaults.
    for (Key k : {KEY("FakturArray"), KEY("FormArtArray"), KEY("FormularFormatArray"), KEY("HoltvanDruckerArray"),
                  KEY("SubStatusArray"), KEY("ZusatztextArray"), KEY("LieferzeitArray")})
        root.set(k, Value(Array()));
    return root;
}
} // namespace

FakturModule::FakturModule()
    : TableModule(QStringLiteral("Faktur"), fakturTables(), freshRoot,
                  {.oldest = {firstReadableVersion,
                              QStringLiteral("Fakturierungsdaten von Versionen vor %@ können nicht automatisch "
                                             "konvertiert werden.|Die Daten sind von Version %@|Bitte wenden Sie "
                                             "sich an Quenholt Software")}})
{
    docs_.adopt(rootDictionary());
    setDocuments(&docs_);
}

FakturModule::~FakturModule()
{
    // Another module may have registered its documents since, and those stay. Only a pointer to
    // docs_ is cleared, as it would dangle once this object is gone.
    if (&::documents() == &docs_) setDocuments(nullptr);
}

void FakturModule::setUp()
{
    TableModule::setUp();
    docs_.adopt(rootDictionary());
    // The module set up last holds the company's documents.
    setDocuments(&docs_);
}

void FakturModule::setUpDefaults()
{
    setUp();
    fillFakturDefaults(docs_, true);
}

IoResult FakturModule::load()
{
    const QString path = filepath();
    // Whole megabytes, rounded down: 3'500'000 bytes show as 3.
    progressWindow().showTimebar(fmt(QStringLiteral("Fakturierung laden (%ld MB)"), QFileInfo(path).size() / 1'000'000), 1);
    IoResult result = TableModule::load();
    progressWindow().hideTimebar(fmt(QStringLiteral("Fakturierung Version %@ geladen"), versionText(loadedVersion(), g.betaBuild)));
    // A refused file leaves the documents as set up.
    if (!result.ok()) docs_.adopt(rootDictionary());
    else if (loadedVersion() == 0) fillFakturDefaults(docs_, true);  // no file yet
    return result;
}

IoResult FakturModule::loaded(const DataFileInfo&)
{
    Dict root = rootDictionary();
    ensureFakturArray(root);
    // Null when there is no such step; the check then runs here and tidied stays false.
    auto* step = dynamic_cast<FakturReadStep*>(readStepDone());
    IoResult checked = step && step->checkedHere ? step->checked : checkFakturTable(root, filepath());
    // Returned before adopt() and the conversions, so a refused file reaches neither docs_ nor the
    // persons' "LastBuy".
    if (!checked.ok()) return checked;
    docs_.adopt(root);
    // Done on reading: every conversion was, and the reminders were moved.
    const bool tidied = step && step->tidiedHere;
    if (!tidied) runFakturConversions(docs_);
    // Adds lists and texts but no records, so the positions in step->notes still hold for
    // finishLoadedDocuments().
    fillFakturDefaults(docs_, false);
    if (tidied) finishLoadedDocuments(docs_, step->notes);
    else tidyLoadedDocuments(docs_);
    return IoResult();
}

std::unique_ptr<TableModule::ReadStep> FakturModule::makeReadStep() const
{
    // The switch is copied at this point, so run() does not have to read the global state from the
    // reading thread.
    return std::make_unique<FakturReadStep>(g.master);
}

void FakturModule::timer() { fakturSortTimer(docs_); }

void FakturModule::clean(bool final)
{
    const int64_t start = msClock();
    if (final) {
        // Built once, not again for each line of each document.
        const Key lines = KEY("FormArtklArray"), bundle = KEY("ArtklBundleArray");
        // The first function only looks and picks the dictionaries, the second cleans them.
        // Whatever the second would change must make the first answer true, or it stays in the
        // document.
        cleanWhereNeeded(
            docs_.faktArray().items(),
            [&](const DictNode& d) {
                if (holdsQuitCleanedKey(d)) return true;
                const Value* list = Dict::find(d, lines);
                if (!list || !list->isArray()) return true;  // the cleaning gives it an empty list
                for (const Value& line : list->arrayNode()->items)
                    if (const DictNode* l = line.dictNode(); l && Dict::find(*l, bundle)) return true;
                return false;
            },
            [](Dict& d) {
                cleanAllQuit(d);
                for (const Value& l : dicArray(d, KEY("FormArtklArray")).items())
                    if (l.isDict()) {
                        Dict line = l.toDict();
                        cleanBundle(line);
                    }
            });
    }
    if (g.debug) logMessage(fmt(QStringLiteral("Faktur.clean: %lld ms"), msClock() - start));
}
