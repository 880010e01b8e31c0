/*
 * Brings a company's data folder and settings into a usable state, and later reopens windows and
 * reports due recurring bookings. iniDataFolderDepend fills in missing settings, caches some in
 * the global tavo, makes folders, copies default files, then tests for writing and takes the lock.
 * The path in companyState().dataPath must be set before and end with a slash, as names are
 * appended to it directly. The lock's descriptor stays in tavo.lockFd from one company start to
 * the next.
 */
#include "core/company/FolderSetup.h"

#include "core/access/FolderBookmark.h"
#include "core/access/PrefAccess.h"
#include "core/access/RecordAccess.h"
#include "core/app/Resources.h"
#include "core/state/Globals.h"
#include "core/state/CompanyState.h"
#include "core/company/LockFile.h"
#include "core/company/WriteTest.h"
#include "core/files/TempFiles.h"
#include "core/messages/MessageBoxes.h"
#include "core/modules/ListDescriptors.h"
#include "core/neighbours/BookkeepingServices.h"
#include "core/shell/MessageWindow.h"
#include "core/shell/ModuleWindows.h"
#include "core/text/Format.h"
#include "core/units/DayNumbers.h"
#include "core/text/Localizable.h"
#include "core/units/Clock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace {
// The dictionary is empty, so this is the colour dicColor answers for a missing entry.
Color controlTextColor() { return dicColor(Dict(), KEY("none")); }

// Overwrites these settings without looking at their present values; the caller must make sure
// that the company is new.
void storeFirstTimeDefaults()
{
    int year = programClock().now().date().year();
    prefSetBool(KEY("ShowKontoBrutto"), true);
    prefSetBool(KEY("UseGrafik1"), true);
    prefSetLong(KEY("AktJahr"), year);
    prefSetLong(KEY("Zeitraum"), 17);
    prefSetLong(KEY("TimeStart"), 0);
    prefSetLong(KEY("TimeEnd"), 65535);
    prefSetLong(KEY("AutosaveMinuten"), 15);
    prefSetDouble(KEY("EuroFaktor"), 1.08);
    prefSetLong(KEY("VerzugsZins"), 750);
    prefSetLong(KEY("DefaultChilds"), 1);
    prefSetLong(KEY("BorderLeft"), 16);
    prefSetLong(KEY("BorderRight"), 16);
    prefSetLong(KEY("BorderTop"), 5);
    prefSetDouble(KEY("LinesZoll"), 6.0);
    prefSetDouble(KEY("SpaltenZoll"), 12.0);
    prefSetLong(KEY("SofortBuchen"), 1);
    prefSetLong(KEY("Rabatt1Proz"), 300);
    prefSetLong(KEY("Rabatt2Proz"), 500);
    prefSetLong(KEY("FristAngebot"), 14);
}

// A remembered folder that is gone to the trash stays empty: no folder, and never "/".
QString ensureFolder(const QString& path)
{
    if (path.isEmpty()) return path;
    QDir().mkpath(path);
    // Callers append file names directly, so "/a/PDFs" becomes "/a/PDFs/".
    return path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
}
} // namespace

// Each name serves twice: below the source folder and, unchanged, below the data folder.
const QStringList& defaultFileNames()
{
    static const QStringList names{
        QStringLiteral("Buchungen"),
        QStringLiteral("Personen"),
        QStringLiteral("Artikel"),
        QStringLiteral("Fakturierung"),
        QStringLiteral("Firmen_Logo.pdf"),
        QStringLiteral("Formate/Konten/Buchungen Gegenkonten.Form"),
        QStringLiteral("Formate/Konten/Buchungen Geldkonten.Form"),
        QStringLiteral("Formate/Konten/Gegenkonten Übersicht.Form"),
        QStringLiteral("Formate/Konten/Geldkonten Übersicht.Form"),
        QStringLiteral("Formate/Konten/Mehrwertsteuer Ausgaben.Form"),
        QStringLiteral("Formate/Konten/Mehrwertsteuer Einnahmen.Form"),
        QStringLiteral("Formate/Gewinn/AfA-Tabelle.Form"),
        QStringLiteral("Formate/Gewinn/Bilanz.Form"),
        QStringLiteral("Formate/Gewinn/Einnahme-Überschuß.Form"),
        QStringLiteral("Formate/Gewinn/Geldkonten.Form"),
        QStringLiteral("Formate/Gewinn/Geschäftsgegenkonten.Form"),
        QStringLiteral("Formate/Gewinn/Privatgegenkonten.Form"),
    };
    return names;
}

void copyDefaultFiles(const QString& sourceFolder)
{
    if (sourceFolder.isEmpty() || !QFileInfo(sourceFolder).isDir()) {
        errBox(loc(QStringLiteral("This program package does not contain demo files")));
        return;
    }
    QDir source(sourceFolder);
    for (const QString& name : defaultFileNames()) {
        QString target = companyState().dataPath + name;
        // An existing file is never replaced, so forms the user has changed survive every company
        // start. A name the source lacks is passed over.
        if (QFileInfo::exists(target) || !source.exists(name)) continue;
        // QFile::copy makes no folders, so a name like "Formate/Konten/..." needs its folder
        // first.
        QDir().mkpath(QFileInfo(target).absolutePath());
        QFile::copy(source.filePath(name), target);  // copy errors are ignored
    }
}

int startupChecks() { return 0; }

