#include "core/app/Saver.h"

#include "core/access/PrefAccess.h"
#include "core/access/RecordAccess.h"
#include "core/state/Globals.h"
#include "core/state/CompanyState.h"
#include "core/state/SyncState.h"
#include "core/app/ChildSave.h"
#include "core/app/FileWriteJob.h"
#include "core/archive/KeyedArchiveWriter.h"
#include "core/crypto/InstallationKeys.h"
#include "core/text/Localizable.h"
#include "core/files/TempFiles.h"
#include "core/app/WindowFrame.h"
#include "core/company/LockFile.h"
#include "core/messages/MessageBoxes.h"
#include "core/messages/Protocol.h"
#include "core/messages/ShowResult.h"
#include "core/modules/ChangeFlags.h"
#include "core/modules/ListDescriptors.h"
#include "core/modules/ModuleSet.h"
#include "core/neighbours/BookkeepingServices.h"
#include "core/neighbours/SyncServices.h"
#include "core/shell/AppShell.h"
#include "core/shell/ModuleWindows.h"
#include "core/shell/ProgressWindow.h"
#include "core/text/Format.h"
#include "core/units/DayNumbers.h"

#include <QDir>
#include <QMetaObject>
#include <QObject>

bool Saver::mustWrite(const DataFileDescriptor& file) const
{
    if (changeFlags().anyChanged(changeFlagsOf(file.id)) || g.firstRunAfterUpdate) return true;
    RecordModule* m = modules_.module(file.moduleName);
    return m && !m->rootDictionary().contains(KEY("FileId"));
}

void Saver::putProgramSettings()
{
    prefSetLong(KEY("ShowGeldkonten"), tavo.showGeldkonten);
    prefSetBool(KEY("Euro"), tavo.euro != 0);
    Array vat;
    for (int16_t rate : tavo.mwst) vat.append(Value(Dict{{KEY("UmstProz"), Value::int64(rate)}}));
    prefSetObject(KEY("UmstArray"), Value(vat));
}

int Saver::saveTavoPreferences(const QString& path, bool backup)
{
    putProgramSettings();
    return hooks_.savePrefs ? showResult(hooks_.savePrefs(path, backup)) : 0;
}

void Saver::refreshInfolines()
{
    // The bookings, persons, articles, recurring bookings, documents, accounts,
    // account groups and depreciation windows, in their kinds' order; the
    // accounts window leaves the bookings window's line alone meanwhile.
    for (ListKind kind : {ListBuch, ListPersonLegacy, ListArtikel, ListRegel, ListFaktur, ListKonto, ListProfit, ListAfa}) {
        const bool accounts = kind == ListKonto;
        if (accounts) bookkeepingServices().setOwnInfolineOnly(true);
        moduleWindows().showInfoline(listDescriptor(kind).window);
        if (accounts) bookkeepingServices().setOwnInfolineOnly(false);
    }
}

Saver::Saver(ModuleSet& modules, Hooks hooks)
    : modules_(modules), hooks_(std::move(hooks)), events_(std::make_unique<QObject>())
{
}

Saver::~Saver() { waitForWrite(); }

bool Saver::saveAllFiles(bool final) { return save(final, false); }

bool Saver::startSaveAllFiles(bool final)
{
    // A save while one is written follows it, without holding up the event loop meanwhile.
    if (job_ && !companyState().readOnly) {
        queued_ = true;
        queuedFinal_ = queuedFinal_ || final;
        return false;
    }
    return save(final, true);
}

bool Saver::defersAll(const std::vector<const DataFileDescriptor*>& toWrite) const
{
    for (const DataFileDescriptor* file : toWrite) {
        RecordModule* m = modules_.module(file->moduleName);
        if (m && !m->defersWrites()) return false;
    }
    return true;
}

