/*
 * Gathers the paths of the data files and the settings, turns them into an attachment list and
 * fills one mail request for the handover. The save comes first because the files are then
 * attached or copied from disk. The Master switch picks between the originals and fresh copies in
 * the cache folder. A copy that fails is logged and left out, and the mail still goes.
 */
#include "core/app/SupportMail.h"

#include "core/access/PrefAccess.h"
#include "core/app/Saver.h"
#include "core/app/VersionText.h"
#include "core/mail/MailHandover.h"
#include "core/messages/Protocol.h"
#include "core/modules/ListDescriptors.h"
#include "core/settings/Installation.h"
#include "core/state/Globals.h"
#include "core/state/CompanyState.h"
#include "core/text/Format.h"
#include "core/text/Localizable.h"
#include "core/text/SystemInfo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

QString supportCopyFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/Support-Mail/");
}

QStringList sendEmailWithFiles(Saver& saver, bool darkMode)
{
    CompanyState& company = companyState();
    saver.saveAllFiles(false);  // a failure has been reported; the files go as they are

    QStringList files;
    for (const DataFileDescriptor& f : dataFiles()) files << company.dataPath + f.fileName;
    files << company.prefsPath;

    QStringList attachments;
    if (g.master) {
        attachments = files;
        if (prefLong(KEY("EmailClient"), 0) != 1) attachments << company.dataPath + QStringLiteral("Formate");
    } else {
        // Copies, not the ".old" files: saving twice to make those equal would lose the previous versions.
        QDir copies(supportCopyFolder());
        // QFile::copy does not overwrite, so a leftover of the same name would block the new copy;
        // the folder is emptied, then made again before the loop fills it.
        copies.removeRecursively();
        QDir().mkpath(copies.path());
        for (const QString& file : files) {
            QString copy = copies.filePath(QFileInfo(file).fileName());
            if (QFile::copy(file, copy)) attachments << copy;
            else logError(fmt(QStringLiteral("sendEmailWithFiles: %@ nicht kopiert"), file));
        }
    }
    const QString protocol = company.dataPath + QStringLiteral("Protokoll.txt");
    // Attached in place under either setting, never copied, and left out when it does not exist.
    if (QFileInfo::exists(protocol)) attachments << protocol;

    MailRequest mail;
    mail.recipientName = g.progName;
    mail.recipients = installation::supportEmail();
    mail.subject = fmt(QStringLiteral("%@ %@ Daten"), g.progName, versionText(g.progVersion, g.betaBuild));
    mail.body = systemInfoLine(darkMode) + QLatin1Char('\n');
    mail.attachments = attachments;
    mail.purpose = loc(QStringLiteral("möchte eine Mail an den Autor schicken"));
    mailHandover().sendMailWithAttachments(mail);
    return attachments;
}
