#include "core/modules/TableModule.h"

#include "core/container/DataFile.h"
#include "core/container/PackModuleData.h"
#include "core/messages/MessageBoxes.h"
#include "core/messages/Protocol.h"
#include "core/tables/RecordLists.h"
#include "core/text/DisplayPath.h"
#include "core/text/Format.h"

#include <QFile>
#include <QFileInfo>

TableModule::TableModule(QString moduleName, std::vector<Table> tables, std::function<Dict()> freshRoot)
    : name_(std::move(moduleName)), tables_(std::move(tables)), freshRoot_(std::move(freshRoot)),
      arrays_(tables_.size(), nullptr), root_(freshRoot_())
{
}

TableModule::~TableModule()
{
    for (size_t i = 0; i < tables_.size(); ++i) {
        RecordListHeader& t = recordList(tables_[i].kind);
        if (t.dataHolder == &arrays_[i]) {
            freeRecordArray(&t);
            t.dataHolder = nullptr;
        }
    }
}

void TableModule::setUp()
{
    for (size_t i = 0; i < tables_.size(); ++i) {
        RecordListHeader& t = recordList(tables_[i].kind);
        freeRecordArray(&t);
        applyListKindDefaults(tables_[i].kind);
        t.setHolder(&arrays_[i]);
        growRecordArray(&t, 0);
    }
    root_ = freshRoot_();
}

int TableModule::readFile(const QString& path)
{
    RecordListHeader* t[6] = {};
    size_t n = std::min<size_t>(tables_.size(), 5);
    for (size_t i = 0; i < n; ++i) t[i] = &recordList(tables_[i].kind);
    RecordListHeader* rootTable = packModuleData(nullptr);
    t[n] = rootTable;
    int64_t version = 0;
    uint8_t keyed = 0;
    if (readDataFile(path, t[0], t[1], t[2], t[3], t[4], t[5], &version, &keyed) != 0) return -1;
    QString error;
    Value root = unpackModuleData(rootTable, &error);
    if (!root.isDict()) {
        errBox(fmt(QStringLiteral("Die Datei „%@“ ist beschädigt: %@"), displayPath(path), error));
        return -1;
    }
    root_ = root.toDict();
    return 0;
}

int TableModule::load()
{
    const QString path = filepath();
    // A folder that lacks the file starts with empty tables; the next save writes it.
    if (!QFileInfo::exists(path)) return 0;
    if (readFile(path) == 0) return 0;

    setUp();  // never go on with half-read tables
    const QString old = path + QStringLiteral(".old");
    if (!QFileInfo::exists(old)) return -1;
    BoxAnswer answer = askBox(fmt(QStringLiteral("Die Datei „%@“ kann nicht gelesen werden.||Soll die Sicherungskopie „%@“ "
                                           "geladen werden?"),
                            displayPath(path), QFileInfo(old).fileName()),
                        QStringLiteral("Beenden"), QString(), QStringLiteral("Sicherung laden"));
    if (answer != BoxAnswer::Last) return -1;
    // The damaged file is kept aside, so that the next save cannot make it the ".old" copy.
    QString aside = path + QStringLiteral(".defekt");
    QFile::remove(aside);
    if (!QFile::rename(path, aside) || !QFile::copy(old, path)) return -1;
    logInfo(fmt(QStringLiteral("Sicherungskopie geladen: %@"), old));
    if (readFile(path) == 0) return 0;
    setUp();
    return -1;
}

bool TableModule::write(const QString& path, bool backup, bool giveFileId)
{
    RecordListHeader* t[6] = {};
    int64_t counts[2] = {0, 0};
    size_t n = std::min<size_t>(tables_.size(), 5);
    for (size_t i = 0; i < n; ++i) {
        t[i] = &recordList(tables_[i].kind);
        if (i < 2 && tables_[i].counted) counts[i] = t[i]->size;
    }
    RecordListHeader* rootTable = packModuleData(&root_, giveFileId);
    if (rootTable->size == 0) return false;  // the archive failure has been shown
    t[n] = rootTable;
    return writeDataFile(path, t[0], counts[0], t[1], counts[1], t[2], t[3], t[4], t[5], backup) == 0;
}

bool TableModule::writeFile(const QString& path, bool backup) { return write(path, backup, true); }

bool TableModule::writeDefaultFile(const QString& path) { return write(path, false, false); }