bool Saver::save(bool final, bool beside)
{
    if (companyState().readOnly) return true;
    // One save at a time: what changed since the running one took its files is taken now.
    waitForWrite();
    queued_ = false;  // this save takes what a queued one would have
    queuedFinal_ = false;
    std::vector<const DataFileDescriptor*> toWrite;
    for (const DataFileDescriptor& file : dataFiles())
        if (mustWrite(file)) toWrite.push_back(&file);
    bool needsWrite = !toWrite.empty();
    // Without the lock another program owns the folder: nothing is written, not even the settings.
    if (tavo.lockFd < 0) {
        if (needsWrite) checkDataInUse();
        return needsWrite;
    }

    // Beside the event loop the copy writes the settings, sealed here, before its files.
    const bool defers = needsWrite && defersAll(toWrite);
    const bool sealedHere = beside && defers && hooks_.sealPrefs && hooks_.writeSealedPrefs;
    if (sealedHere) {
        putProgramSettings();
        if (showResult(hooks_.sealPrefs()) != 0) return true;
        if (startChildSave(toWrite, final)) return false;
    }
    // No copy: the settings are written here, then the files.
    const QString& prefsPath = companyState().prefsPath;
    const int prefs = sealedHere ? showResult(hooks_.writeSealedPrefs(prefsPath, true))
                                 : saveTavoPreferences(prefsPath, true);
    if (prefs != 0) return true;
    logMessage(QStringLiteral("Preferences gesichert"));

    // The quit's save (and a switch's) side by side; a save here that is not the
    // last one writes the files in order and stops at the first failure.
    if (defers && !beside && final) return saveSideBySide(toWrite, final);
    return saveInOrder(toWrite, final, beside);
}

bool Saver::saveSideBySide(const std::vector<const DataFileDescriptor*>& toWrite, bool final)
{
    // Cleaned and given their identity here; from then on nothing on this
    // thread touches the records (no event is handled) until every file is written.
    std::vector<const DataFileDescriptor*> files;
    std::vector<std::unique_ptr<PreparedWrite>> writes;
    for (const DataFileDescriptor* file : toWrite) {
        RecordModule* m = modules_.module(file->moduleName);
        if (!m) continue;
        logMessage(file->packText);
        m->clean(final);
        m->rootDictionary().set(KEY("ProgVersion"), Value::int64(g.progVersion));
        files.push_back(file);
        writes.push_back(m->deferWrite(m->filepath(), true));
    }
    if (files.empty()) {
        syncState().syncedSinceSave = 0;
        savedAll();
        return false;
    }
    progressWindow().showTimebar(files[0]->packText, 1);
    std::vector<int64_t> packed(files.size(), -1);
    const std::vector<IoResult> results =
        runWritesSideBySide(writes, [&packed](size_t i, int64_t n) { packed[i] = n; });

    bool ok = true;
    for (size_t i = 0; i < files.size(); ++i) {
        const DataFileDescriptor* file = files[i];
        if (i > 0) progressWindow().showTimebar(file->packText, 1);
        progressWindow().hideTimebar(file->packedText);
        if (packed[i] >= 0) {
            const QString storing = fmt(file->storeText, packed[i] / 1'000'000);
            logMessage(storing);
            progressWindow().showTimebar(storing, 1);
            progressWindow().hideTimebar(file->storedText);
        }
        if (results[i].ok()) changeFlags().clear(changeFlagsOf(file->id));
        else ok = false;  // its flags stay for the next save
    }
    // Shown once every file is written, never in the middle of one.
    for (const IoResult& r : results) showResult(r);
    if (!ok) return true;
    syncState().syncedSinceSave = 0;
    savedAll();
    return false;
}

bool Saver::startChildSave(const std::vector<const DataFileDescriptor*>& toWrite, bool final)
{
    std::vector<Taken> taken;
    std::vector<std::unique_ptr<PreparedWrite>> writes;
    std::vector<RecordModule*> cleaned;
    QStringList names;
    for (const DataFileDescriptor* file : toWrite) {
        RecordModule* m = modules_.module(file->moduleName);
        if (!m) continue;
        // Cleaned by the copy (a walk over every record): here only what the program's own dictionary must keep.
        m->rootDictionary().set(KEY("ProgVersion"), Value::int64(g.progVersion));
        writes.push_back(m->deferWrite(m->filepath(), true));
        cleaned.push_back(m);
        Taken t{file, {}, -1};
        for (const QString& flag : changeFlagsOf(file->id))
            if (changeFlags().listChanged(flag)) t.flags << flag;
        taken.push_back(std::move(t));
        names << m->filepath();
    }
    if (writes.empty()) return false;
    // What the copy would otherwise make on first use, made here where it is shared.
    loc(QString());
    installationKeys();
    static const bool prepared = (prepareKeyedArchiveWriter(), true);
    (void)prepared;
    QObject* events = events_.get();
    QString why;
    const QString prefsPath = companyState().prefsPath;
    std::unique_ptr<ChildSave> job = ChildSave::start(
        writes, names,
        [this, events] { QMetaObject::invokeMethod(events, [this] { deliverWrite(); }, Qt::QueuedConnection); },
        [this, &cleaned, &prefsPath, final] {
            // As on the event loop: without the settings no data file is written.
            IoResult r = hooks_.writeSealedPrefs(prefsPath, true);
            if (!r.ok()) return r;
            r.log(QStringLiteral("Preferences gesichert"));
            for (RecordModule* m : cleaned) m->clean(final);
            return r;
        },
        &why);
    if (!job) {
        logError(fmt(QStringLiteral("Speichern: kein Schreibprozess (%@), es wird im Programm gespeichert"), why));
        return false;
    }
    // Taken now: a change from here on marks its list again.
    for (const Taken& t : taken) changeFlags().clear(changeFlagsOf(t.file->id));
    SyncState& sync = syncState();
    taken_ = std::move(taken);
    packFailed_ = false;
    syncedBefore_ = sync.syncedSinceSave != 0;
    sync.syncedSinceSave = 0;  // a record synced during the write sets it again
    figures_ = Figures{true, job->figures().forkSeconds, 0, 0};
    barAt_ = 0;
    barStage_ = BarStage::None;
    childJob_ = true;
    job_ = std::move(job);
    deliverWrite();
    return true;
}

