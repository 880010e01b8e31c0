/*
 * Lets the user pick an output format for a list and print it, preview it or write it to a file,
 * and edit the formats themselves. The program keeps one window, which openAusgabeWindow() makes
 * or reuses and openListenausgabeBox() points at a list. The three output actions share
 * setBereich(), which turns the selection and the fields into a started Run; they then differ in
 * where the drawing goes. Edits mark the list as changed, and closing the window passes that on as
 * the change flag of the list's formats.
 */
#include "forms/widgets/ClAusgabe.h"

#include "core/access/RecordAccess.h"
#include "core/files/FilePaths.h"
#include "core/messages/MessageBoxes.h"
#include "core/modules/ChangeFlags.h"
#include "core/text/Format.h"
#include "core/ui/FilePanels.h"
#include "forms/listoutput/ListFormats.h"
#include "forms/listoutput/ListOutput.h"
#include "forms/widgets/ClGraphic.h"
#include "framework/editor/EditorTarget.h"
#include "framework/list/ListState.h"
#include "framework/list/RecordCells.h"
#include "framework/neighbours/ListOutputSource.h"
#include "framework/neighbours/TextEditors.h"
#include "framework/widgets/ClTableView.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

enum class AusgabeColumn { Codeset, Pfad };
// The names must equal the identifiers given to addColumn in the constructor, since columnSlot()
// finds the slot by them and text() switches on it.
const ColumnSlot<AusgabeColumn> ausgabeColumns[] = {{"Codeset", AusgabeColumn::Codeset}, {"Pfad", AusgabeColumn::Pfad}};

// A QPointer goes back to null when the window is deleted, so the functions below need no reset of
// their own.
QPointer<ClAusgabe>& window()
{
    static QPointer<ClAusgabe> w;
    return w;
}

// A whole number of a field; nullopt when it cannot be read.
std::optional<int64_t> fieldNumber(const QLineEdit* field)
{
    // An empty field or one with other characters is unreadable, while blanks around the number
    // are allowed: " 12 " gives 12.
    bool read = false;
    const int64_t n = field->text().trimmed().toLongLong(&read);
    return read ? std::optional<int64_t>(n) : std::nullopt;
}

} // namespace

class ClAusgabe::Cells final : public RecordCells {
public:
    explicit Cells(const ClAusgabe& box) : box_(box) {}
    int columnSlot(const QString& ident) const override { return columnSlotOf(ausgabeColumns, ident); }
    QString text(const ListColumn& column, const Dict& format, int row) override
    {
        if (row >= box_.numberOfRows()) return QStringLiteral("row >= [disp count]");
        switch (AusgabeColumn(column.slot)) {
        case AusgabeColumn::Codeset: return QString::number(listFormatCodeset(format));
        case AusgabeColumn::Pfad: return dicString(format, KEY("Pfad"));
        }
        return QString();
    }

private:
    const ClAusgabe& box_;
};

// Keeps together what one output needs. The output is built over *source and declared after it, so
// it is destroyed before it.
struct ClAusgabe::Run {
    std::unique_ptr<ListOutputSource> source;
    std::unique_ptr<ListOutput> output;
    Dict format;
};

