/*
 * Fills an InvestSettings from the installation's values, trimming each so that stray blanks
 * cannot spoil the later comparison by name.
 */
#include "bookkeeping/invest/InvestSettings.h"

#include "core/settings/Installation.h"

InvestSettings investSettings()
{
    InvestSettings s;
    auto read = [](const char* key, const QString& def) {
        return installation::value(QStringLiteral("Invest/") + QLatin1String(key), def).trimmed();
    };
    // Keys count from 1 and the list from 0: "FondsWKN1" goes to fundNumbers[0].
    for (int n = 1; n <= InvestSettings::fundCount; ++n)
        s.fundNumbers[n - 1] =
            installation::value(QStringLiteral("Invest/FondsWKN%1").arg(n), QString()).trimmed();
    // The field still holds its default here and passes it on, so the defaults stand only in the
    // struct.
    s.dividendAccount = read("DividendenKonto", s.dividendAccount);
    s.feeAccount = read("GebuehrenKonto", s.feeAccount);
    s.groupFonds = read("GruppeFonds", s.groupFonds);
    s.groupEtfs = read("GruppeETFs", s.groupEtfs);
    s.groupAktien = read("GruppeAktien", s.groupAktien);
    s.groupRente = read("GruppeRente", s.groupRente);
    s.groupFestgeld = read("GruppeFestgeld", s.groupFestgeld);
    s.groupTagesgeld = read("GruppeTagesgeld", s.groupTagesgeld);
    s.freelance1 = read("Freiberufler1", s.freelance1);
    s.freelance2 = read("Freiberufler2", s.freelance2);
    s.private1 = read("Privat1", s.private1);
    s.private2 = read("Privat2", s.private2);
    s.vatPrepayment = read("UStVorauszahlung", s.vatPrepayment);
    return s;
}
