#pragma once
#include "documents/list/FaktCells.h"
#include "documents/list/FaktDisplay.h"
#include "framework/widgets/ClBase.h"

#include <QHash>
#include <QPointer>
#include <functional>
#include <vector>

class ClFormular;
class Documents;
class QCheckBox;
class QColorDialog;
class QMenu;

// The document list window: every document of the company with its columns,
// filters, visible period, search, sort and the sums of the marked documents
// in its info line, and the record actions of the list. Its own controls
// carry object names ("showErledigteBut", "showOnlyOwnBut"); the action
// menu's entries whose work other parts of the program do are there from the
// start, disabled, under their object names ("stapeldruck", "erledigen",
// "bankX", ...), until setAction gives them their work.
class ClFaktur : public ClBase {
    Q_OBJECT
public:
    explicit ClFaktur(Documents& docs, QWidget* parent = nullptr);
    ~ClFaktur() override;

    Documents& docs() const { return *docs_; }
    FaktDisplay& display() { return display_; }

    // The check boxes and the shown filter items as the settings have them.
    void setToolbarFilterColumns();
    void setCheckboxes();
    // Each time the window opens: the documents as they are now.
    Q_INVOKABLE void prepareOpen();

    // ---- What other parts of the program give the list
    // The work of an action-menu entry by its object name; the entry is enabled from then on.
    void setAction(const QString& name, std::function<void()> work);
    QAction* action(const QString& name) const;
    // What runs before a filter is shown (the patch-number import of filter
    // 20, the group chooser of filter 26); false keeps the filter in force.
    void setFilterPreparation(int64_t filter, std::function<bool()> prepare);
    // The patch-number rows filter 20 compares with the orders.
    void setAufnaeherArray(const Array& rows);

    // ---- Clicks and commands
    void singleClick() override;
    void doubleClick(int row) override;
    void newEntry() override;
    void openBriefForm();
    // A new document (a letter) for the first person marked in the person list, in its window.
    ClFormular* openFormular(bool letter);
    void editEntry() override;
    void takeEntry() override;
    void deleteEntry() override;
    void duplizieren() override;
    void print() override;
    // Opens document `index` in its window; its customer is selected in the person list.
    void fakt_to_form(int index);
    // The period dialog; on OK the list shows the new period from the top.
    void zeitraum();
    // The colour (invalid: the standard one) of the kind of the first marked document.
    void changeColor(const QColor& color) override;
    // Both check boxes into their settings, then the list anew.
    void showErledigte();
    // Filter 0 with the text in the search field.
    void setSearchString(const QString& text);
    // Filter 17 for the documents of one person (0: of the persons marked in the person list).
    void showDocumentsOfPerson(Link person);

    // Hands the marked documents to the banking program: the checks, the dialog (ClBankX), the hand-over.
    void sendBankX();
    // The marked documents among those shown, in display order (table indices).
    std::vector<int> markedDocuments() const;
    // The row of a document, or -1.
    int rowOfDocument(int index) const { return rowOfIndex(index); }
    // The header dialog is open (the deferred re-sort waits meanwhile).
    static bool dialogIsOpen();
    // The list shows its documents anew when they changed since its last pass.
    void followDocuments();

protected:
    void didAwake() override;
    void iniToolbar() override;
    QStringList toolbarDefaultItemIdentifiers() override;
    QStringList toolbarAllowedItemIdentifiers() override;
    bool validateToolbarItem(const QString& identifier) override;
    bool printsList() const override;
    void fillDisp() override;
    InfoLine infoLine() override;
    bool prepareFilter(int64_t filterNumber) override;
    void sortColumn(const ListColumn& column, bool ascending) override;

private:
    void buildMenus();
    void contextMenuAboutToShow();
    void refreshFromStore();
    void kindColorPanel();
    void runAction(const QString& name);

    Documents* docs_;
    FaktCells cells_;
    FaktDisplay display_;
    QCheckBox* showErledigteBut_ = nullptr;
    QCheckBox* showOnlyOwnBut_ = nullptr;
    struct PendingAction {
        QAction* item = nullptr;
        bool needsSelection = true;
        std::function<void()> work;
    };
    QHash<QString, PendingAction> actions_;
    QHash<int64_t, std::function<bool()>> preparations_;
    QAction* printItem_ = nullptr;
    QPointer<QColorDialog> colorDialog_;
    uint64_t shownGeneration_ = ~0ull;
};
