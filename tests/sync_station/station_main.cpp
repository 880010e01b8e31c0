// One machine of a network as the program runs it, for the test of two
// processes on two data folders: the program's own wiring and company start
// in the home it is given (HOME), the desktop's services faked, every box
// answered with Return. It takes commands on its input, one a line, and
// answers each on its output with one line:
//   network <station> <port>   this machine becomes the server (1) or a client
//                              (2 and up) of 127.0.0.1:<port>; "ok"
//   discover <station> <port>  the same, but a client finds the server through the
//                              discovery (no address set; the server announces
//                              127.0.0.1, its earlier choice); "ok"
//   found                      "<ms> <address>": the time from "discover" until a
//                              client took the server's address, or "-"
//   ready                      the number of connections whose status passed
//   add <name>                 a new person of that name; its Link
//   rename <link> <name>       "ok", or "-" without that person
//   name <link>                the person's name, or "-"
//   article <name>             a new article of that name; its Link
//   articleName <link>         the article's name, or "-"
//   document <name>            a new document for that name; its Link
//   documentName <link>        the document's name, or "-"
//   renameDocument <link> <name>  "ok", or "-" without that document
//   booking <number> <name>    a new booking of today with that number and name; its Link
//   konto <number> <name>      a new account; its Link
//   renameKonto <link> <name>  "ok", or "-" without that account
//   bookings                   "link=number/name;..." of every booking, sorted by Link
//   konten                     "link=number name;..." of every account, sorted by Link
//   offline / online           the connection stops as while the machine sleeps
//                              (no reconnect) / starts again; "ok"
//   pending                    the records still to send or to be acknowledged
//   list                       "link=name;..." of every person and article, sorted by Link
//   documents                  "link=name;..." of every document, sorted by Link
//   protocol <text>            the protocol's lines that hold the text, joined by " | "
//   messages <text>            how many lines of the message window hold the text
//   quit                       saves and ends; "bye"
#include "app/widgets/ProgramWiring.h"
#include "articles/store/ArticleNew.h"
#include "articles/store/Articles.h"
#include "bookkeeping/Books.h"
#include "bookkeeping/file/BuchModule.h"
#include "contacts/functions/PersonAddress.h"
#include "contacts/store/PersonNew.h"
#include "contacts/store/Persons.h"
#include "core/access/RecordAccess.h"
#include "core/app/ClTavo.h"
#include "core/app/InitGlobals.h"
#include "core/messages/MessageBoxes.h"
#include "core/neighbours/SyncServices.h"
#include "core/settings/SaveUserDefaults.h"
#include "core/shell/MessageWindow.h"
#include "core/state/Globals.h"
#include "core/state/SyncState.h"
#include "core/widgets/ClApp.h"
#include "documents/functions/FaktFunctions.h"
#include "documents/store/Documents.h"
#include "documents/store/FaktNew.h"
#include "platform/Prompter.h"
#include "support/Fakes.h"
#include "sync/discovery/ClBonjour.h"
#include "sync/services/RealSyncServices.h"
#include "core/units/Clock.h"

#include <QLocale>
#include <QSocketNotifier>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <unistd.h>

