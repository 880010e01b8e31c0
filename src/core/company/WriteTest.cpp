/*
 * Tests write access by creating and removing a real file in the data folder.
 */
#include "core/company/WriteTest.h"

#include "core/state/CompanyState.h"
#include "core/messages/MessageBoxes.h"
#include "core/text/Format.h"
#include "core/text/Localizable.h"

#include <QFile>

void checkDataFolderWritable()
{
    CompanyState& company = companyState();
    // Cleared first, so that a refusal from the company opened before does not linger.
    company.noWrite = 0;
    QFile probe(company.dataPath + QStringLiteral("SchreibTest"));
    if (probe.open(QIODevice::WriteOnly)) {
        probe.close();
        probe.remove();
        return;
    }
    company.noWrite = 1;
    errBox(fmt(loc(QStringLiteral("|You have no write-permission for the data-folder|\"%@\"||Data can´t be saved!")),
               company.dataPath));
}
