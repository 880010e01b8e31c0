/*
 * Loads the bookkeeping tables and hands them to Books, with the costly walk over the dictionaries
 * moved to the reading thread. BuchReadStep checks, tidies and counts on the data of the read
 * before it becomes the program's. loaded() then takes over these results, or does the check and
 * the clean-up itself where they are lacking, and goes on to convert older data, attach the books
 * and compute the totals. The network role is taken once for the read and again in loaded(), and
 * the counted booking numbers are used only if both agree.
 */
#include "bookkeeping/file/BuchModule.h"

#include "bookkeeping/file/BuchConversions.h"
#include "bookkeeping/file/BuchTables.h"
#include "bookkeeping/placeholders/BookkeepingPlaceholders.h"
#include "core/access/RecordAccess.h"
#include "core/app/VersionText.h"
#include "core/container/DataFile.h"
#include "core/messages/Protocol.h"
#include "core/modules/ListDescriptors.h"
#include "core/shell/ProgressWindow.h"
#include "core/state/Globals.h"
#include "core/tables/RecordLists.h"
#include "core/text/Format.h"
#include "core/units/Clock.h"
#include "core/units/DayNumbers.h"
#include "framework/store/CleanWhereNeeded.h"
#include "framework/store/Link.h"
#include "framework/store/WorkingKeys.h"

#include <QFileInfo>
#include <system_error>
#include <thread>

namespace {
std::vector<TableModule::Table> buchungenTables()
{
    std::vector<TableModule::Table> t;
    for (ListKind kind : tablesOf(DataFileId::Buchungen)) t.push_back({kind, listDescriptor(kind).counted});
    return t;
}

// What of the take touches only the read: the dictionaries checked against
// the records, their working keys gone with each record noted, and the
// booking numbers of the records that stay under the network role of the
// start of the read (network).
class BuchReadStep : public TableModule::ReadStep {
    // A helper thread that is waited for however its scope is left.
    struct Joined {
        std::thread thread;
        ~Joined()
        {
            // Destroying a thread that is still joinable ends the program, so it is joined here
            // even when the walk beside it throws.
            if (thread.joinable()) thread.join();
        }
    };

public:
    explicit BuchReadStep(bool network) : network(network) {}
    void run(TableModule::ReadData& read) override
    {
        // If a table is missing, both flags stay false and loaded() does the whole work itself.
        for (ListKind kind : tablesOf(DataFileId::Buchungen))
            if (!read.table(kind)) return;
        const BuchTableOf tableOf = [&read](ListKind kind) -> RecordListHeader& { return *read.table(kind); };
        checked = checkTableDictionaries(read.root, read.path, tableOf);
        // Set before the result is looked at, so that a failed check also reaches loaded() and is
        // not repeated there.
        checkedHere = true;
        if (!checked.ok()) return;
        // The numbers read only the records and the walk only the dictionaries, so both run at once;
        // the records the walk lets go are then taken out of the numbers.
        const RecordListHeader& bookings = *read.table(ListBuch);
        auto countAll = [this, &bookings] {
            for (int64_t i = 0; i < bookings.size; ++i) numbers.add(*bookings.record<BuchRecord>(i));
        };
        {
            // The end of this block waits for the counting; only then may numbers be taken out
            // again below, as both change the same object.
            Joined counter;
            try {
                counter.thread = std::thread(countAll);
            } catch (const std::system_error&) {
                // If no thread can be started, the counting simply runs here before the walk.
                countAll();
            }
            notes = tidyTableDictionaries(read.root, tableOf);
        }
        // Place 0 belongs to the bookings because buchTables() lists them first.
        const std::vector<uint8_t>& perBooking = notes.perRecord[0];
        for (int64_t i = 0; i < bookings.size; ++i)
            if (LoadedBuchNotes::goes(perBooking[size_t(i)], network)) numbers.remove(*bookings.record<BuchRecord>(i));
        tidiedHere = true;
    }
    // The role is fixed when the step is made; it may differ from the role loaded() finds later.
    const bool network;
    bool checkedHere = false, tidiedHere = false;
    IoResult checked;
    LoadedBuchNotes notes;
    BookingNumbers numbers;
};

Dict newRoot()
{
    Dict root = freshBuchRoot();
    setBuchConversionFlags(root);
    return root;
}
} // namespace