namespace {
// Return for every question, messages to the error output: nothing waits for a person.
class ReturnPrompter : public Prompter {
public:
    void beep() override {}
    void message(const QString& title, const QString& text, Style) override
    {
        fprintf(stderr, "box: %s %s\n", qPrintable(title), qPrintable(text));
    }
    int ask(const QString& title, const QString& text, const QStringList& buttons, int defaultIndex, int,
            Style) override
    {
        fprintf(stderr, "ask: %s %s [%s]\n", qPrintable(title), qPrintable(text), qPrintable(buttons.join('/')));
        return std::max(0, defaultIndex);
    }
    PanelAnswer panel(const PanelRequest&) override { return {}; }
    std::optional<QString> password(const QString&, const QString&) override { return std::nullopt; }
    void runModal(ModalRun& run) override
    {
        fprintf(stderr, "dialog: %s\n", qPrintable(run.modalName()));
        run.closeBox();
    }
};

// The message window's lines, kept for the command "messages" and passed on.
class KeptMessages : public MessageWindow {
public:
    void appendLine(const QString& text, const QColor& color) override
    {
        lines << text;
        if (inner) inner->appendLine(text, color);
    }
    void bringToFront() override
    {
        if (inner) inner->bringToFront();
    }
    MessageWindow* inner = nullptr;
    QStringList lines;
};
KeptMessages keptMessages;
int64_t discoverStart_ms = 0;
MemorySystemLog* protocolLog = nullptr;

void say(const QString& line)
{
    fprintf(stdout, "%s\n", line.toUtf8().constData());
    fflush(stdout);
}

int personIndex(const QString& linkText)
{
    bool ok = false;
    const Link link = linkText.toLongLong(&ok);
    return ok ? persons().store().indexOfLink(link) : -1;
}

QString personName(const Dict& p) { return persAdrName1Disp(p, 0); }

int documentIndex(const QString& linkText)
{
    bool ok = false;
    const Link link = linkText.toLongLong(&ok);
    return ok ? documents().store().indexOfLink(link) : -1;
}

Books& books()
{
    for (const auto& m : ClTavo::adr4c()->modules().all())
        if (auto* b = dynamic_cast<BuchModule*>(m.get())) return b->books();
    std::abort();  // the program always has its bookkeeping
}

int kontoIndex(const QString& linkText)
{
    bool ok = false;
    const Link link = linkText.toLongLong(&ok);
    return ok ? books().konten().indexOfLink(link) : -1;
}

// "link=text;..." of a list's records, sorted by Link.
QString listed(const RecordStore& list, const std::function<QString(int)>& text)
{
    QStringList out;
    for (int i = 0; i < list.count(); ++i)
        out << QStringLiteral("%1=%2").arg(int64_t(list.linkAt(i)), 8, 16, QLatin1Char('0')).arg(text(i));
    out.sort();
    return out.join(QLatin1Char(';'));
}

void command(ClApp& app, const QString& line)
{
    const QString verb = line.section(QLatin1Char(' '), 0, 0);
    const QString rest = line.section(QLatin1Char(' '), 1);
    Persons& pers = persons();
    if (verb == QLatin1String("network")) {
        const int64_t station = rest.section(QLatin1Char(' '), 0, 0).toLongLong();
        const int64_t port = rest.section(QLatin1Char(' '), 1, 1).toLongLong();
        prefs.set(KEY("ClientServer"), Value::int64(station));
        prefs.set(KEY("TcpPort"), Value::int64(port));
        prefs.set(KEY("ConnectionTyp"), Value::int64(1));
        prefs.set(KEY("ServerIP"), Value(QStringLiteral("127.0.0.1")));
        syncServices().updateActiveClients();
        if (syncServices().createSyncServer(port)) syncServices().startConnection();
        say(QStringLiteral("ok"));
    } else if (verb == QLatin1String("discover")) {
        const int64_t station = rest.section(QLatin1Char(' '), 0, 0).toLongLong();
        const int64_t port = rest.section(QLatin1Char(' '), 1, 1).toLongLong();
        auto* sync = dynamic_cast<RealSyncServices*>(&syncServices());
        if (!sync || !sync->bonjour()) return say(QStringLiteral("-"));
        prefs.set(KEY("ClientServer"), Value::int64(station));
        prefs.set(KEY("TcpPort"), Value::int64(port));
        prefs.set(KEY("ConnectionTyp"), Value::int64(0));
        prefs.remove(KEY("ServerIP"));
        prefs.remove(KEY("BonjourServerIP"));
        // The test's network is this machine's loopback: no address of another
        // network, so the server keeps announcing the one chosen before.
        prefs.set(KEY("AktServerIP"), Value(QStringLiteral("127.0.0.1")));
        sync->bonjour()->setHostAddresses([] { return QList<QHostAddress>{}; });
        syncServices().updateActiveClients();
        if (syncServices().createSyncServer(port)) syncServices().startConnection();
        g.protocol = 1;  // what the discovery did, for the test's message when it fails
        discoverStart_ms = msClock();
        syncServices().startBonjourServer();
        say(QStringLiteral("ok"));
    } else if (verb == QLatin1String("found")) {
        auto* sync = dynamic_cast<RealSyncServices*>(&syncServices());
        const int64_t at = sync && sync->bonjour() ? sync->bonjour()->serverTaken_ms() : -1;
        if (at < 0) return say(QStringLiteral("-"));
        say(QStringLiteral("%1 %2").arg(at - discoverStart_ms).arg(dicString(prefs, KEY("BonjourServerIP"))));
    } else if (verb == QLatin1String("ready")) {
        say(QString::number(syncServices().countReadyConnections()));
    } else if (verb == QLatin1String("add")) {
        std::optional<Dict> p = newPerson(pers, nullptr);
        if (!p) return say(QStringLiteral("-"));
        persAdrSetString(*p, 0, KEY("Name1"), rest);
        pers.store().setChanged(*p);
        say(QString::number(dicLong(*p, KEY("Link"))));
    } else if (verb == QLatin1String("rename")) {
        const int i = personIndex(rest.section(QLatin1Char(' '), 0, 0));
        if (i < 0) return say(QStringLiteral("-"));
        Dict p = pers.store().dict(i);
        persAdrSetString(p, 0, KEY("Name1"), rest.section(QLatin1Char(' '), 1));
        pers.store().setChanged(p);
        say(QStringLiteral("ok"));
    } else if (verb == QLatin1String("name")) {
        const int i = personIndex(rest);
        say(i < 0 ? QStringLiteral("-") : personName(pers.store().dict(i)));
    } else if (verb == QLatin1String("article")) {
        std::optional<Dict> a = newArtkl(articles(), nullptr, true, true);
        if (!a) return say(QStringLiteral("-"));
        dicSetString(*a, KEY("ArtklBezeich"), rest);
        articles().store().setChanged(*a);
        say(QString::number(dicLong(*a, KEY("Link"))));
    } else if (verb == QLatin1String("articleName")) {
        bool ok = false;
        const int i = articles().store().indexOfLink(rest.toLongLong(&ok));
        say(!ok || i < 0 ? QStringLiteral("-") : dicString(articles().store().dict(i), KEY("ArtklBezeich")));
    } else if (verb == QLatin1String("document")) {
        Documents& docs = documents();
        const int i = newFaktur(docs, nullptr, nullptr, true);
        if (i < 0) return say(QStringLiteral("-"));
        Dict d = docs.dict(i);
        dicSetString(d, KEY("Name"), rest);
        markFakturChanged(docs, d);
        say(QString::number(dicLong(d, KEY("Link"))));
    } else if (verb == QLatin1String("documentName")) {
        const int i = documentIndex(rest);
        say(i < 0 ? QStringLiteral("-") : dicString(documents().dict(i), KEY("Name")));
    } else if (verb == QLatin1String("renameDocument")) {
        const int i = documentIndex(rest.section(QLatin1Char(' '), 0, 0));
        if (i < 0) return say(QStringLiteral("-"));
        Dict d = documents().dict(i);
        dicSetString(d, KEY("Name"), rest.section(QLatin1Char(' '), 1));
        markFakturChanged(documents(), d);
        say(QStringLiteral("ok"));
    } else if (verb == QLatin1String("booking")) {
        BookingStore& journal = books().bookings();
        const int i = journal.newBuchRecord(nullptr, nullptr, true);
        if (i < 0) return say(QStringLiteral("-"));
        journal.setBuchNr(i, int32_t(rest.section(QLatin1Char(' '), 0, 0).toLong()));
        Dict d = journal.dict(i);
        dicSetString(d, KEY("Name"), rest.section(QLatin1Char(' '), 1));
        journal.markBuchChanged(i);
        say(QString::number(int64_t(journal.linkAt(i))));
    } else if (verb == QLatin1String("konto")) {
        AccountStore& konten = books().konten();
        const int i = konten.newKontoEntry(nullptr, nullptr, true);
        if (i < 0) return say(QStringLiteral("-"));
        konten.record(i)->datev_nr = int32_t(rest.section(QLatin1Char(' '), 0, 0).toLong());
        Dict d = konten.dict(i);
        dicSetString(d, KEY("Name"), rest.section(QLatin1Char(' '), 1));
        konten.markKontoChanged(i);
        say(QString::number(int64_t(konten.linkAt(i))));
    } else if (verb == QLatin1String("renameKonto")) {
        const int i = kontoIndex(rest.section(QLatin1Char(' '), 0, 0));
        if (i < 0) return say(QStringLiteral("-"));
        Dict d = books().konten().dict(i);
        dicSetString(d, KEY("Name"), rest.section(QLatin1Char(' '), 1));
        books().konten().markKontoChanged(i);
        say(QStringLiteral("ok"));
    } else if (verb == QLatin1String("bookings")) {
        const BookingStore& journal = books().bookings();
        say(listed(journal, [&](int i) {
            return QStringLiteral("%1/%2").arg(journal.record(i)->buch_nr).arg(dicString(journal.dict(i), KEY("Name")));
        }));
    } else if (verb == QLatin1String("konten")) {
        const AccountStore& konten = books().konten();
        say(listed(konten, [&](int i) {
            return QStringLiteral("%1 %2").arg(konten.record(i)->datev_nr).arg(dicString(konten.dict(i), KEY("Name")));
        }));
    } else if (verb == QLatin1String("offline")) {
        syncState().sleeping = 1;
        syncServices().stopConnection();
        say(QStringLiteral("ok"));
    } else if (verb == QLatin1String("online")) {
        syncState().sleeping = 0;
        syncServices().startConnection();
        say(QStringLiteral("ok"));
    } else if (verb == QLatin1String("pending")) {
        int n = 0;
        for (int i = 0; i < pers.store().count(); ++i) n += syncServices().hasSyncPending(pers.store().dict(i)) ? 1 : 0;
        for (int i = 0; i < articles().store().count(); ++i)
            n += syncServices().hasSyncPending(articles().store().dict(i)) ? 1 : 0;
        for (int i = 0; i < documents().count(); ++i)
            n += syncServices().hasSyncPending(documents().dict(i)) ? 1 : 0;
        Books& b = books();
        for (const RecordStore* l : std::initializer_list<const RecordStore*>{&b.bookings(), &b.rules(), &b.konten(),
                                                                                &b.gruppen()})
            for (int i = 0; i < l->count(); ++i) n += syncServices().hasSyncPending(l->dict(i)) ? 1 : 0;
        say(QString::number(n));
    } else if (verb == QLatin1String("documents")) {
        QStringList out;
        for (int i = 0; i < documents().count(); ++i) {
            const Dict d = documents().dict(i);
            out << QStringLiteral("%1=%2").arg(dicLong(d, KEY("Link")), 8, 16, QLatin1Char('0'))
                                          .arg(dicString(d, KEY("Name")));
        }
        out.sort();
        say(out.join(QLatin1Char(';')));
    } else if (verb == QLatin1String("list")) {
        QStringList out;
        for (int i = 0; i < pers.store().count(); ++i) {
            const Dict p = pers.store().dict(i);
            out << QStringLiteral("%1=%2%3")
                       .arg(dicLong(p, KEY("Link")), 8, 16, QLatin1Char('0'))
                       .arg(personName(p), dicBool(p, KEY("Deleted")) ? QStringLiteral("(gelöscht)") : QString());
        }
        for (int i = 0; i < articles().store().count(); ++i) {
            const Dict a = articles().store().dict(i);
            out << QStringLiteral("%1=Artikel %2").arg(dicLong(a, KEY("Link")), 8, 16, QLatin1Char('0'))
                                                   .arg(dicString(a, KEY("ArtklBezeich")));
        }
        out.sort();
        say(out.join(QLatin1Char(';')));
    } else if (verb == QLatin1String("protocol")) {
        say(protocolLog ? protocolLog->lines.filter(rest).join(QStringLiteral(" | ")).replace('\n', ' ') : QString());
    } else if (verb == QLatin1String("messages")) {
        say(QString::number(keptMessages.lines.filter(rest).size()));
    } else if (verb == QLatin1String("quit")) {
        const int ok = ClTavo::adr4c()->applicationShouldTerminate();
        say(ok == 1 ? QStringLiteral("bye") : QStringLiteral("not saved"));
        app.exit(ok == 1 ? 0 : 1);
    } else {
        say(QStringLiteral("?"));
    }
}
} // namespace