bool Saver::saveInOrder(const std::vector<const DataFileDescriptor*>& toWrite, bool final, bool beside)
{
    SyncState& sync = syncState();
    std::vector<std::unique_ptr<PreparedWrite>> writes;
    bool packFailed = false;
    for (const DataFileDescriptor* file : toWrite) {
        RecordModule* m = modules_.module(file->moduleName);
        if (!m) continue;
        progressWindow().showTimebar(file->packText, 1);
        logMessage(file->packText);
        if (file->id == DataFileId::Fakturierung) progressWindow().setUndetermined();
        m->clean(final);
        m->rootDictionary().set(KEY("ProgVersion"), Value::int64(g.progVersion));
        IoValue<int64_t> packed = m->pack();
        if (!packed.result.ok()) {
            progressWindow().hideTimebar(file->packedText);
            showResult(packed.result);
            packFailed = true;  // this file and the later ones keep their flags
            break;
        }
        if (!beside) {
            // Written here while its dictionary is packed.
            progressWindow().hideTimebar(file->packedText);
            showResult(packed.result);  // its notes
            QString storing = fmt(file->storeText, packed.value / 1'000'000);
            logMessage(storing);
            progressWindow().showTimebar(storing, 1);
            IoResult written = m->writeFile(m->filepath(), true);
            progressWindow().hideTimebar(file->storedText);
            // Shown once the file is written, never in the middle of it.
            if (showResult(written) != 0) return true;  // the later files keep their flags
            changeFlags().clear(changeFlagsOf(file->id));
            continue;
        }
        // Packed and copied here, as the records are now, and written beside the
        // event loop. Its flags are cleared at the same moment: a change from
        // now on marks the list again.
        std::unique_ptr<PreparedWrite> write = m->prepareWrite(m->filepath(), true);
        Taken taken{file, {}, packed.value};
        for (const QString& flag : changeFlagsOf(file->id))
            if (changeFlags().listChanged(flag)) taken.flags << flag;
        changeFlags().clear(changeFlagsOf(file->id));
        taken_.push_back(std::move(taken));
        const bool stop = write->failed();  // the later files keep their flags
        writes.push_back(std::move(write));
        progressWindow().hideTimebar(file->packedText);
        showResult(packed.result);  // its notes
        if (stop) break;
    }
    if (writes.empty()) {
        if (packFailed) return true;
        sync.syncedSinceSave = 0;
        savedAll();
        return false;
    }

    packFailed_ = packFailed;
    syncedBefore_ = sync.syncedSinceSave != 0;
    sync.syncedSinceSave = 0;  // a record synced during the write sets it again
    figures_ = Figures{};
    barAt_ = 0;
    barStage_ = BarStage::Storing;
    childJob_ = false;
    logMessage(storingText(taken_[0]));
    progressWindow().showTimebar(storingText(taken_[0]), 1);
    auto job = std::make_unique<FileWriteJob>(std::move(writes));
    FileWriteJob* started = job.get();
    job_ = std::move(job);
    QObject* events = events_.get();
    started->start([this, events] {
        QMetaObject::invokeMethod(events, [this] { deliverWrite(); }, Qt::QueuedConnection);
    });
    return packFailed;
}

bool Saver::waitForWrite()
{
    if (!job_) return false;
    job_->join();
    return completeWrite();
}

