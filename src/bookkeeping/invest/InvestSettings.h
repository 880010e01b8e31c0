#pragma once
#include <QString>
#include <QStringList>

// The names the investment views look for, chosen per installation
// ("Installation.ini", group "Invest"): the securities numbers of the funds
// whose compositions are imported (positions 1 to 14, empty when unused), the
// dividend and fee accounts, the account groups of the asset classes and
// the income and VAT-prepayment accounts of the asset overview.
struct InvestSettings {
    static constexpr int fundCount = 14;
    QStringList fundNumbers = QStringList(fundCount, QString());
    QString dividendAccount = QStringLiteral("Dividende");
    QString feeAccount = QStringLiteral("Depotgebühren/Ausgabeaufschlag");
    QString groupFonds = QStringLiteral("Fonds");
    QString groupEtfs = QStringLiteral("ETFs");
    QString groupAktien = QStringLiteral("Aktien");
    QString groupRente = QStringLiteral("Rentenversicherung");
    QString groupFestgeld = QStringLiteral("Festgeld/Lebensversicherung");
    QString groupTagesgeld = QStringLiteral("Tagesgeld/Sparbuch");
    QString freelance1 = QStringLiteral("Einnahmen Freiberufler");
    QString freelance2 = QStringLiteral("Einnahmen Freiberufler 2");
    QString private1 = QStringLiteral("Einnahmen Privat");
    QString private2 = QStringLiteral("Einnahmen Privat 2");
    QString vatPrepayment = QStringLiteral("USt-Vorauszahlung");
};

// The installation's values, the defaults above where it names none.
InvestSettings investSettings();
