/*
 * Reads the own firm's export values afresh from the installation settings on each call; lengths
 * and digits are not checked here but by the export that needs them.
 */
#include "documents/export/ExportFirm.h"

#include "core/settings/Installation.h"

ExportFirm exportFirmOfInstallation()
{
    auto v = [](const char* key, const QString& def = QString()) {
        // Trimmed, so a value of nothing but blanks counts as empty.
        return installation::value(QString::fromLatin1(key), def).trimmed();
    };
    ExportFirm f;
    f.dhlName1 = v("DhlAbsenderName1");
    f.dhlName2 = v("DhlAbsenderName2");
    f.dhlName3 = v("DhlAbsenderName3");
    f.dhlStreet = v("DhlAbsenderStrasse");
    f.dhlPostcode = v("DhlAbsenderPLZ");
    f.dhlTown = v("DhlAbsenderOrt");
    f.dhlCountry = v("DhlAbsenderLand", QStringLiteral("DEU"));
    f.dhlBillingNumber = v("DhlAbrechnungsnummer");
    f.bagNumber = v("BagNummer");
    f.bagName = v("BagFirma");
    f.bagTelephone = v("BagTelefon");
    return f;
}