ClAusgabe::ClAusgabe(DictStore& formats, QWidget* parent)
    : ClListbox(formats, parent), cells_(std::make_unique<Cells>(*this))
{
    setCells(*cells_);
    setNoModal(true);
    setWindowTitle(QStringLiteral("Listenausgabe"));
    addColumn(QStringLiteral("Pos"), QStringLiteral("Pos"), true, 40);
    addColumn(QStringLiteral("Name"), QStringLiteral("Name"), true, 220);
    addColumn(QStringLiteral("3inReihe"), QStringLiteral("3 in Reihe"), true, 80);
    addColumn(QStringLiteral("newPageEachEntry"), QStringLiteral("Neue Seite"), true, 80);
    addColumn(QStringLiteral("Codeset"), QStringLiteral("Codeset"), true, 70);
    addColumn(QStringLiteral("Pfad"), QStringLiteral("Pfad"), true, 200);
    setColumnCheckBox(QStringLiteral("3inReihe"));
    setColumnCheckBox(QStringLiteral("newPageEachEntry"));
    addFilterItem(QStringLiteral("Alle"), 0);

    const auto named = [](auto* w, const char* name) {
        w->setObjectName(QString::fromLatin1(name));
        return w;
    };
    // The controls get no parent here; didAwake() puts them into the window's layout, which makes
    // them children of its widget.
    markiertButton = named(new QRadioButton(QStringLiteral("Markierte Datensätze")), "markiertButton");
    bereichButton = named(new QRadioButton(QStringLiteral("Zeilen von")), "bereichButton");
    vonField = named(new QLineEdit, "vonField");
    bisField = named(new QLineEdit, "bisField");
    startFieldText = named(new QLabel(QStringLiteral("Erstes Etikett (1–24):")), "startFieldText");
    startField = named(new QLineEdit(QStringLiteral("1")), "startField");
    druckenButton = named(new QPushButton(QStringLiteral("Drucken …")), "druckenButton");
    dateiButton = named(new QPushButton(QStringLiteral("In Datei …")), "dateiButton");
    vorschauButton = named(new QPushButton(QStringLiteral("Vorschau")), "vorschauButton");
    markiertButton->setChecked(true);
    for (QLineEdit* f : {vonField, bisField, startField}) f->setMaximumWidth(80);
    for (QPushButton* b : {druckenButton, dateiButton, vorschauButton}) b->setAutoDefault(false);
    connect(druckenButton, &QPushButton::clicked, this, [this] { print(); });
    connect(dateiButton, &QPushButton::clicked, this, [this] { inDatei(); });
    connect(vorschauButton, &QPushButton::clicked, this, [this] { vorschau(); });
    resize(820, 480);
}

ClAusgabe::~ClAusgabe() = default;

void ClAusgabe::didAwake()
{
    ClListbox::didAwake();
    if (view() && view()->selectionModel())
        connect(view()->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { selectionChanged(); });
    auto* layout = qobject_cast<QVBoxLayout*>(centralWidget() ? centralWidget()->layout() : nullptr);
    if (!layout) return;
    auto* choice = new QHBoxLayout;
    // Once in the same layout both radio buttons share a parent, so checking one clears the other.
    choice->addWidget(markiertButton);
    choice->addSpacing(12);
    choice->addWidget(bereichButton);
    choice->addWidget(vonField);
    choice->addWidget(new QLabel(QStringLiteral("bis")));
    choice->addWidget(bisField);
    choice->addSpacing(12);
    choice->addWidget(startFieldText);
    choice->addWidget(startField);
    choice->addStretch(1);
    layout->addLayout(choice);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(vorschauButton);
    buttons->addWidget(dateiButton);
    buttons->addWidget(druckenButton);
    layout->addLayout(buttons);
}

void ClAusgabe::iniToolbar()
{
    // The identifiers must be the same as in toolbarDefaultItemIdentifiers() and
    // validateToolbarItem(), which refer to the items by name.
    makeImageItems({
        {"Datei", "In Datei", "Liste in eine Datei schreiben", "document-save", QStyle::SP_DialogSaveButton,
         [this] { inDatei(); }},
        {"Vorschau", "Vorschau", "Vorschau der Liste zeigen", "document-print-preview", QStyle::SP_FileDialogContentsView,
         [this] { vorschau(); }},
    });
    ClListbox::iniToolbar();
}

QStringList ClAusgabe::toolbarDefaultItemIdentifiers()
{
    return {QStringLiteral("New"),   QStringLiteral("Edit"),  QStringLiteral("Duplicate"), QStringLiteral("Delete"),
            QStringLiteral("Print"), QStringLiteral("Datei"), QStringLiteral("Vorschau"),  QStringLiteral("Font"),
            QStringLiteral("Color")};
}

