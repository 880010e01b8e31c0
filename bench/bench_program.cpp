// The program itself on the large company, as a user starts and quits it: its
// own start in a home folder whose default data folder holds the company, the
// time until every window it shows is painted, its processor time, page
// faults and peak memory; then a "Speichern" while a 1 ms timer probes the
// event loop, and the quit with every list changed. Beside them, in the same
// run and alone, the floors the work cannot go below: each file's parallel
// decryption, unarchiving and digest, and the single-thread encryption of
// the largest file.
//
// The start cannot be repeated in one process (one application object, one
// controller), so each run of the program and each measurement of the floors
// is a process of its own: this program started again with a mode argument,
// writing its figures into a file that is read back. The company is copied
// into the home folder once; a first run of the program, not measured, gives
// it the settings and the files the program itself saved, as a company in
// use has them.
//
// The folder is TAVOLIN_LARGE_COMPANY when set (tavolin2-large-company writes
// one), else the company is written first.
#include "LargeCompany.h"
#include "LoadedLargeCompany.h"

#include "app/widgets/ProgramWiring.h"
#include "core/app/AllocatorOptions.h"
#include "core/app/ClTavo.h"
#include "core/app/InitGlobals.h"
#include "core/archive/KeyedArchiveReader.h"
#include "core/container/DataFile.h"
#include "core/container/PackModuleData.h"
#include "core/container/ParallelDecrypt.h"
#include "core/crypto/Crypt.h"
#include "core/crypto/InstallationKeys.h"
#include "core/crypto/Md5.h"
#include "core/messages/MessageBoxes.h"
#include "core/messages/Protocol.h"
#include "core/modules/ChangeFlags.h"
#include "core/modules/DataFileModules.h"
#include "core/modules/ListDescriptors.h"
#include "core/modules/ModuleSet.h"
#include "core/settings/SaveUserDefaults.h"
#include "core/shell/AppCommands.h"
#include "core/tables/RecordListHeader.h"
#include "core/tables/RecordLists.h"
#include "core/widgets/ClApp.h"
#include "core/widgets/ClMainWindow.h"
#include "platform/LogindPowerMonitor.h"
#include "platform/Prompter.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <mimalloc.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using Figures = std::map<std::string, double>;

// Monotonic seconds, the same clock in every process of the machine.
double monotonicSeconds() { return std::chrono::duration<double>(Clock::now().time_since_epoch()).count(); }

double since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// A value of /proc/self/status in bytes ("VmHWM", "VmRSS").
double statusBytes(const char* name)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QByteArray wanted = QByteArray(name) + ':';
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(wanted)) return line.mid(wanted.size()).trimmed().split(' ').value(0).toDouble() * 1024;
    return 0;
}

void addProcessTimes(Figures& out, const std::string& prefix)
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    out[prefix + "user_s"] = seconds(u.ru_utime);
    out[prefix + "system_s"] = seconds(u.ru_stime);
    out[prefix + "minor_faults"] = double(u.ru_minflt);
    out[prefix + "major_faults"] = double(u.ru_majflt);
}

bool writeFigures(const QString& path, const Figures& figures)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    QTextStream out(&f);
    for (const auto& [name, value] : figures) out << QString::fromStdString(name) << ' ' << QString::number(value, 'g', 12) << '\n';
    return out.status() == QTextStream::Ok;
}

Figures readFigures(const QString& path)
{
    Figures figures;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return figures;
    for (const QByteArray& line : f.readAll().split('\n')) {
        const QList<QByteArray> parts = line.trimmed().split(' ');
        if (parts.size() == 2) figures[parts[0].toStdString()] = parts[1].toDouble();
    }
    return figures;
}

// ---------------------------------------------------------------------------
// The program's run (mode "program <home> <figures> <spawned at>").

