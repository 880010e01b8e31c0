#include "contacts/module/PersonModule.h"

#include "contacts/store/PersonChanges.h"
#include "contacts/store/PersonLoad.h"
#include "core/access/PrefAccess.h"
#include "core/app/VersionText.h"
#include "core/messages/Protocol.h"
#include "core/shell/ProgressWindow.h"
#include "core/state/Globals.h"
#include "core/tables/RecordLists.h"
#include "core/text/Format.h"

#include <QFileInfo>
#include <utility>

namespace {
Dict freshRoot()
{
    return Dict{{KEY("PersonenArray"), Value(Array())},
                {KEY("AnredeArray"), Value(Array())},
                {KEY("GroupArray"), Value(Array())},
                {KEY("ZahlartArray"), Value(Array())}};
}

std::vector<TableModule::Table> personTables()
{
    return {{ListPersonLegacy, false}, {ListPersonSecondary, false}};
}

// The persons' pass over what was read, unless conversions are left to run
// (they come first) or pictures go to disk (that writes files).
class PersonReadStep : public TableModule::ReadStep {
public:
    explicit PersonReadStep(bool picsOnDisk) : picsOnDisk_(picsOnDisk) {}
    void run(TableModule::ReadData& read) override
    {
        const RecordListHeader* legacy = read.table(ListPersonLegacy);
        if (picsOnDisk_ || (legacy && legacy->size > 0) || !personConversionsDone(read.root)) return;
        const Value* persons = read.root.find(KEY("PersonenArray"));
        if (!persons || !persons->isArray()) return;
        notes = tidyPersonRecords(persons->toArray());
        done = true;
        // The tidied records as the store will know them, made here beside the digest.
        prepareDictSide(persons->toArray(), side);
    }
    bool done = false;
    LoadedPersonNotes notes;
    PreparedSide side;

private:
    const bool picsOnDisk_;
};

// The records of an old file's person table are read once for the conversions, then let go.
void dropLegacyRecords()
{
    RecordListHeader& t = recordList(ListPersonLegacy);
    t.size = 0;
    t.dispCount = 0;
}
} // namespace

PersonModule::PersonModule()
    : TableModule(QStringLiteral("Person"), personTables(), freshRoot,
                  {.readsLegacyRecords = true,
                   .oldest = {oldestPersonDataVersion,
                              QStringLiteral("Personendaten von Versionen vor %@ können nicht automatisch konvertiert "
                                             "werden.|Die Daten sind von Version %@|Bitte wenden Sie sich an "
                                             "Quenholt Software")}})
{
    persons_.store().setSyncHooks([this](Dict& p) { personPreTrans(persons_, p); },
                                  [this](Dict& p) { personPostTrans(persons_, p); });
    persons_.adopt(rootDictionary());
    setPersons(&persons_);
}

PersonModule::~PersonModule()
{
    if (&::persons() == &persons_) setPersons(nullptr);
}

void PersonModule::setUp()
{
    TableModule::setUp();
    persons_.adopt(rootDictionary());
    // The module set up last holds the company's persons.
    setPersons(&persons_);
}

void PersonModule::setUpDefaults()
{
    setUp();
    persons_.fillEmptyLists();
}

IoResult PersonModule::loaded(const DataFileInfo&)
{
    auto* step = dynamic_cast<PersonReadStep*>(readStepDone());
    const bool done = step && step->done;
    tidied_ = done ? std::optional(std::move(step->notes)) : std::nullopt;
    prepared_ = done ? std::move(step->side) : PreparedSide();
    return IoResult();
}

std::unique_ptr<TableModule::ReadStep> PersonModule::makeReadStep() const
{
    return std::make_unique<PersonReadStep>(prefBool(KEY("PicsOnDisk"), false));
}

IoResult PersonModule::load()
{
    tidied_.reset();
    const QString path = filepath();
    progressWindow().showTimebar(fmt(QStringLiteral("Personen laden (%ld MB)"), QFileInfo(path).size() / 1'000'000), 1);
    IoResult result = TableModule::load();
    PreparedSide prepared = std::exchange(prepared_, PreparedSide());
    const int64_t version = loadedVersion();
    const QString versionLoaded = fmt(QStringLiteral("Personen Version %@ geladen"), versionText(version, g.betaBuild));
    if (!result.ok()) {
        // A file refused for its version was read as far as that.
        progressWindow().hideTimebar(version != 0 ? versionLoaded : QString());
        persons_.adopt(rootDictionary());
        dropLegacyRecords();
        return result;
    }
    progressWindow().hideTimebar(versionLoaded);
    // The dictionary was unarchived beside the read; taking it is the unpacking the user is shown.
    const bool unpacked = version != 0;
    if (unpacked)
        progressWindow().showTimebar(fmt(QStringLiteral("Personen entpacken (%ld MB)"), QFileInfo(path).size() / 1'000'000), 1);
    persons_.adopt(rootDictionary(), &prepared);
    if (unpacked) progressWindow().hideTimebar(QStringLiteral("Personen sind entpackt"));
    result.add(convertLoadedPersons(persons_, &recordList(ListPersonLegacy), tidied_ ? &*tidied_ : nullptr));
    tidied_.reset();
    dropLegacyRecords();
    return result;
}

void PersonModule::clean(bool quit) { cleanPersons(persons_, quit); }

void PersonModule::timer() { personTimer(persons_); }
