/*
 * Checks the host from the setting first, then encodes the four address parts one by one and joins
 * them, so that the separators written here are the ones left bare in the query.
 */
#include "contacts/edit/MapSearch.h"

#include "core/access/PrefAccess.h"

#include <QStringList>

namespace {
QString queryPart(const QString& text)
{
    // Splitting at blanks before encoding keeps a typed "+" apart from a blank: "Am Markt 5" gives
    // "Am+Markt+5", while "A+B" gives "A%2BB".
    QStringList words;
    for (const QString& w : text.trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts))
        words << QString::fromLatin1(QUrl::toPercentEncoding(w));
    return words.join(QLatin1Char('+'));
}
} // namespace

std::optional<QUrl> mapSearchUrl(const QString& street, const QString& town, const QString& plz, const QString& country)
{
    if (street.trimmed().isEmpty() && town.trimmed().isEmpty() && plz.trimmed().isEmpty()
        && country.trimmed().isEmpty())
        return std::nullopt;
    // Slashes at the end are cut off below, because the path added later starts with its own.
    QString host = prefString(KEY("MapServiceHost"), QStringLiteral("https://www.google.com")).trimmed();
    while (host.endsWith(QLatin1Char('/'))) host.chop(1);
    const QUrl base(host);
    if (!base.isValid() || (base.scheme() != QLatin1String("https") && base.scheme() != QLatin1String("http"))
        || base.host().isEmpty())
        return std::nullopt;
    const QString query = queryPart(street) + QLatin1Char(',') + queryPart(town) + QLatin1Char(',') + queryPart(plz)
        + QLatin1Char('+') + queryPart(country);
    return QUrl::fromEncoded((QString::fromLatin1(base.toEncoded()) + QStringLiteral("/maps?q=") + query).toLatin1());
}