// Nobody sits at the machine: every box goes to the error output and every
// question is left as Escape leaves it; they are counted.
class UnattendedPrompter : public Prompter {
public:
    void beep() override {}
    void message(const QString& title, const QString& text, Style) override
    {
        ++prompts;
        std::fprintf(stderr, "box: %s %s\n", qPrintable(title), qPrintable(text));
    }
    int ask(const QString& title, const QString& text, const QStringList& buttons, int defaultIndex, int escapeIndex,
            Style) override
    {
        ++prompts;
        std::fprintf(stderr, "ask: %s %s [%s]\n", qPrintable(title), qPrintable(text), qPrintable(buttons.join('/')));
        return escapeIndex >= 0 ? escapeIndex : std::max(0, defaultIndex);
    }
    PanelAnswer panel(const PanelRequest& request) override
    {
        ++prompts;
        std::fprintf(stderr, "panel: %s\n", qPrintable(request.title));
        return {};
    }
    std::optional<QString> password(const QString& title, const QString&) override
    {
        ++prompts;
        std::fprintf(stderr, "password: %s\n", qPrintable(title));
        return std::nullopt;
    }
    void runModal(ModalRun& run) override
    {
        ++prompts;
        std::fprintf(stderr, "dialog: %s\n", qPrintable(run.modalName()));
        run.closeBox();
    }
    int prompts = 0;
};

// Calls back once every window shown at the end of the start has been painted
// and the event loop has come back from painting it.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(std::function<void()> painted) : painted_(std::move(painted)) {}
    void arm()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible()) waiting_.insert(w);
        windows = int(waiting_.size());
        // A window painted during the start (the time bars pump the loop) is painted once more as it is now.
        for (QWidget* w : waiting_) w->update();
        qApp->installEventFilter(this);
        if (waiting_.isEmpty()) finish();
    }
    int windows = 0;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Paint && o->isWidgetType()) {
            waiting_.remove(static_cast<QWidget*>(o)->window());
            if (waiting_.isEmpty() && !done_) finish();
        }
        return false;
    }

private:
    void finish()
    {
        done_ = true;
        qApp->removeEventFilter(this);
        QTimer::singleShot(0, this, [this] { painted_(); });
    }
    std::function<void()> painted_;
    QSet<QWidget*> waiting_;
    bool done_ = false;
};

// The longest gap between two calls of a 1 ms timer on the event loop.
struct LoopProbe {
    void start()
    {
        clock.start();
        last = -1;
        longest = 0;
        timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            const qint64 now = clock.nsecsElapsed();
            if (last >= 0 && now - last > longest) {
                longest = now - last;
                longestEnd = now;
            }
            last = now;
            if (tick) tick();
        });
        timer.start(1);
    }
    QElapsedTimer clock;
    qint64 last = -1, longest = 0, longestEnd = 0;
    QTimer timer;
    std::function<void()> tick;
};

void markEveryListChanged()
{
    for (const QString& flag : allDataChangeFlags()) changeFlags().setListChanged(flag, true);
}

