/*
 * Completes a typed web address and passes it to the workspace. An empty address brings up a
 * message for the user, while a failed opening is only logged.
 */
#include "core/ui/OpenWebsite.h"

#include "core/messages/MessageBoxes.h"
#include "core/messages/Protocol.h"
#include "core/text/Format.h"
#include "platform/Workspace.h"

#include <QUrl>

bool openWebsite(const QString& address)
{
    // Besides letters, digits and "-._~", the characters allowed in a query stay as they are.
    QString text = QString::fromLatin1(QUrl::toPercentEncoding(address.trimmed(), "!$&'()*+,/:;=?@"));
    if (text.isEmpty()) {
        errBox(QStringLiteral("||Website ist nicht eingetragen"));
        return false;
    }
    // A leading slash in the text serves as the second one after the scheme, so only one is added.
    if (!text.startsWith(QLatin1String("http://"), Qt::CaseInsensitive)
        && !text.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
        text = fmt(text.startsWith(QLatin1Char('/')) ? QStringLiteral("http:/%@") : QStringLiteral("http://%@"), text);
    // After the percent-encoding the text is plain ASCII, so toLatin1 loses nothing.
    const QUrl url = QUrl::fromEncoded(text.toLatin1());
    if (workspace().open(url)) return true;
    logError(fmt(QStringLiteral("openWebsite: %@ could not be opened"), text));
    return false;
}
