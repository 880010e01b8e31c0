#pragma once
#include "core/tables/ListKind.h"
#include "forms/rows/FormRows.h"
#include "framework/widgets/ClListbox.h"

#include <QPointer>
#include <memory>

class ClBase;
class ListOutput;
class ListOutputSource;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The list output of a list window: the formats of its module (a pick list
// over "Formate" of the module file's "FormateDic", edited in place), the
// choice of the marked records or a range of rows, and printing, the preview
// and a text file. An ordinary window; its changes mark the module's file changed.
class ClAusgabe : public ClListbox {
    Q_OBJECT
public:
    explicit ClAusgabe(DictStore& formats, QWidget* parent = nullptr);
    ~ClAusgabe() override;

    // Shows the formats of the list's module (defaults written when it has none).
    void openListenausgabeBox(ListKind list, QObject* listWindow, const QString& header, Dict baseDic);
    ListKind listKind() const { return list_; }

    // "Drucken" (also Return and a double click), "Vorschau", "In Datei".
    void print() override;
    void vorschau();
    void inDatei();
    void takeEntry() override { print(); }

    void editEntry() override;
    void deleteEntry() override;
    void doubleClick(int row) override;
    void cancel() override {}

    // The rows of the last output.
    const FormRows& printData() const { return printData_; }

protected:
    void didAwake() override;
    QStringList toolbarDefaultItemIdentifiers() override;
    QStringList toolbarAllowedItemIdentifiers() override;
    void iniToolbar() override;
    bool validateToolbarItem(const QString& identifier) override;
    bool printsList() const override { return true; }
    InfoLine infoLine() override;
    bool shouldEdit(const ListColumn& column, int row) override;
    void setCellValue(const ListColumn& column, int row, const QVariant& value) override;
    void closeEvent(QCloseEvent* event) override;

private:
    class Cells;
    struct Run;
    // setBereich: the choice checked and the run started; none after a message.
    std::unique_ptr<Run> setBereich();
    int selectedIndex() const;
    bool isLabelFormat(int index) const;
    void selectionChanged();
    void formatChanged(int index);
    void choosePath(int index);
    void markListWindowChanged();

    ListKind list_ = ListPersonLegacy;
    QPointer<QObject> obj_;
    QString header_;
    Dict baseDic_;
    FormRows printData_;
    std::unique_ptr<Cells> cells_;

    QRadioButton* markiertButton = nullptr;
    QRadioButton* bereichButton = nullptr;
    QLineEdit* vonField = nullptr;
    QLineEdit* bisField = nullptr;
    QLabel* startFieldText = nullptr;
    QLineEdit* startField = nullptr;
    QPushButton* druckenButton = nullptr;
    QPushButton* dateiButton = nullptr;
    QPushButton* vorschauButton = nullptr;
};

// The program's list-output window for the list's module, made or made
// anew (for another module) at the call; nullptr without a list output for it.
ClAusgabe* openAusgabeWindow(ListKind list, QObject* listWindow, const QString& header, const Dict& baseDic);
// The window while it is open, else nullptr.
ClAusgabe* ausgabeWindow();
void closeAusgabeWindow();
