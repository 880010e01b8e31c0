// The controller's module windows and the commands that open or import into them.
#include "core/app/ClTavo.h"

#include "core/access/RecordAccess.h"
#include "core/company/MasterPassword.h"
#include "core/messages/MessageBoxes.h"
#include "core/neighbours/OrderImportServices.h"
#include "core/settings/Installation.h"
#include "core/settings/SecData.h"
#include "core/shell/ModuleWindows.h"
#include "core/ui/FilePanels.h"

// With "BuchOnlyWithPW" off, the && never reaches checkPassword(), so nobody is asked. A refused
// password ends in the error box, and no window opens.
void ClTavo::loadBuchWindow(const QString& name)
{
    if (dicBool(secData, KEY("BuchOnlyWithPW")) && !checkPassword(false)) {
        errBox(QStringLiteral("|Dieses Fenster kann nur mit Passwort geöffnet werden"));
        return;
    }
    moduleWindows().open(name);
}

void ClTavo::loadFaktWindow(const QString& name) { moduleWindows().open(name); }

void ClTavo::importAuftrag()
{
    // Only the exact values "Dateien" and "Shop" start an import; each returns from its own
    // branch, so an unset or different value ends at the error box below.
    const QString variant = installation::value(QStringLiteral("OrderImport"), QString());
    if (variant == QLatin1String("Dateien")) {
        const QStringList files = openFilesPanel(KEY("LastEmailDirectory"),
                                                 QStringLiteral("Text-Datei(E-Mail) mit Aufträgen importieren"),
                                                 {QStringLiteral("TXT"), QStringLiteral("TEXT"), QStringLiteral("txt"),
                                                  QStringLiteral("csv"), QStringLiteral("xml"), QStringLiteral("hrxml")});
        // Files are handed over one by one in the panel's order. A negative result stops the loop:
        // if the second of three fails, the first stays handed over and the third is not tried. An
        // empty list does nothing.
        for (const QString& path : files)
            if (orderImportServices().importAuftragFiles(path) < 0) break;
        return;
    }
    if (variant == QLatin1String("Shop")) {
        orderImportServices().fetchShopOrders();
        return;
    }
    errBox(QStringLiteral("|Fragen Sie nach einer Anpassung||für ihr individuelles Import-Format"));
}
