/*
 * Names the temporary files and clears away those left behind. The names made by tempFileSuffix
 * and tempFileName must match ownPattern, or removeStaleTempFiles will not find them: marker,
 * length and alphabet have to change together.
 */
#include "core/files/TempFiles.h"

#include "core/messages/Protocol.h"
#include "core/text/Format.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr char marker[] = ".tmp-";

const QRegularExpression& ownPattern()
{
    static const QRegularExpression re(QStringLiteral("^\\..+\\.tmp-[A-Za-z0-9]{6}$"));
    return re;
}

// What earlier versions left: mkstemp's ".<name>.XXXXXX" beside the files of the data folder.
const QRegularExpression& earlierPattern()
{
    // Only these fixed names are accepted, because this form has no marker: with a free name,
    // ".notes.backup" would match too.
    static const QRegularExpression re(
        QStringLiteral("^\\.(Buchungen|Personen|Artikel|Fakturierung|Preferences|Protokoll\\.txt)(\\.old)?\\.[A-Za-z0-9]{6}$"));
    return re;
}
} // namespace

QByteArray tempFileSuffix()
{
    static constexpr char chars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray s(6, 'x');
    // sizeof counts the closing zero byte, so 1 is taken off: 62 characters, and bounded(62) gives
    // an index from 0 to 61.
    for (char& c : s) c = chars[QRandomGenerator::global()->bounded(int(sizeof(chars) - 1))];
    return s;
}

QByteArray tempFileName(const QByteArray& fileName, const QByteArray& suffix)
{
    // "Artikel" with the suffix "a1B2c3" gives ".Artikel.tmp-a1B2c3".
    return "." + fileName + marker + suffix;
}

bool isOwnTempFileName(const QString& fileName)
{
    return ownPattern().match(fileName).hasMatch() || earlierPattern().match(fileName).hasMatch();
}

int removeStaleTempFiles(const QString& folder)
{
    const QDir dir(folder);
    int removed = 0;
    // The names begin with a dot, so without the Hidden flag none of them would be listed.
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        if (!isOwnTempFileName(name)) continue;
        const QByteArray native = QFile::encodeName(dir.filePath(name));
        struct stat st;
        // lstat looks at the entry itself, where stat would follow a link and report its target.
        // It also supplies the size for the protocol line.
        if (::lstat(native.constData(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        if (::unlink(native.constData()) == 0) {
            ++removed;
            logInfo(fmt(QStringLiteral("Übrig gebliebene temporäre Datei gelöscht: %@ (%ld Byte)"), name,
                        int64_t(st.st_size)));
        }
    }
    return removed;
}
