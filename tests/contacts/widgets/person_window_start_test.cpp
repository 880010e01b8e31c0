// The program's start on a data folder of the large company with the person
// window: opened from the menu, reopened at the next start, opened on the due
// reminders at the one after.
#ifdef TAVOLIN_BENCH_COMPANY
#include "LargeCompany.h"
#include "support/Children.h"
#include "contacts/functions/PersonAddress.h"
#include "contacts/list/PersonDisplay.h"
#include "contacts/module/InstallContacts.h"
#include "contacts/store/Persons.h"
#include "contacts/widgets/ClPerson.h"
#include "contacts/widgets/InstallContactsWindows.h"
#include "core/access/PrefAccess.h"
#include "core/access/RecordAccess.h"
#include "core/shell/ModuleWindows.h"
#include "core/units/Clock.h"
#include "core/units/DayNumbers.h"
#include "core/widgets/ClApp.h"
#include "framework/widgets/RecordTableModel.h"
#include "support/WindowStartFixture.h"
#include "support/Shots.h"

#include <QApplication>
#include <QLabel>
#include <gtest/gtest.h>

class PersonWindowStart : public WindowStartFixture {
protected:
    void SetUp() override
    {
        // The base comes first; the modules are then installed into the application object, and
        // their windows after them.
        WindowStartFixture::SetUp();
        installContacts(ClTavo::adr4c()->modules());
        installContactsWindows();
    }
    // Looked up anew at each call, since the test fetches the window again after a start. The
    // result is null if no window of that name and class is registered.
    ClPerson* window() const { return qobject_cast<ClPerson*>(windowRegistry().window(QStringLiteral("Personen"))); }
};

TEST_F(PersonWindowStart, ShownFromTheMenuReopenedAndOpenedOnReminders)
{
    // The data folder must be complete before start() reads it; an empty text means that writing
    // it succeeded.
    ASSERT_EQ(bench::writeLargeCompany(folder(), 1500, 1000), "");
    start();
    ASSERT_EQ(ended, 0);
    ClPerson* list = window();
    ASSERT_TRUE(list) << "built by the company start";
    EXPECT_FALSE(list->isVisible());
    moduleWindows().open(QStringLiteral("Personen"));  // the menu item and the main window's button
    QApplication::processEvents();
    ASSERT_TRUE(list->isVisible());
    EXPECT_GT(list->model()->rowCount(), 1200) << "the persons of the file, inactive ones hidden";
    EXPECT_TRUE(childNamed<QLabel>(*list, "markInfo")->text().contains(QStringLiteral("Alle: 1500")));
    QTemporaryDir shots;
    EXPECT_TRUE(saveShot(list->grab().toImage(), shots.path(), QStringLiteral("person-window-start.png")));
    // The text of the first row is kept to compare the list after the next start with this one.
    const QString first = list->model()->index(0, 3).data().toString();
    ASSERT_EQ(ClTavo::adr4c()->applicationShouldTerminate(), 1);
    // The default is the opposite of the expected value, here and after the second quit, so a
    // missing key cannot pass.
    EXPECT_TRUE(prefBool(KEY("PersonenOpen"), false));

    start();
    list = window();
    ASSERT_TRUE(list && list->isVisible()) << "open at the last quit: open again";
    EXPECT_EQ(list->model()->index(0, 3).data().toString(), first);
    Dict due = persons().store().dict(10);
    // The reminder is dated yesterday by the program's clock, so it is due at the next start.
    due.set(KEY("RemindTime"), Value(dateOfDateTime(programClock().now().addDays(-1))));
    persons().store().setChanged(due);
    // Closed before quitting, so that PersonenOpen is stored as false. At the third start the due
    // reminder is then the only reason left for the list to open.
    list->close();
    ASSERT_EQ(ClTavo::adr4c()->applicationShouldTerminate(), 1);
    EXPECT_FALSE(prefBool(KEY("PersonenOpen"), true));

    start();
    list = window();
    ASSERT_TRUE(list && list->isVisible()) << "a due reminder opens the list";
    EXPECT_EQ(list->aktFilter(), PersonFilter::reminders);
    ASSERT_EQ(list->model()->rowCount(), 1);
    // The link identifies the person, so this row is the very record changed before the quit and
    // not just some other reminder.
    EXPECT_EQ(list->state().recordAt(0).value(KEY("Link")), due.value(KEY("Link")));
    EXPECT_EQ(ClTavo::adr4c()->applicationShouldTerminate(), 1);
}
#endif
