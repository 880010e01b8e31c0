/*
 * Reads installation values from a per-user INI file, opened anew at each call, with built-in
 * defaults.
 */
#include "core/settings/Installation.h"

#include <QSettings>

namespace installation {

QString value(const QString& key, const QString& def)
{
    QSettings s(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Tavolin2"),
                QStringLiteral("Installation"));
    // The default covers a missing key only; a key present with an empty value gives an empty
    // text.
    return s.value(key, def).toString();
}

QString homepage() { return value(QStringLiteral("Homepage"), QStringLiteral("https://www.tavolin2.de/")); }
QString supportEmail() { return value(QStringLiteral("SupportEmail"), QStringLiteral("support@tavolin2.de")); }

} // namespace installation