int runProgram(int argc, char** argv)
{
    if (argc < 5) return 2;
    const QString figuresPath = QString::fromLocal8Bit(argv[3]);
    const double spawnedAt = std::strtod(argv[4], nullptr);
    Figures out;
    out["main_s"] = monotonicSeconds() - spawnedAt;

    // As the program's main, without the arguments of this mode: they would
    // be taken for files to open.
    if (!qEnvironmentVariableIsSet("TZ")) qputenv("TZ", ":/etc/localtime");
    setAllocatorOptions();
    int appArgc = 1;
    char* appArgv[] = {argv[0], nullptr};
    ClApp app(appArgc, appArgv);
    QCoreApplication::setApplicationName(QStringLiteral("Tavolin2"));
    UnattendedPrompter prompts;
    setPrompter(&prompts);
    initGlobals();
    ClTavo* controller = ClTavo::adr4c();
    controller->setSaveUserDefaults([] { return saveUserDefaults() == 0; });
    bool ended = false;
    setEndProgramWithoutSaving([&] {
        ended = true;
        app.exit(0);
    });
    installProgram(app);
    // The update check's feed is not fetched: the benchmark asks no server.
    auto* power = new LogindPowerMonitor(&app);
    if (!app.registerPower(power)) logError(QStringLiteral("IORegisterForSystemPower failed"));

    controller->iniTavoForMandant(-1);
    out["company_started_s"] = monotonicSeconds() - spawnedAt;
    out["start_prompts"] = prompts.prompts;
    if (ended) {
        std::fprintf(stderr, "the company start ended the program\n");
        writeFigures(figuresPath, out);
        return 1;
    }
    controller->listenForTerminationSignals(&app);
    QObject::connect(&app, &QGuiApplication::commitDataRequest, controller, [controller] {
        controller->saver().waitForWrite();
        if (controller->anythingUnsaved()) controller->saveAllFiles(false);
    });
    bool failed = false;
    QTimer refused;
    refused.setSingleShot(true);
    QObject::connect(&refused, &QTimer::timeout, &app, [&] {
        std::fprintf(stderr, "the quit was refused\n");
        failed = true;
        app.exit(4);
    });
    LoopProbe probe;
    Clock::time_point saveStart, quitStart;
    qint64 saveStartNs = 0;
    bool saving = false, saved = false;

    auto quit = [&] {
        markEveryListChanged();
        out["quit_prompts_before"] = prompts.prompts;
        quitStart = Clock::now();
        // The menu's "Beenden": the controller saves and ends the event loop.
        if (!appCommands().run(QStringLiteral("quit"))) controller->quit();
        out["quit_call_s"] = since(quitStart);
        // An event loop still running a second later was not told to end: the quit was refused.
        refused.start(1000);
    };
    auto saveBeside = [&] {
        probe.tick = [&] {
            if (!saving) {
                // A few milliseconds of the idle loop first, then "Speichern".
                if (probe.clock.elapsed() < 20) return;
                saving = true;
                markEveryListChanged();
                probe.longest = 0;
                saveStart = Clock::now();
                saveStartNs = probe.clock.nsecsElapsed();
                if (!appCommands().run(QStringLiteral("saveAll"))) controller->saveAll();
                out["save_call_s"] = since(saveStart);
                return;
            }
            if (saved || controller->saver().writing()) return;
            saved = true;
            out["save_s"] = since(saveStart);
            out["save_stall_ms"] = double(probe.longest) / 1e6;
            out["save_fork_ms"] = controller->saver().lastFigures().forkSeconds * 1e3;
            // When the longest stall began, from the save's start.
            out["save_stall_from_s"] = double(probe.longestEnd - probe.longest - saveStartNs) / 1e9;
            out["save_left_unsaved"] = controller->anythingUnsaved() ? 1 : 0;
            probe.timer.stop();
            QTimer::singleShot(50, &app, quit);
        };
        probe.start();
    };
    PaintWatch watch([&] {
        out["open_s"] = monotonicSeconds() - spawnedAt;
        out["hwm_bytes"] = statusBytes("VmHWM");
        out["rss_bytes"] = statusBytes("VmRSS");
        addProcessTimes(out, "open_");
        saveBeside();
    });
    if (app.mainWindow) app.mainWindow->show();
    watch.arm();
    out["windows_shown"] = watch.windows;
    // Nothing the program does takes this long: a run that hangs ends so.
    QTimer::singleShot(20 * 60 * 1000, &app, [&] {
        std::fprintf(stderr, "the run did not end in time\n");
        failed = true;
        app.exit(3);
    });
    const int code = app.exec();
    refused.stop();
    controller->saver().waitForWrite();  // never end in the middle of a write
    out["quit_s"] = since(quitStart);
    out["prompts"] = prompts.prompts;
    out["exit_code"] = code;
    out["quit_at_s"] = monotonicSeconds() - spawnedAt;
    uninstallProgram();
    setPrompter(nullptr);
    if (!writeFigures(figuresPath, out)) return 1;
    return failed || code != 0 ? 1 : 0;
}

// ---------------------------------------------------------------------------
// The floors (mode "floors <data folder> <figures>"): per data file, its
// dictionary decrypted on all cores, unarchived and digested alone, and
// encrypted on one.

// What the step before left freed goes back to the system before the next one.
void returnFreedMemory() { mi_collect(true); }

