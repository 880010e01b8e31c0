/*
 * A small CSV file goes through the person list's import twice, first cancelled and then
 * confirmed. The answers for the separator dialog, the file choice and the preview are queued in
 * prompts before import() is called, because the dialogs run inside that call. The preview must
 * report the same result in both rounds, and the store is compared afterwards.
 */
#include "contacts/widgets/ClImportPreview.h"
#include "contacts/widgets/PersonListFixture.h"
#include "framework/widgets/ClTrennfeld.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

namespace {
class PersonImportWindow : public PersonListFixture {};

TEST_F(PersonImportWindow, TheImportShowsWhatItAddsAndStoresOnlyOnImport)
{
    showList();
    const int before = int(pers->persArray().size());
    const QString path = dataFolder() + QStringLiteral("personen.csv");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("M\xFCller;Hans\r\n\r\n\"Meier; S\xF6hne\";;;;K\xF6ln;;;;;;;;;;;;;;;;;;kein Datum\r\nSchulz;Eva");
    }
    auto separator = [this] {
        prompts.inDialogOf<ClTrennfeld>([](ClTrennfeld& t) {
            t.trennMatrix->button(2)->click();
            t.but2->click();
        });
    };
    // Cancel comes first: had it stored anything, the second preview would no longer say 2 new and
    // the final count would exceed before + 2.
    for (const char* button : {"cancelButton", "okButton"}) {
        separator();
        prompts.choosePaths({path});
        prompts.inDialogOf<ClImportPreview>([button](ClImportPreview& p) {
            EXPECT_EQ(p.summaryTxt->text(),
                      QStringLiteral("„personen.csv“: 2 neu, 0 geändert, 1 abgelehnt. Abgelehnte Zeilen werden nicht importiert."));
            ASSERT_EQ(p.refusedTable->rowCount(), 1);
            EXPECT_EQ(p.refusedTable->item(0, 0)->text(), QStringLiteral("3"));
            EXPECT_EQ(p.refusedTable->item(0, 1)->text(), QStringLiteral("Geburtstag „kein Datum“ ist kein Datum"));
            EXPECT_TRUE(p.refusedTable->item(0, 2)->text().startsWith(QStringLiteral("\"Meier; Söhne\"")));
            EXPECT_TRUE(childNamed<QPushButton>(p, "cancelButton")->isDefault());
            childNamed<QPushButton>(p, button)->click();
        });
        list->import();
        EXPECT_TRUE(prompts.done());
    }
    ASSERT_EQ(int(pers->persArray().size()), before + 2);
    EXPECT_EQ(persAdrName1(pers->persArray().at(before).toDict(), 0), QStringLiteral("Müller"));
    EXPECT_EQ(persAdrName2(pers->persArray().at(before + 1).toDict(), 0), QStringLiteral("Eva"));
}
} // namespace
