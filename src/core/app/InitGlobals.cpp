/*
 * Puts the shared state objects back to their start values and derives the diagnostic flags.
 * initGlobals() first replaces the three states by fresh ones, then fills them and ends with
 * readDiagnosticSwitches(), so anything set earlier is lost.
 */
#include "core/app/InitGlobals.h"

#include "core/access/PrefAccess.h"
#include "core/state/Globals.h"
#include "core/state/CompanyState.h"
#include "core/state/SyncState.h"
#include "core/app/VersionText.h"
#include "core/text/Format.h"
#include "core/text/Localizable.h"
#include "core/text/SystemInfo.h"
#include "core/units/Clock.h"
#include "core/units/DayNumbers.h"
#include "platform/DiagnosticSwitches.h"

#include <QGuiApplication>
#include <QPalette>

bool paletteIsDark()
{
    // A plain QCoreApplication (a tool, a test) has no palette.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return false;
    // Lightness runs from 0 to 255, so the lower half counts as dark.
    return QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
}

void readDiagnosticSwitches(bool companyStarted)
{
    DiagnosticSwitches& s = diagnosticSwitches();
    // Must be set first, since the two flags below depend on it. Before a company has started, its
    // "Debug" preference is not read.
    g.master = s.value(QStringLiteral("Master"));
    bool companyDebug = companyStarted && prefBool(KEY("Debug"), false);
    g.debug = companyDebug || (g.master && s.value(QStringLiteral("Debug")));
    g.showDeleted = g.master && s.value(QStringLiteral("ShowDeleted"));
}

int initGlobals()
{
    g = Globals();
    companyState() = CompanyState();
    SyncState& sync = syncState();
    sync = SyncState();
    g.osVersion = packedOsVersion();
    g.progVersion = 0x1A050000;
    g.dataVersion = 0x1A000000;
    g.progName = QStringLiteral("Tavolin2");
    g.bonjourType = fmt(QStringLiteral("_%@._tcp."), QStringLiteral("tavolin2"));
    g.paperHeight = 842.0;
    g.paperWidth = 595.0;
    companyState().folderName = g.progName;
    g.versionLine = fmt(QStringLiteral("%@ %@   %@"), g.progName, versionText(g.progVersion, g.betaBuild),
                        loc(QStringLiteral("2026-05-08")));
    // The mask keeps the low 31 bits, so the id lies between 0 and 2147483647 and is never
    // negative.
    sync.syncId = usClock() & 0x7FFFFFFF;
    g.listSeparator = QStringLiteral(",");
    g.german = 1;
    sync.maxBlocks = 1000;
    g.numberFormatter = QLocale(QLocale::German, QLocale::Germany);
    // Taken from the formatter, which must therefore already be German; this gives a comma.
    g.decimalSeparator = g.numberFormatter.decimalPoint();
    sync.nextSync_ms = 2000;
    readDiagnosticSwitches(false);
    return 0;
}