void Saver::deliverWrite()
{
    if (!job_) return;  // a wait has reported it
    if (!advancing_) {
        advancing_ = true;
        advanceBars();
        advancing_ = false;
        if (job_ && job_->finished()) completeWrite();
    }
}

void Saver::advanceBars()
{
    // The bars pump the event loop: each step is recorded before it is shown,
    // and a wait meanwhile may have completed the write.
    while (job_ && barAt_ < job_->count()) {
        const size_t k = barAt_;
        // The writer in this process stops at its first failure: the later files are not written.
        if (!childJob_ && k > 0 && !job_->result(k - 1).ok()) return;
        Taken& t = taken_[k];
        if (t.packedBytes < 0) t.packedBytes = job_->packedBytes(k);
        const bool ended = k < job_->ended();
        const BarStage stage = barStage_;
        switch (stage) {
        case BarStage::None:
            barStage_ = BarStage::Packing;
            logMessage(t.file->packText);
            progressWindow().showTimebar(t.file->packText, 1);
            break;
        case BarStage::Packing:
            if (t.packedBytes < 0 && !ended) return;  // still being packed
            barStage_ = BarStage::Packed;
            progressWindow().hideTimebar(t.file->packedText);
            break;
        case BarStage::Packed:
            if (t.packedBytes < 0) {
                // It could not be packed: its message follows at the end.
                barAt_ = k + 1;
                barStage_ = BarStage::None;
                break;
            }
            barStage_ = BarStage::Storing;
            logMessage(storingText(t));
            progressWindow().showTimebar(storingText(t), 1);
            break;
        case BarStage::Storing:
            if (!ended) return;
            barAt_ = k + 1;
            // The files taken here were packed before the write started.
            barStage_ = childJob_ ? BarStage::None : BarStage::Packed;
            progressWindow().hideTimebar(t.file->storedText);
            break;
        }
    }
}

bool Saver::completeWrite()
{
    // From here on nothing runs: whatever the reports below let happen may save anew.
    std::unique_ptr<SaveJob> job = std::move(job_);
    job->join();
    std::vector<Taken> taken = std::move(taken_);
    taken_.clear();
    const size_t ended = job->ended();
    std::vector<IoResult> results;
    for (size_t i = 0; i < ended; ++i) {
        results.push_back(job->result(i));
        if (taken[i].packedBytes < 0) taken[i].packedBytes = job->packedBytes(i);
    }
    const bool child = childJob_;
    bool interrupted = false;
    if (auto* copy = dynamic_cast<ChildSave*>(job.get())) {
        figures_.childSeconds = copy->figures().childSeconds;
        figures_.childGrowth = copy->figures().childGrowth;
        interrupted = copy->interrupted();
    }
    job.reset();
    size_t barAt = barAt_;
    BarStage stage = barStage_;
    barStage_ = BarStage::None;
    childJob_ = false;

    bool ok = !packFailed_;
    for (size_t i = 0; i < taken.size(); ++i) {
        if (i < ended && results[i].ok()) continue;
        ok = false;
        for (const QString& flag : taken[i].flags) changeFlags().setListChanged(flag, true);
    }
    if (!ok && syncedBefore_) syncState().syncedSinceSave = 1;
    // A copy that ended in the middle of a file may leave its temporary file behind; no other write runs now.
    if (interrupted) removeStaleTempFiles(companyState().dataPath);

    // The bars of the files written since the event loop last heard, then the messages, in order.
    for (; barAt < ended; ++barAt, stage = child ? BarStage::None : BarStage::Packed) {
        if (!child && barAt > 0 && !results[barAt - 1].ok()) break;
        const Taken& t = taken[barAt];
        if (stage == BarStage::None) progressWindow().showTimebar(t.file->packText, 1);
        if (stage <= BarStage::Packing) progressWindow().hideTimebar(t.file->packedText);
        if (t.packedBytes < 0) continue;
        if (stage <= BarStage::Packed) progressWindow().showTimebar(storingText(t), 1);
        progressWindow().hideTimebar(t.file->storedText);
    }
    // Shown once the file is written, never in the middle of it.
    for (const IoResult& r : results) showResult(r);
    if (ok) savedAll();
    if (queued_ && !job_) {
        // Started from the event loop, not from within whatever waited for this write.
        QMetaObject::invokeMethod(
            events_.get(),
            [this] {
                if (!queued_ || job_) return;
                const bool final = queuedFinal_;
                queued_ = false;
                queuedFinal_ = false;
                save(final, true);
            },
            Qt::QueuedConnection);
    }
    return !ok;
}

