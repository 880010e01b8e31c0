// What the program brings to any desktop: German texts of Qt's own, the
// German locale, and icons of a theme also where the desktop names none.
#include "core/widgets/ClApp.h"
#include "support/Fakes.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QIcon>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <memory>
#include <gtest/gtest.h>

class Desktop : public GlobalsFixture {};

TEST_F(Desktop, QtsOwnTextsAndTheLocaleAreGerman)
{
    ASSERT_TRUE(clApp->qtTextsInGerman()) << "qt6-translations-l10n is missing";
    EXPECT_EQ(QLocale().language(), QLocale::German);
    EXPECT_EQ(QLocale().territory(), QLocale::Germany);

    // The edit menu of every text field.
    QLineEdit field(QStringLiteral("Text"));
    std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
    QStringList items;
    for (QAction* a : menu->actions())
        if (!a->isSeparator()) items << a->text().section(QLatin1Char('\t'), 0, 0);
    EXPECT_EQ(items, (QStringList{"&Rückgängig", "Wieder&herstellen", "&Ausschneiden", "&Kopieren", "Einf&ügen",
                                  "Löschen", "Alles auswählen"}));
    // The standard buttons and Qt's dialogs.
    QDialogButtonBox buttons(QDialogButtonBox::Cancel | QDialogButtonBox::Save);
    EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text(), "Abbrechen");
    EXPECT_EQ(buttons.button(QDialogButtonBox::Save)->text(), "Speichern");
    QColorDialog colours;
    EXPECT_EQ(colours.windowTitle(), "Farbauswahl");
}

TEST_F(Desktop, IconsComeFromTheInstalledThemeWhereTheDesktopNamesNone)
{
    // The test platform names no theme, as a bare desktop does not.
    EXPECT_EQ(QIcon::themeName(), ClApp::installedIconTheme()) << "adwaita-icon-theme is missing";
    // The freedesktop names the windows use.
    for (const char* name :
         {"list-add", "document-properties", "edit-copy", "edit-delete", "preferences-desktop-theme",
          "preferences-desktop-font", "document-print", "emblem-system", "edit-find", "edit-select-all", "edit-clear",
          "format-justify-fill", "mail-send", "document-open-recent", "go-jump", "x-office-address-book",
          "package-x-generic", "x-office-document", "accessories-calculator"})
        EXPECT_TRUE(QIcon::hasThemeIcon(QString::fromLatin1(name))) << name;
}