int64_t dueRecurringBookings(const QDate& today)
{
    // The day number is cut to 16 bits, so only days from 0 to 65535 arrive unchanged.
    return bookkeepingServices().waitingRegelCount(uint16_t(dayNumberOfQDate(today)));
}

void reportDueRecurringBookings()
{
    const int64_t due = dueRecurringBookings(qdateOfDayNumber(todayDayNumber()));
    if (due > 0) errList(fmt(QStringLiteral("%ld regelmäßige Buchungen sind fällig"), due));
}

void openWindows()
{
    // Lists with due reminders open showing them (the documents with those overdue).
    if (!prefBool(KEY("NoFristVorbeiFilter"), false))
        for (const char* name : {"Personen", "Artikel", "Fakturierung", "Buchungen"})
            moduleWindows().openDueReminders(QString::fromLatin1(name));
    for (const QString& name : rememberedWindows()) {
        if (!prefBool(Key(name + QStringLiteral("Open")), false)) continue;
        // A window that already shows, perhaps through its reminders above, is not opened a second
        // time.
        if (moduleWindows().exists(name) && !moduleWindows().isVisible(name)) moduleWindows().open(name);
    }
    reportDueRecurringBookings();
}

void iniDataFolderDepend()
{
    const QString& folder = companyState().dataPath;
    // Set only when the key is missing, so a logo chosen by the user stays.
    if (!prefHas(KEY("DefGrafik1Path"))) prefSetObject(KEY("DefGrafik1Path"), Value(folder + "Firmen_Logo.pdf"));

    // A new company gets the first-time defaults once; their own key marks
    // that, so that emptying the colour list later never resets settings.
    Array colors = prefArray(KEY("FaktColorArray"));
    if (!prefHas(KEY("FirstTimeDefaults"))) {
        // A company with colours but without the mark is not new: it keeps its settings and only
        // receives the mark.
        if (colors.isEmpty()) {
            for (int i = 0; i < 16; ++i) colors.append(Value(controlTextColor()));
            storeFirstTimeDefaults();
        }
        prefSetBool(KEY("FirstTimeDefaults"), true);
    }

    prefString(KEY("SymbolEuro"), QStringLiteral("€"));
    prefString(KEY("SymbolCHF"), QStringLiteral("CHF"));
    prefDouble(KEY("FormZoomFaktor"), 1.0);

    tavo.showGeldkonten = prefBool(KEY("ShowGeldkonten"), true);
    tavo.euro = prefBool(KEY("Euro"), true);

    static const int16_t defaultRates[7] = {0, 700, 1900, 240, 760, 1000, 2000};
    Value vat = prefs.value(KEY("UmstArray"));
    // With three stored entries, slots 0 to 2 come from the settings and slots 3 to 6 get 240,
    // 760, 1000 and 2000.
    for (int i = 0; i < 7; ++i) {
        // A shorter table keeps the default rates for the missing slots.
        tavo.mwst[i] = vat.isArray() && i < vat.toArray().size()
            ? int16_t(dicLong(vat.toArray().at(i).toDict(), KEY("UmstProz")))
            : defaultRates[i];
    }

    // Unlike the two folders below, this one has no default path and is not created here.
    tavo.jobsPath = folderFromBookmark(KEY("JobsPath"), QString(), QStringLiteral("Spezial"));
    tavo.pdfPath = ensureFolder(folderFromBookmark(KEY("PdfPath"), folder + "PDFs/", QStringLiteral("PDF")));
    tavo.anhangPath =
        ensureFolder(folderFromBookmark(KEY("AnhangPath"), folder + "Anhänge/", QStringLiteral("Anhänge")));
    // Made even when no default form gets copied into them.
    QDir().mkpath(folder + "Formate/Konten");
    QDir().mkpath(folder + "Formate/Gewinn");

    // One key stands for all three texts: when it is missing, all three are written.
    if (!prefHas(KEY("BankXZweckGut"))) {
        prefSetObject(KEY("BankXZweck"), Value("Rechnung Nr. <FRECHNR> vom <FRECHDATUM>"));
        prefSetObject(KEY("BankXZweckGut"), Value("Gutschrift Nr. <FNR> vom <FDATUM>"));
        prefSetObject(KEY("BankXZweckEinkauf"), Value("Bestellung Nr. <FNR> Kunden-Nr. <KEIGNR>"));
    }
    // A year of 0 counts as not set and brings the whole period back to its defaults.
    if (dicLong(prefs, KEY("FaktAktJahr")) == 0) {
        prefSetLong(KEY("FaktAktJahr"), programClock().now().date().year());
        prefSetLong(KEY("FaktZeitraum"), 17);
        prefSetLong(KEY("FaktTimeStart"), 0);
        prefSetLong(KEY("FaktTimeEnd"), 65535);
    }

    copyDefaultFiles(resourceFolder() + QStringLiteral("Data"));
    checkDataFolderWritable();
    // The old lock must go first. An flock belongs to the opened file, so starting the same
    // company again would otherwise be refused by our own lock. At the first start a negative
    // descriptor is simply ignored.
    releaseLockFile(tavo.lockFd);
    tavo.lockFd = takeLockFile(folder);
    // A write cut short by a kill leaves its temporary file; while we hold the lock no write of ours runs.
    if (tavo.lockFd >= 0) removeStaleTempFiles(folder);
    checkDataInUse();
}