void Saver::savedAll()
{
    if (hooks_.saveUserDefaults && !hooks_.saveUserDefaults()) errBox(QStringLiteral("savePlist Error"));
    refreshInfolines();
    closeProtocol();
    companyState().lastSave = nowLocalSeconds();
}

QString Saver::storingText(const Taken& taken) { return fmt(taken.file->storeText, taken.packedBytes / 1'000'000); }

int Saver::saveAllFilesDest()
{
    waitForWrite();
    QString folder = hooks_.chooseBackupFolder ? hooks_.chooseBackupFolder() : QString();
    if (folder.isEmpty()) return -1;
    if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    if (saveTavoPreferences(folder + QStringLiteral("Preferences"), false) != 0) return -1;
    for (const DataFileDescriptor& file : dataFiles()) {
        RecordModule* m = modules_.module(file.moduleName);
        if (!m) continue;
        m->rootDictionary().set(KEY("ProgVersion"), Value::int64(g.progVersion));
        if (showResult(m->writeCopy(folder + file.fileName)) != 0) return -1;
    }
    companyState().lastSave = nowLocalSeconds();
    return 0;
}

int Saver::applicationShouldTerminate(bool unattended)
{
    // The program never ends, nor gives the company up, while a file is being written.
    waitForWrite();
    if (!companyState().readOnly) {
        if (!prefBool(KEY("OpenDefaultPos"), false)) {
            for (const QString& name : rememberedWindows())
                prefSetBool(Key(name + QStringLiteral("Open")), moduleWindows().isVisible(name));
        }
        if (closeWindowsForQuit(unattended) == 0) {
            if (!unattended) return 0;
            logError(QStringLiteral("Beenden: ein Fenster ließ sich nicht schließen"));
        }
        syncServices().sendSyncAll();
        // The state is a number (0 offline), as the network's status reports set it.
        for (const Value& v : prefArray(KEY("ClientsArray"))) {
            Dict c = v.toDict();
            const Value* online = c.find(KEY("Online"));
            c.set(KEY("Online"), online && online->type() == ValueType::Int32 ? Value::int32(0) : Value::int64(0));
        }
        if (saveAllFiles(true)) {
            if (!unattended) return 0;
            logError(QStringLiteral("Beenden: die Daten konnten nicht gespeichert werden"));
        }
    }
    // The lock file stays in the folder; only the lock is given back.
    releaseLockFile(tavo.lockFd);
    tavo.lockFd = -1;
    syncServices().stopConnection();
    syncServices().stopBonjourServer();
    logInfo(QStringLiteral("Programm Quit"));
    closeProtocol();
    return 1;
}

int Saver::closeWindowsForQuit(bool unattended)
{
    const bool refused = appShell().closeAllOwnWindows();
    if (refused && !unattended) return 0;
    if (hooks_.saveUserDefaults && !hooks_.saveUserDefaults()) errBox(QStringLiteral("savePlist Error"));
    return refused ? 0 : 1;
}

bool Saver::quitNoSave()
{
    waitForWrite();
    if (syncState().syncedSinceSave) {
        errBox(QStringLiteral("Beenden ohne Speichern ist nicht möglich, weil nach dem letzten Speichern Datensätze "
                              "mit anderen Rechnern synchronisiert wurden"));
        return false;
    }
    if (!changeFlags().anyChanged(allDataChangeFlags())) {
        companyState().readOnly = 1;
        return true;
    }
    if (askBox(QStringLiteral("|Wirklich ohne Speichern beenden?"), QStringLiteral("Nein"), QString(),
               QStringLiteral("Ja"), BoxAnswer::First)
        != BoxAnswer::Last)
        return false;
    changeFlags().clear(allDataChangeFlags());
    companyState().readOnly = 1;
    return true;
}

void Saver::saveWindowPositions(int tag)
{
    if (tag == 1) {
        prefSetBool(KEY("OpenDefaultPos"), false);
        return;
    }
    prefSetBool(KEY("OpenDefaultPos"), true);
    for (const QString& name : rememberedWindows()) {
        bool open = moduleWindows().isVisible(name);
        prefSetBool(Key(name + QStringLiteral("Open")), open);
        if (open) prefSetObject(Key(name + QStringLiteral("Frame")), Value(frameText(moduleWindows().frame(name))));
        if (name == QLatin1String("Fakturierung") && moduleWindows().isVisible(QStringLiteral("Formular")))
            prefSetObject(KEY("FormularFrame"), Value(frameText(moduleWindows().frame(QStringLiteral("Formular")))));
    }
}