QStringList ClAusgabe::toolbarAllowedItemIdentifiers() { return toolbarDefaultItemIdentifiers() << QStringLiteral("ActionMenu"); }

bool ClAusgabe::validateToolbarItem(const QString& identifier)
{
    if (identifier == QLatin1String("Datei") || identifier == QLatin1String("Vorschau"))
        return !selectedRows().empty();
    return ClListbox::validateToolbarItem(identifier);
}

ClBase::InfoLine ClAusgabe::infoLine()
{
    InfoLine info = ClListbox::infoLine();
    info.title = fmt(QStringLiteral("%@%@"), listChanged() ? QStringLiteral("* ") : QString(), header_);
    return info;
}

void ClAusgabe::openListenausgabeBox(ListKind list, QObject* listWindow, const QString& header, Dict baseDic)
{
    // The list is stored first because markListWindowChanged() reads it to choose the change flag.
    list_ = list;
    obj_ = listWindow;
    header_ = header;
    baseDic_ = baseDic;
    DictStore& formats = listFormatStore(list, baseDic_);
    if (addDefaultListFormats(list, baseDic_)) markListWindowChanged();
    vonField->setText(QStringLiteral("1"));
    const ClBase* base = qobject_cast<ClBase*>(listWindow);
    // The range starts out as the whole list, 1 to the number of rows the list window has.
    bisField->setText(QString::number(base ? base->numberOfRows() : 0));
    if (!listboxIsOpen() || !listStore().data().sameAs(formats.data())) {
        if (listboxIsOpen()) closeListbox();
        openListbox(formats.data());
    } else {
        calcDisp(0);
    }
    // The stored row may lie beyond the present rows: 7 with five rows becomes 4. The check for
    // rows comes first because clamp needs a lower bound not above the upper one, which an empty
    // table would break.
    const int64_t last = lastListFormatRow(baseDic_);
    if (numberOfRows() > 0) markRow(int(std::clamp<int64_t>(last, 0, numberOfRows() - 1)), false);
    selectionChanged();
    showInfoline();
    show();
    raise();
    activateWindow();
}

int ClAusgabe::selectedIndex() const
{
    // Answers the index in the store of the first selected row, not the row itself, since the
    // display can order or filter the records differently; -1 stands for no selection.
    const std::vector<int> rows = selectedRows();
    return rows.empty() ? -1 : disp().indexAt(rows.front());
}

bool ClAusgabe::isLabelFormat(int index) const
{
    // Labels exist for one list only, and the index test comes first so that -1 never reaches the
    // store.
    return index >= 0 && list_ == ListPersonLegacy && dicBool(listStore().dict(index), KEY("3inReihe"));
}

void ClAusgabe::selectionChanged()
{
    const std::vector<int> rows = selectedRows();
    // Remembers the display row, which is what openListenausgabeBox() marks again. While baseDic_
    // is empty nothing is stored.
    if (!rows.empty() && !baseDic_.isEmpty()) setLastListFormatRow(baseDic_, rows.front());
    const bool labels = isLabelFormat(selectedIndex());
    startFieldText->setVisible(labels);
    startField->setVisible(labels);
    // Without a format there is nothing to put out.
    const bool chosen = selectedIndex() >= 0;
    for (QPushButton* b : {druckenButton, dateiButton, vorschauButton}) b->setEnabled(chosen);
}

void ClAusgabe::markListWindowChanged() { changeFlags().setListChanged(listFormatChangeFlag(list_), true); }

// Common end of a change to one of this class's own cell columns or to the path; the list mark set
// here is what closeEvent() and closeAusgabeWindow() later turn into the change flag.
void ClAusgabe::formatChanged(int index)
{
    listStore().setChanged(index);
    session().noteChanged();
    setListChanged(true);
    showInfoline();
    redrawTable();
}

// ---- Cells

bool ClAusgabe::shouldEdit(const ListColumn& column, int row)
{
    // The path is chosen in a file panel on a double click instead of being typed.
    if (column.ident == QLatin1String("Pfad")) return false;
    if (column.ident == QLatin1String("3inReihe") || column.ident == QLatin1String("newPageEachEntry")
        || column.ident == QLatin1String("Codeset"))
        return disp().indexAt(row) >= 0;
    return ClListbox::shouldEdit(column, row);
}

