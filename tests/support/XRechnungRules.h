#pragma once
// The seller's settings an e-invoice needs, and the official XRechnung rules
// run offline on a written file.
#include "core/access/PrefAccess.h"

#include <QFileInfo>
#include <QProcess>
#include <QString>

// The seller's data in the settings, under the firm name given.
inline void setXRechnungSeller(const QString& name)
{
    const std::pair<const char*, const char*> seller[] = {
        {"XRechStreet", "Hauptstraße 1"}, {"XRechPLZ", "10115"}, {"XRechOrt", "Berlin"}, {"XRechLand", "DE"},
        {"XRechUmstID", "DE123456789"}, {"XRechTel", "030 123456"}, {"XRechEmail", "rechnung@muster.example"},
        {"XRechKtoIBAN", "DE02120300000000202051"},
    };
    for (auto [k, v] : seller) prefSetValue(Key(k), Value(QString::fromUtf8(v)));
    prefSetValue(KEY("XRechName"), Value(name));
    prefSetValue(KEY("XRechKtoInhaber"), Value(name));
}

// The validator's script; the environment can move it (a worktree beside the shared folder).
inline QString xrechnungValidatorPath()
{
    const QByteArray env = qgetenv("XRECHNUNG_VALIDATE");
    if (!env.isEmpty()) return QString::fromLocal8Bit(env);
#ifdef XRECHNUNG_VALIDATE
    return QStringLiteral(XRECHNUNG_VALIDATE);
#else
    return QString();
#endif
}

inline bool xrechnungRulesPresent()
{
    const QString v = xrechnungValidatorPath();
    return !v.isEmpty() && QFileInfo::exists(v);
}