int runFloors(int argc, char** argv)
{
    if (argc < 4) return 2;
    const QString folder = QDir(QString::fromLocal8Bit(argv[2])).absolutePath() + QLatin1Char('/');
    const QString figuresPath = QString::fromLocal8Bit(argv[3]);
    QCoreApplication app(argc, argv);
    setAllocatorOptions();
    initGlobals();
    const InstallationKeys keys = defaultInstallationKeys();
    setInstallationKeys(&keys);
    const QByteArray iv = QByteArray::fromHex("0102030405060708");
    Figures out;
    for (const DataFileDescriptor& file : dataFiles()) {
        const std::string name = file.fileName.toStdString();
        const QByteArray plain = bench::plainDictionaryOf(folder, file);
        if (plain.isEmpty()) {
            std::fprintf(stderr, "%s could not be read\n", name.c_str());
            return 1;
        }
        returnFreedMemory();
        out[name + ".stored_bytes"] = double(QFileInfo(folder + file.fileName).size());
        out[name + ".dictionary_bytes"] = double(plain.size());

        auto t = Clock::now();
        const QByteArray cipher = cryptData(plain, true, keys.dataKey, iv, CRYPT_DES).data;
        out[name + ".encrypt_s"] = since(t);
        t = Clock::now();
        CryptResult decrypted = decryptParallel(cipher, keys.dataKey, iv, CRYPT_DES);
        out[name + ".decrypt_s"] = since(t);
        if (decrypted.data != plain) {
            std::fprintf(stderr, "%s: the decryption differs\n", name.c_str());
            return 1;
        }
        decrypted = CryptResult();
        returnFreedMemory();
        t = Clock::now();
        Value root = readKeyedArchive(plain);
        out[name + ".unarchive_s"] = since(t);
        if (!root.isDict()) {
            std::fprintf(stderr, "%s: the dictionary could not be unarchived\n", name.c_str());
            return 1;
        }
        root = Value();
        returnFreedMemory();
        t = Clock::now();
        benchmark::DoNotOptimize(md5OfData(plain));
        out[name + ".md5_s"] = since(t);
    }
    return writeFigures(figuresPath, out) ? 0 : 1;
}

// The large company written into a data folder (mode "company <folder> <figures>").
int writeCompany(int argc, char** argv)
{
    if (argc < 4) return 2;
    QCoreApplication app(argc, argv);
    initGlobals();
    const QString failure = bench::writeLargeCompany(QString::fromLocal8Bit(argv[2]));
    if (!failure.isEmpty()) std::fprintf(stderr, "%s\n", qPrintable(failure));
    return failure.isEmpty() ? 0 : 1;
}

// ---------------------------------------------------------------------------
// The benchmark: the processes above, and the ratios.

struct Spawned {
    int status = -1;
    double seconds = 0;
    double maxResidentBytes = 0;
    Figures figures;
    bool ok() const { return WIFEXITED(status) && WEXITSTATUS(status) == 0; }
};