int main(int argc, char** argv)
{
    setenv("TZ", "Europe/Berlin", 1);
    tzset();
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ClApp app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QCoreApplication::setApplicationName(QStringLiteral("Tavolin2"));
    ReturnPrompter prompts;
    setPrompter(&prompts);
    MemorySystemLog log;
    protocolLog = &log;
    FakeSwitches switches;
    FakeWorkspace workspace;
    FakeKeychain keychain;
    setSystemLog(&log);
    setDiagnosticSwitches(&switches);
    setWorkspace(&workspace);
    setKeychain(&keychain);
    initGlobals();
    ClTavo::adr4c()->setSaveUserDefaults([] { return saveUserDefaults() == 0; });
    bool ended = false;
    setEndProgramWithoutSaving([&] {
        ended = true;
        app.exit(2);
    });
    installProgram(app);
    keptMessages.inner = &messageWindow();
    setMessageWindow(&keptMessages);
    ClTavo::adr4c()->iniTavoForMandant(-1);
    if (ended) return 2;

    QByteArray input;
    QSocketNotifier stdinReady(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&stdinReady, &QSocketNotifier::activated, &app, [&] {
        char buf[4096];
        const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
        if (n <= 0) {
            stdinReady.setEnabled(false);
            app.exit(3);  // the test went away
            return;
        }
        input.append(buf, qsizetype(n));
        for (qsizetype at; (at = input.indexOf('\n')) >= 0;) {
            const QString line = QString::fromUtf8(input.left(at)).trimmed();
            input.remove(0, at + 1);
            if (!line.isEmpty()) command(app, line);
        }
    });
    say(QStringLiteral("started"));
    const int code = app.exec();
    setMessageWindow(keptMessages.inner);
    uninstallProgram();
    setPrompter(nullptr);
    return code;
}
