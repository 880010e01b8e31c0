#pragma once
#include <QString>

// What the shipment list and the billing file say of the own firm: values of
// the installation ("Installation.ini"), the same for every company of it.
struct ExportFirm {
    // The sender of the DHL shipment list.
    QString dhlName1, dhlName2, dhlName3;
    QString dhlStreet;     // street and house number
    QString dhlPostcode;
    QString dhlTown;
    QString dhlCountry;    // three-letter ISO code ("DEU")
    QString dhlBillingNumber;
    // The firm in the billing file: its five-digit number, its name and telephone.
    QString bagNumber;
    QString bagName;
    QString bagTelephone;
};

// The values as the installation sets them ("DhlAbsenderName1", "DhlAbsenderName2",
// "DhlAbsenderName3", "DhlAbsenderStrasse", "DhlAbsenderPLZ", "DhlAbsenderOrt",
// "DhlAbsenderLand" (default "DEU"), "DhlAbrechnungsnummer", "BagNummer",
// "BagFirma", "BagTelefon"); empty where it sets none.
ExportFirm exportFirmOfInstallation();