// Runs this program again with the arguments (after the mode's figures file,
// which it adds) and the environment changes; its output goes to log.
Spawned spawnSelf(QStringList args, const QHash<QByteArray, QByteArray>& environment, const QString& figuresPath,
                  const QString& log, bool passSpawnTime)
{
    Spawned result;
    QFile::remove(figuresPath);
    args << figuresPath;
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const QByteArray entry(*e);
        if (!environment.contains(entry.left(entry.indexOf('=')))) env.emplace_back(*e);
    }
    for (auto it = environment.begin(); it != environment.end(); ++it)
        if (!it.value().isNull()) env.push_back((it.key() + '=' + it.value()).toStdString());
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const QByteArray logPath = QFile::encodeName(log);
    posix_spawn_file_actions_addopen(&actions, 1, logPath.constData(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    const auto start = Clock::now();
    if (passSpawnTime) args << QString::number(monotonicSeconds(), 'f', 9);
    std::vector<std::string> argStrings{"/proc/self/exe"};
    for (const QString& a : args) argStrings.push_back(QFile::encodeName(a).toStdString());
    std::vector<char*> argvOut, envOut;
    for (std::string& s : argStrings) argvOut.push_back(s.data());
    argvOut.push_back(nullptr);
    for (std::string& s : env) envOut.push_back(s.data());
    envOut.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, "/proc/self/exe", &actions, nullptr, argvOut.data(), envOut.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return result;
    rusage usage{};
    if (wait4(pid, &result.status, 0, &usage) != pid) return result;
    result.seconds = since(start);
    result.maxResidentBytes = double(usage.ru_maxrss) * 1024;
    result.figures = readFigures(figuresPath);
    return result;
}

// The last lines of the runs' output, shown when a run failed: the home folder goes with the benchmark.
void showLogTail(const QString& log)
{
    QFile f(log);
    if (!f.open(QIODevice::ReadOnly)) return;
    QList<QByteArray> lines = f.readAll().split('\n');
    lines.removeIf([](const QByteArray& l) { return l.startsWith("This plugin does not support"); });
    std::fprintf(stderr, "--- the runs' output:\n");
    for (qsizetype i = std::max<qsizetype>(0, lines.size() - 40); i < lines.size(); ++i)
        std::fprintf(stderr, "%s\n", lines[i].constData());
}

double loadAverage()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    return f.open(QIODevice::ReadOnly) ? f.readAll().split(' ').value(0).toDouble() : -1;
}

// The home folder of the runs, its default data folder a copy of the company.
struct ProgramHome {
    ProgramHome()
    {
        dataFolder = home.path() + QStringLiteral("/Documents/Tavolin2/");
        QDir().mkpath(dataFolder);
        log = home.path() + QStringLiteral("/runs.log");
        QString source = qEnvironmentVariable("TAVOLIN_LARGE_COMPANY");
        if (source.isEmpty()) {
            if (!spawnSelf({QStringLiteral("company"), dataFolder}, {}, home.path() + QStringLiteral("/company.txt"), log,
                           false)
                     .ok())
                failure = QStringLiteral("the large company could not be written");
        } else {
            source = QDir(source).absolutePath() + QLatin1Char('/');
            for (const DataFileDescriptor& file : dataFiles())
                if (!QFile::copy(source + file.fileName, dataFolder + file.fileName))
                    failure = QStringLiteral("%1 could not be copied from %2").arg(file.fileName, source);
        }
        const QByteArray h = QFile::encodeName(home.path());
        environment = {{"HOME", h},
                       {"XDG_CONFIG_HOME", h + "/.config"},
                       {"XDG_DATA_HOME", h + "/.local/share"},
                       {"XDG_STATE_HOME", h + "/.local/state"},
                       {"XDG_CACHE_HOME", h + "/.cache"},
                       {"XDG_DOCUMENTS_DIR", QByteArray()},
                       {"QT_QPA_PLATFORM", "offscreen"}};
    }
    Spawned runProgram()
    {
        return spawnSelf({QStringLiteral("program"), home.path()}, environment,
                         home.path() + QStringLiteral("/program.txt"), log, true);
    }
    Spawned measureFloors()
    {
        return spawnSelf({QStringLiteral("floors"), dataFolder}, environment,
                         home.path() + QStringLiteral("/floors.txt"), log, false);
    }
    double storedBytes() const
    {
        double bytes = 0;
        for (const DataFileDescriptor& file : dataFiles()) bytes += double(QFileInfo(dataFolder + file.fileName).size());
        return bytes;
    }
    QTemporaryDir home;
    QString dataFolder, log, failure;
    QHash<QByteArray, QByteArray> environment;
};

// What a run of the program and the floors measured before it give.
struct Iteration {
    double load = 0;
    Figures program, floors;
    double stored = 0, openFloor = 0, encryptFloor = 0;
    std::string critical, largest;
    double open() const { return program.at("open_s"); }
    double openRatio() const { return open() / openFloor; }
    double memoryRatio() const { return program.at("hwm_bytes") / stored; }
    double quitRatio() const { return program.at("quit_s") / encryptFloor; }
    double stall() const { return program.at("save_stall_ms"); }
};

