/*
 * Supplies the maker's contact data from the installation settings, with built-in defaults, and
 * opens pages and mail through the workspace. feedUrl returns the configured address unchecked, so
 * a caller has to ask isFetchableFeedUrl before fetching.
 */
#include "core/update/MakerSettings.h"

#include "core/settings/Installation.h"
#include "platform/Workspace.h"

#include <QHostAddress>

namespace maker {

QString name() { return installation::value(QStringLiteral("MakerName"), QStringLiteral("Quenholt Software")); }
QString mailAddress() { return installation::supportEmail(); }
QString homePage() { return installation::homepage(); }
QString betaPage() { return installation::value(QStringLiteral("BetaPage"), QStringLiteral("https://www.tavolin2.de/beta/")); }
QString socialPage()
{
    return installation::value(QStringLiteral("SocialPage"), QStringLiteral("https://www.tavolin2.de/community/"));
}

QUrl feedUrl()
{
    return QUrl(installation::value(QStringLiteral("UpdateFeed"), QStringLiteral("https://www.tavolin2.de/update/Tavolin2.txt")));
}

bool isFetchableFeedUrl(const QUrl& url)
{
    if (!url.isValid() || url.host().isEmpty()) return false;
    if (url.scheme() == QLatin1String("https")) return true;
    if (url.scheme() != QLatin1String("http")) return false;
    // A host name is no IP address, so the parsing below would turn it down.
    if (url.host() == QLatin1String("localhost")) return true;
    const QHostAddress host(url.host());
    return !host.isNull() && host.isLoopback();
}

bool openPage(const QString& address)
{
    const QUrl url(address);
    return url.isValid() && url.scheme() == QLatin1String("https") && workspace().open(url);
}

bool openMail()
{
    // Built from parts, so a "?" in the address starts no query.
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(mailAddress());
    return workspace().open(url);
}

} // namespace maker