BuchModule::BuchModule()
    : TableModule(QStringLiteral("Buchung"), buchungenTables(), newRoot,
                  {.clearMarksOnLoad = true,
                   .oldest = {firstReadableVersion,
                              QStringLiteral("Buchungsdaten von Versionen vor %@ können nicht automatisch "
                                             "konvertiert werden.|Die Daten sind von Version %@|Bitte wenden Sie "
                                             "sich an Quenholt Software"),
                              /* betaInTexts: */ false}}),
      books_(std::make_unique<Books>())
{
}

BuchModule::~BuchModule() = default;

void BuchModule::setUp()
{
    TableModule::setUp();
    books_->attach(rootDictionary());
    // The old placeholders go first; a plain assignment would build the new ones while the old
    // still exist.
    placeholders_.reset();
    placeholders_ = std::make_unique<BookkeepingPlaceholders>(*books_);
}

IoResult BuchModule::load()
{
    // Whole millions of bytes, rounded down: 2,700,000 bytes show as 2, a file below one million
    // as 0.
    const int64_t mb = QFileInfo(filepath()).size() / 1000000;
    progressWindow().showTimebar(fmt(QStringLiteral("Buchungen laden (%ld MB)"), mb), 1);
    IoResult result = TableModule::load();
    progressWindow().hideTimebar(fmt(QStringLiteral("Buchungen Version %@ geladen"), versionText(loadedVersion(), false)));
    return result;
}

IoResult BuchModule::loaded(const DataFileInfo&)
{
    Dict root = rootDictionary();
    // The cast gives null when there is no step or one of another type, and the work is then done
    // here.
    auto* step = dynamic_cast<BuchReadStep*>(readStepDone());
    // This has to come first, since the steps below use the index of each record without testing
    // it again.
    IoResult checked = step && step->checkedHere ? step->checked : checkTableDictionaries(root, filepath());
    if (!checked.ok()) return checked;

    // The numbers counted on reading hold for the records that stay only under the same network role.
    const bool network = ownStation() != 0;
    BookingNumbers* counted = nullptr;
    if (step && step->tidiedHere) {
        // The notes do not depend on the network role, so they are valid under the present one
        // even if it has changed since the read.
        removeDeletedRecords(root, recordList, step->notes, network);
        // Example: read outside a network, a deleted booking with changes pending lost its number;
        // if the machine is now in a network the record stays, so those numbers no longer fit and
        // counted stays null.
        if (step->network == network) counted = &step->numbers;
    } else {
        cleanLoadedTables(root);
    }
    if (const Value* formats = root.find(KEY("FormateDic")); formats && formats->isDict())
        if (const Value* f = formats->toDict().find(KEY("Formate")); f && f->isArray()) {
            Array list = f->toArray();
            purgeOnLoad(list);
        }
    if (g.master) checkBuchConsistency(root);
    // Runs after the removal, so no work goes into records that leave, and before attach, so the
    // books start from converted data.
    runBuchConversions(root);
    for (Key k : {KEY("RegelBaseDic"), KEY("AfaBaseDic"), KEY("KontoBaseDic"), KEY("ProfitBaseDic")}) dicDict(root, k);

    books_->attach(root, counted);
    // The totals need the books attached to the new root first.
    books_->totals().calcKontoSummen(true);
    return IoResult();
}

void BuchModule::clean(bool final)
{
    const int64_t start = msClock();
    if (final) {
        // Bookings and rules are the lists treated here, and only on the final call; otherwise
        // just the time is logged.
        for (BookingStore* list : {&books_->bookings(), &books_->rules()})
            cleanWhereNeeded(list->dicts().items(), holdsQuitCleanedKey, cleanAllQuit);
    }
    if (g.debug) logMessage(fmt(QStringLiteral("Buchungen.clean: %lld ms"), msClock() - start));
}

void BuchModule::timer() { books_->bookings().buchResortTick(); }

std::unique_ptr<TableModule::ReadStep> BuchModule::makeReadStep() const
{
    // The role is read here and handed over, so run() needs no setting on the reading thread.
    return std::make_unique<BuchReadStep>(ownStation() != 0);
}

int64_t BuchModule::recordCount() const { return books_->bookings().count(); }