void ClAusgabe::setCellValue(const ListColumn& column, int row, const QVariant& value)
{
    const int i = disp().indexAt(row);
    if (i < 0) return;
    Dict format = listStore().dict(i);
    if (column.ident == QLatin1String("3inReihe")) {
        if (list_ != ListPersonLegacy) {
            errBox(QStringLiteral("Nur bei Personen möglich"));
            // The value has not been written yet, so redrawing brings back the old check mark.
            redrawTable();
            return;
        }
        dicSetBool(format, KEY("3inReihe"), value.toInt() != 0);
        formatChanged(i);
        // The start field shows only for label formats, so switching the check box has to update
        // it.
        selectionChanged();
    } else if (column.ident == QLatin1String("newPageEachEntry")) {
        dicSetBool(format, KEY("newPageEachEntry"), value.toInt() != 0);
        formatChanged(i);
    } else if (column.ident == QLatin1String("Codeset")) {
        bool read = false;
        const int64_t code = value.toString().trimmed().toLongLong(&read);
        // Text that is no number and codes outside 0 to 4 leave the record untouched: "5" and "x"
        // both end here, " 3 " passes.
        if (!read || code < 0 || code > 4) {
            errBox(QStringLiteral("Codeset 0 bis 4:|0 UTF-8 mit BOM, 1 UTF-8, 2 ISO Latin-1, 3 Windows-1252, 4 Mac Roman"));
            redrawTable();
            return;
        }
        dicSetLong(format, KEY("Codeset"), code);
        formatChanged(i);
    } else {
        ClListbox::setCellValue(column, row, value);
    }
}

// ---- Records

void ClAusgabe::editEntry()
{
    const int i = selectedIndex();
    if (i < 0) return;
    const Dict format = listStore().dict(i);
    // The editor is given the record's Link rather than its index, and the callback brings the
    // window up to date with the edited text.
    auto target = std::make_shared<RecordTextTarget>(listStore(), listStore().linkAt(i), -1, [this] {
        setListChanged(true);
        showInfoline();
        redrawTable();
    });
    textEditors().openEditorWithString(dicAttributedString(format, KEY("Text")), dicString(format, KEY("Name")), target);
}

void ClAusgabe::deleteEntry()
{
    ClListbox::deleteEntry();
    markListWindowChanged();
}

void ClAusgabe::doubleClick(int row)
{
    if (row < 0 || !view()) return;
    const int c = view()->currentIndex().column();
    // The column is recognised by its identifier, so the test does not depend on a fixed column
    // order.
    if (c >= 0 && c < int(columns().size()) && columns()[size_t(c)].ident == QLatin1String("Pfad")) {
        choosePath(disp().indexAt(row));
        return;
    }
    editEntry();
}

void ClAusgabe::choosePath(int index)
{
    if (index < 0) return;
    const QString path = saveFilePanel(KEY("LastPDFDirectory"), QStringLiteral("Standard Ausgabe-Deitei wählen"),
                                       QStringLiteral("Dateiname.csv"), QStringLiteral("csv"), QStringLiteral("txt"));
    if (path.isEmpty()) return;
    Dict format = listStore().dict(index);
    format.set(KEY("Pfad"), Value(relativeDataPath(path)));
    formatChanged(index);
}

void ClAusgabe::closeEvent(QCloseEvent* event)
{
    if (listChanged()) markListWindowChanged();
    ClListbox::closeEvent(event);
}

// ---- Output

