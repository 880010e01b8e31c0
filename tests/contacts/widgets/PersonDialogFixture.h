/*
 * Extends the person list fixture with real person dialogs, a fake calendar and helpers to reach
 * the open dialogs. A test calls showList first, which builds the list and then the dialog windows
 * on top of it; the helpers that look up open dialogs need those windows. Steps inside a modal
 * dialog are queued beforehand through inPersonDialog or inGroupBox and run once that dialog is
 * open.
 */
#pragma once
#include "contacts/PersonEditFakes.h"
#include "contacts/widgets/ClEditPerson.h"
#include "contacts/widgets/ClPersonGroupBox.h"
#include "contacts/widgets/PersonDialogWindows.h"
#include "contacts/widgets/PersonListFixture.h"
#include "framework/widgets/RecordTableModel.h"

#include <QApplication>
#include <QPointer>
#include <functional>

// The person list with the real person dialogs.
class PersonDialogFixture : public PersonListFixture {
protected:
    void SetUp() override
    {
        PersonListFixture::SetUp();
        setCalendarBridge(&calendar);
        // Both settings start switched off, so a test of the duplicate check or of the delete
        // question has to switch them on itself.
        prefSetBool(KEY("CheckDoublette"), false);
        prefSetBool(KEY("AskDelete"), false);
        useDataFolder(dataFolder());
    }
    void TearDown() override
    {
        // The windows were built on the list and have to go before the base class takes it down.
        // Events still queued from closing them run while the calendar is in place.
        windows.reset();
        QApplication::processEvents();
        setCalendarBridge(nullptr);
        PersonListFixture::TearDown();
    }
    void showList()
    {
        PersonListFixture::showList();
        windows = std::make_unique<PersonDialogWindows>(list.get());
        setPersonDialogs(windows.get());
    }
    Dict person(const QString& name, const QString& nr)
    {
        Dict p = add(name, nr);
        // Clears the mark left by adding, so that a later change of the list can be put down to
        // the dialog under test.
        pers->store().setListChanged(false);
        return p;
    }
    // The dialog open on a person.
    ClEditPerson* dialogOf(const Dict& p) const { return windows->dialogOf(p); }
    ClEditPerson* onlyDialog() const
    {
        const std::vector<ClEditPerson*> open = windows->openDialogs();
        // A count other than one fails the test but does not end it. With none open the result is
        // null, so callers have to check before using it.
        EXPECT_EQ(open.size(), 1u);
        return open.empty() ? nullptr : open.front();
    }
    // A step in the modal run of a person dialog.
    void inPersonDialog(std::function<void(ClEditPerson&)> act) { prompts.inDialogOf<ClEditPerson>(std::move(act)); }
    void inGroupBox(std::function<void(ClPersonGroupBox&)> act) { prompts.inDialogOf<ClPersonGroupBox>(std::move(act)); }
    // Ticks a group of the group list (by its Link).
    static void tick(ClPersonGroupBox& box, Link group, Qt::CheckState state)
    {
        int column = -1;
        for (size_t i = 0; i < box.columns().size(); ++i)
            if (box.columns()[i].ident == QLatin1String("Activ")) column = int(i);
        for (int r = 0; r < box.model()->rowCount(); ++r)
            if (box.linkOfRow(r) == group) {
                EXPECT_TRUE(box.model()->setData(box.model()->index(r, column), int(state), Qt::CheckStateRole));
                return;
            }
        ADD_FAILURE() << "no group " << group;
    }

    FakeCalendar calendar;
    // Null until showList has run, and created anew each time it is called.
    std::unique_ptr<PersonDialogWindows> windows;
};