Iteration evaluate(const Figures& program, const Figures& floors, double stored)
{
    Iteration it;
    it.program = program;
    it.floors = floors;
    it.stored = stored;
    double largestBytes = -1;
    for (const DataFileDescriptor& file : dataFiles()) {
        const std::string name = file.fileName.toStdString();
        // The read that ends last: the file whose own work alone takes longest.
        const double alone = floors.at(name + ".decrypt_s") + floors.at(name + ".unarchive_s") + floors.at(name + ".md5_s");
        if (alone > it.openFloor) {
            it.openFloor = alone;
            it.critical = name;
        }
        // The largest encryption: what the quit writes beside it cannot end sooner.
        if (floors.at(name + ".dictionary_bytes") > largestBytes) {
            largestBytes = floors.at(name + ".dictionary_bytes");
            it.largest = name;
            it.encryptFloor = floors.at(name + ".encrypt_s");
        }
    }
    return it;
}

void printTable(const std::vector<Iteration>& runs)
{
    if (runs.empty()) return;
    std::fprintf(stderr, "\nThe program's start and quit (%.0f MB stored; largest encryption %s)\n",
                 runs[0].stored / 1e6, runs[0].largest.c_str());
    std::fprintf(stderr, "%-4s %-6s %8s %-13s %8s %7s %7s %7s %9s %8s %8s %7s %9s %8s %8s\n", "run", "load", "open_s",
                 "critical", "floor_s", "open_x", "cpu_s", "hwm_MB", "memory_x", "quit_s", "enc_s", "quit_x",
                 "stall_ms", "save_s", "prompts");
    for (size_t i = 0; i < runs.size(); ++i) {
        const Iteration& r = runs[i];
        std::fprintf(stderr, "%-4zu %-6.2f %8.3f %-13s %8.3f %7.2f %7.2f %7.0f %9.2f %8.3f %8.3f %7.2f %9.1f %8.3f %8.0f\n",
                     i + 1, r.load, r.open(), r.critical.c_str(), r.openFloor, r.openRatio(),
                     r.program.at("open_user_s") + r.program.at("open_system_s"), r.program.at("hwm_bytes") / 1e6,
                     r.memoryRatio(), r.program.at("quit_s"), r.encryptFloor, r.quitRatio(), r.stall(),
                     r.program.at("save_s"), r.program.at("prompts"));
    }
    auto range = [&](const char* what, auto value, const char* unit, const char* target) {
        double lo = value(runs[0]), hi = lo;
        for (const Iteration& r : runs) {
            lo = std::min(lo, value(r));
            hi = std::max(hi, value(r));
        }
        std::fprintf(stderr, "  %-36s %9.3f – %9.3f %-3s  target %s\n", what, lo, hi, unit, target);
    };
    std::fprintf(stderr, "min – max of %zu runs:\n", runs.size());
    range("open (start to painted windows)", [](const Iteration& r) { return r.open(); }, "s", "<= 2 s");
    range("open / critical file's floor", [](const Iteration& r) { return r.openRatio(); }, "x", "<= 1.3");
    range("peak memory / stored size", [](const Iteration& r) { return r.memoryRatio(); }, "x", "<= 2");
    range("quit / encryption of largest", [](const Iteration& r) { return r.quitRatio(); }, "x", "<= 1.15");
    range("longest stall during Speichern", [](const Iteration& r) { return r.stall(); }, "ms", "<= 100 ms");
    range("  of it: its fork", [](const Iteration& r) { return r.program.at("save_fork_ms"); }, "ms", "-");
    range("  began, from the Speichern", [](const Iteration& r) { return r.program.at("save_stall_from_s"); }, "s", "-");
    range("Speichern until written", [](const Iteration& r) { return r.program.at("save_s"); }, "s", "-");
    std::fprintf(stderr, "floors of the last run (s): ");
    for (const DataFileDescriptor& file : dataFiles()) {
        const std::string n = file.fileName.toStdString();
        const Figures& f = runs.back().floors;
        std::fprintf(stderr, "%s decrypt %.3f unarchive %.3f md5 %.3f encrypt %.3f; ", n.c_str(), f.at(n + ".decrypt_s"),
                     f.at(n + ".unarchive_s"), f.at(n + ".md5_s"), f.at(n + ".encrypt_s"));
    }
    std::fprintf(stderr, "\n\n");
}