std::unique_ptr<ClAusgabe::Run> ClAusgabe::setBereich()
{
    // Null means there is nothing to put out: no format selected, no list window, no source for
    // the list, a range that cannot be read or a start that failed. Callers then stop without a
    // message of their own.
    const int i = selectedIndex();
    auto* base = qobject_cast<ClBase*>(obj_.data());
    if (i < 0 || !base) return nullptr;
    auto run = std::make_unique<Run>();
    run->source = makeListOutputSource(list_, base->state());
    if (!run->source) return nullptr;
    run->format = listStore().dict(i);
    ListOutputChoice choice;
    choice.range = bereichButton->isChecked();
    if (choice.range) {
        const std::optional<int64_t> von = fieldNumber(vonField), bis = fieldNumber(bisField);
        if (!von || !bis) {
            // The cursor goes to the unreadable field, von first: with "1" and "x" to bisField,
            // with both unreadable to vonField.
            errBox(QStringLiteral("||Falscher Bereich"));
            (von ? bisField : vonField)->setFocus();
            return nullptr;
        }
        choice.von = *von;
        choice.bis = *bis;
    }
    if (isLabelFormat(i)) {
        const std::optional<int64_t> start = fieldNumber(startField);
        // An unreadable start field is passed on as 0, which lies outside the 1 to 24 of the
        // label.
        choice.startField = start.value_or(0);
    }
    run->output = std::make_unique<ListOutput>(*run->source, run->format);
    if (!run->output->start(printData_, choice)) return nullptr;
    return run;
}

void ClAusgabe::print()
{
    std::unique_ptr<Run> run = setBereich();
    // draw() has to run before printData_ is used; a result of 0 or less ends the action without
    // printing.
    if (!run || run->output->draw() <= 0) return;
    // This preview is a local object that only serves to print and ends with the method.
    ClGraphic preview;
    preview.setData(printData_, QStringLiteral("Listenausgabe"), false);
    preview.printView(true);
}

void ClAusgabe::vorschau()
{
    std::unique_ptr<Run> run = setBereich();
    if (!run || run->output->draw() <= 0) return;
    openGraphicWindow(printData_, QStringLiteral("Vorschau Listenausgabe"), false)->showWindow(true);
}

void ClAusgabe::inDatei()
{
    std::unique_ptr<Run> run = setBereich();
    // The range is checked before the file panel opens, so a wrong entry is reported first.
    if (!run) return;
    const QString stored = listFormatPath(run->format);
    // The format's path only fills in the panel: "/x/a.csv" proposes a.csv in /x, an empty one
    // Liste.csv without a folder.
    const QFileInfo proposed(stored.isEmpty() ? QStringLiteral("Liste.csv") : stored);
    const QString path = saveFilePanel(KEY("LastListOutputDirectory"), QStringLiteral("Ausgabe-Datei wählen"),
                                       proposed.fileName(), QStringLiteral("txt"), QStringLiteral("csv"),
                                       stored.isEmpty() ? QString() : proposed.absolutePath());
    if (path.isEmpty()) return;
    run->output->drawToFile(path);
}

// ---- The program's window

ClAusgabe* ausgabeWindow() { return window().data(); }

void closeAusgabeWindow()
{
    if (ClAusgabe* w = window().data()) {
        // A delete does not go through closeEvent() of this class, so the flag is set here as
        // well.
        if (w->listChanged()) changeFlags().setListChanged(listFormatChangeFlag(w->listKind()), true);
        delete w;
    }
}

ClAusgabe* openAusgabeWindow(ListKind list, QObject* listWindow, const QString& header, const Dict& baseDic)
{
    auto* base = qobject_cast<ClBase*>(listWindow);
    if (!base || !hasListOutputSource(list)) return nullptr;
    Dict root = baseDic;
    DictStore& formats = listFormatStore(list, root);
    QPointer<ClAusgabe>& w = window();
    // One window: for another data file's formats it is made anew over their store.
    if (w && &w->listStore() != &formats) closeAusgabeWindow();
    // After closeAusgabeWindow() w reads as null, since it refers to the same QPointer, and a new
    // window is made.
    if (!w) {
        w = new ClAusgabe(formats);
        // Closing does not delete the window, so the next call can reuse it.
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->awakeFromNib();
    }
    w->openListenausgabeBox(list, listWindow, header, root);
    return w;
}
