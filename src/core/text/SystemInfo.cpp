/*
 * Collects facts about the machine from /sys, /proc, sysconf, the environment and Qt, with
 * fallback values in place of errors. systemInfoLine joins them with values from g and prefs, so
 * both must be filled before it is called. It takes the system version from g.osVersion and
 * unpacks it in the byte layout that packedOsVersion produces.
 */
#include "core/text/SystemInfo.h"

#include "core/access/RecordAccess.h"
#include "core/state/Globals.h"
#include "core/text/Format.h"

#include <QFile>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>
#include <QSysInfo>
#include <unistd.h>

namespace {
QString readTrimmed(const QString& path)
{
    QFile f(path);
    // An unreadable file looks the same as an empty one, so the caller tests for empty text.
    if (!f.open(QIODevice::ReadOnly)) return QString();
    return QString::fromUtf8(f.readAll()).trimmed();
}
} // namespace

QString machineModel()
{
    // The system gives the model in at most 128 bytes.
    QByteArray model = readTrimmed(QStringLiteral("/sys/devices/virtual/dmi/id/product_name")).toUtf8().left(128);
    QString m = QString::fromUtf8(model).trimmed();
    return m.isEmpty() ? QStringLiteral("Unknown Model") : m;
}

QString cpuBrand()
{
    QString brand;
    QFile f(QStringLiteral("/proc/cpuinfo"));
    // /proc files report no size, so they are read whole rather than line by line.
    if (f.open(QIODevice::ReadOnly)) {
        const QList<QByteArray> lines = f.readAll().split('\n');
        for (const QByteArray& raw : lines) {
            QString line = QString::fromUtf8(raw);
            if (line.startsWith(QLatin1String("model name"))) {
                qsizetype colon = line.indexOf(QLatin1Char(':'));
                if (colon > 0) brand = line.mid(colon + 1).trimmed();
                // The line repeats for each processor; the first is enough.
                break;
            }
        }
    }
    if (brand.isEmpty()) brand = QStringLiteral("Unknown CPU");
    return brand;
}

int64_t physicalMemoryBytes()
{
    long pages = sysconf(_SC_PHYS_PAGES);
    long size = sysconf(_SC_PAGE_SIZE);
    // sysconf gives -1 when it has no answer; the cast makes the product 64 bits wide.
    return pages > 0 && size > 0 ? int64_t(pages) * size : 0;
}

QString userAtHost()
{
    QString user = qEnvironmentVariable("USER");
    if (user.isEmpty()) user = QString::number(getuid());
    return user + QLatin1Char('@') + QSysInfo::machineHostName();
}

int64_t packedOsVersion()
{
    static const QRegularExpression re(QStringLiteral("^(\\d+)\\.(\\d+)(?:\\.(\\d+))?"));
    QRegularExpressionMatch m = re.match(QSysInfo::kernelVersion());
    if (!m.hasMatch()) return 0;
    // Capped so that a large part cannot spill into the byte above: 5.10.300 packs as 5, 10, 255.
    // A missing third part reads as 0.
    auto part = [&](int i) { return std::min<int64_t>(m.captured(i).toLongLong(), 255); };
    return part(1) << 24 | part(2) << 16 | part(3) << 8;
}

QString systemInfoLine(bool darkMode)
{
    // Both stay 0 without a GUI application or a screen, and the line then shows 0*0.
    double w = 0, h = 0;
    if (qGuiApp && QGuiApplication::primaryScreen()) {
        QRect r = QGuiApplication::primaryScreen()->geometry();
        w = r.width();
        h = r.height();
    }
    // Arguments are matched by order, so pattern and list must change together. Shifting by 20
    // counts units of 1,048,576 bytes: 8589934592 bytes show as 8192 MB.
    QString line = fmt(QStringLiteral("%@ / %@ / %@ / OS %ld.%ld.%ld / %ld MB / %g*%g %ld/%ld%@"),
                       g.versionLine, machineModel(), cpuBrand(), (g.osVersion >> 24) & 0xFF,
                       (g.osVersion >> 16) & 0xFF, (g.osVersion >> 8) & 0xFF,
                       physicalMemoryBytes() >> 20, w, h, dicLong(prefs, KEY("CrashsAll")),
                       dicLong(prefs, KEY("CrashsLastMail")),
                       darkMode ? QStringLiteral(" / DM") : QString());
    int64_t role = dicLong(prefs, KEY("ClientServer"));
    // 1 is the server and anything higher a client; 0 and below count as a single machine.
    if (role >= 1)
        line += fmt(QStringLiteral(" / Network: %@ %ld / %@\n"),
                    role == 1 ? QStringLiteral("Server") : QStringLiteral("Client"), role, userAtHost());
    else
        line += QStringLiteral(" / Solo\n");
    return line;
}