bool hasProgramFigures(const Figures& f)
{
    for (const char* key : {"open_s", "hwm_bytes", "open_user_s", "open_system_s", "save_s", "save_stall_ms", "save_fork_ms",
                            "save_stall_from_s", "quit_s", "prompts"})
        if (!f.count(key)) return false;
    return true;
}

void BM_ProgramOpenAndQuit(benchmark::State& state)
{
    ProgramHome home;
    if (!home.failure.isEmpty()) {
        state.SkipWithError(qPrintable(home.failure));
        return;
    }
    // The first start makes the company's settings and saves its files as the program writes them.
    Spawned first = home.runProgram();
    if (!first.ok() || !hasProgramFigures(first.figures)) {
        showLogTail(home.log);
        state.SkipWithError("the first run of the program failed");
        return;
    }
    std::vector<Iteration> runs;
    for (auto _ : state) {
        const double load = loadAverage();
        Spawned floors = home.measureFloors();
        if (!floors.ok()) {
            showLogTail(home.log);
            state.SkipWithError("the floors could not be measured");
            break;
        }
        const double stored = home.storedBytes();
        Spawned program = home.runProgram();
        if (!program.ok() || !hasProgramFigures(program.figures)) {
            showLogTail(home.log);
            state.SkipWithError("the program's run failed");
            break;
        }
        if (program.figures["save_left_unsaved"] != 0 || program.figures["prompts"] != 0)
            std::fprintf(stderr, "note: %.0f boxes or questions, lists left unsaved by Speichern: %.0f\n",
                         program.figures["prompts"], program.figures["save_left_unsaved"]);
        Iteration it = evaluate(program.figures, floors.figures, stored);
        it.load = load;
        it.program["child_max_rss_bytes"] = program.maxResidentBytes;
        it.program["process_s"] = program.seconds;
        state.SetIterationTime(it.open());
        runs.push_back(std::move(it));
    }
    if (runs.empty()) return;
    printTable(runs);
    auto mean = [&](auto value) {
        double sum = 0;
        for (const Iteration& r : runs) sum += value(r);
        return sum / double(runs.size());
    };
    state.counters["open_s"] = mean([](const Iteration& r) { return r.open(); });
    state.counters["open_floor_s"] = mean([](const Iteration& r) { return r.openFloor; });
    state.counters["open_to_floor"] = mean([](const Iteration& r) { return r.openRatio(); });
    state.counters["open_cpu_s"] =
        mean([](const Iteration& r) { return r.program.at("open_user_s") + r.program.at("open_system_s"); });
    state.counters["open_page_faults"] = mean(
        [](const Iteration& r) { return r.program.at("open_minor_faults") + r.program.at("open_major_faults"); });
    state.counters["stored_MB"] = mean([](const Iteration& r) { return r.stored / 1e6; });
    state.counters["peak_MB"] = mean([](const Iteration& r) { return r.program.at("hwm_bytes") / 1e6; });
    state.counters["memory_to_stored"] = mean([](const Iteration& r) { return r.memoryRatio(); });
    state.counters["quit_s"] = mean([](const Iteration& r) { return r.program.at("quit_s"); });
    state.counters["encrypt_floor_s"] = mean([](const Iteration& r) { return r.encryptFloor; });
    state.counters["quit_to_encrypt"] = mean([](const Iteration& r) { return r.quitRatio(); });
    state.counters["save_s"] = mean([](const Iteration& r) { return r.program.at("save_s"); });
    state.counters["save_stall_ms"] = mean([](const Iteration& r) { return r.stall(); });
    state.counters["prompts"] = mean([](const Iteration& r) { return r.program.at("prompts"); });
}

} // namespace

BENCHMARK(BM_ProgramOpenAndQuit)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "program") == 0) return runProgram(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "floors") == 0) return runFloors(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "company") == 0) return writeCompany(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
