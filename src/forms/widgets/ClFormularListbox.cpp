/*
 * Lists the form layouts of the documents for one document kind at a time and edits their names,
 * graphic modes and graphic PDFs. openFormateBox picks the kind, loads the controls from the
 * preferences and opens or reuses the list. The kind in formularArt_ is shared state: cells, edit
 * methods and the text editor call use the part of a layout that belongs to it. Name, mode and
 * graphic edits go from a row through storeIndex to the record and end in layoutChanged, while the
 * common controls write to the preferences.
 */
#include "forms/widgets/ClFormularListbox.h"

#include "core/access/PrefAccess.h"
#include "core/access/RecordAccess.h"
#include "core/files/FilePaths.h"
#include "core/messages/MessageBoxes.h"
#include "core/messages/Protocol.h"
#include "core/state/Globals.h"
#include "core/text/Format.h"
#include "core/text/Localizable.h"
#include "core/ui/RememberedFolder.h"
#include "forms/formats/FormatRecords.h"
#include "forms/neighbours/FormDocumentSource.h"
#include "framework/editor/EditorTarget.h"
#include "framework/list/CellValues.h"
#include "framework/list/RecordCells.h"
#include "framework/neighbours/TextEditors.h"
#include "framework/widgets/ClTableView.h"
#include "framework/widgets/RecordTableModel.h"
#include "platform/Prompter.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The values serve as column slots, tied to the column idents in formatColumns. The idents there
// must match those given to addColumn in the constructor. "Pos" and "ChangeTime" have no entry,
// and shouldEdit turns away a column without a slot.
enum class FormatColumn { Name, Mode1, Path1, Mode2, Path2 };
const ColumnSlot<FormatColumn> formatColumns[] = {
    {"Name", FormatColumn::Name},
    {"FormatGrafik1Mode", FormatColumn::Mode1},
    {"FormatGrafik1Path", FormatColumn::Path1},
    {"FormatGrafik2Mode", FormatColumn::Mode2},
    {"FormatGrafik2Path", FormatColumn::Path2},
};

int pageOf(FormatColumn c) { return c == FormatColumn::Mode1 || c == FormatColumn::Path1 ? 1 : 2; }

QString panelTitle(int page)
{
    return page == 1 ? QStringLiteral("Grafik für Seite 1 wählen") : QStringLiteral("Grafik für Seite 2 - n wählen");
}

Key useKey(int page) { return page == 1 ? KEY("UseGrafik1") : KEY("UseGrafik2"); }
Key defPathKey(int page) { return page == 1 ? KEY("DefGrafik1Path") : KEY("DefGrafik2Path"); }

// What a path field shows of a common graphic: its file name while the file
// exists (the whole path while debugging), else nothing.
QString shownGraphicPath(const QString& path)
{
    // A stored path whose file has gone also gives an empty field, while the preference keeps the
    // path. With debugging off, an existing /data/brief.pdf is shown as brief.pdf.
    if (path.isEmpty() || !QFileInfo(path).isFile()) return QString();
    return g.debug ? path : QFileInfo(path).fileName();
}

} // namespace

// Supplies text and colour of the table's cells. It keeps a reference to the list box that owns it
// and reads formularArt_ afresh at each call, so a change of kind needs no new Cells object.
class ClFormularListbox::Cells final : public RecordCells {
public:
    explicit Cells(const ClFormularListbox& box) : box_(box) {}
    int columnSlot(const QString& ident) const override { return columnSlotOf(formatColumns, ident); }
    QString text(const ListColumn& column, const Dict& format, int row) override
    {
        // Both checks come before the switch: a row past the displayed count, or a layout without
        // a dictionary for the kind, shows a diagnostic text in the cell and goes no further.
        if (row >= box_.numberOfRows()) return fmt(QStringLiteral("row >= [disp count]"));
        const int kind = int(box_.formularArt_);
        if (!formatKindDict(format, kind)) return QStringLiteral("dicArray(dic, keyFormularArtArray) count] < formularArt");
        switch (FormatColumn(column.slot)) {
        case FormatColumn::Name: return formatShownName(format, kind, prefBool(KEY("OwnKindName"), false));
        case FormatColumn::Mode1:
        case FormatColumn::Mode2: return QString::number(formatGraphicMode(format, kind, pageOf(FormatColumn(column.slot))));
        case FormatColumn::Path1:
        case FormatColumn::Path2: return formatGraphicFileName(format, kind, pageOf(FormatColumn(column.slot)));
        }
        return QString();
    }
    QColor textColor(const ListColumn& column, const Dict& format) override
    {
        const auto c = FormatColumn(column.slot);
        if (c != FormatColumn::Path1 && c != FormatColumn::Path2) return QColor();
        // A graphic the layout does not use for this kind is shown grey.
        return formatGraphicMode(format, int(box_.formularArt_), pageOf(c)) == 1 ? QColor() : QColor(Qt::gray);
    }

private:
    const ClFormularListbox& box_;
};

ClFormularListbox::ClFormularListbox(QWidget* parent)
    : ClListbox(QStringLiteral("FormularBox"), parent), cells_(std::make_unique<Cells>(*this))
{
    setCells(*cells_);
    setNoModal(true);
    // The layouts are saved with the documents, softly deleted and shared with the other machines.
    listStore().setChangeFlag(QStringLiteral("Faktur"));
    listStore().setSetDeleteFlag(true);
    listStore().setSyncOrder(true);
    setWindowTitle(QStringLiteral("Formular-Formate / Grafiken"));
    addColumn(QStringLiteral("Pos"), QStringLiteral("Pos"), true, 40);
    addColumn(QStringLiteral("Name"), QStringLiteral("Name"), true, 200);
    addColumn(QStringLiteral("FormatGrafik1Mode"), QStringLiteral("Eigene S. 1"), true, 80);
    addColumn(QStringLiteral("FormatGrafik1Path"), QStringLiteral("Grafik Seite 1"), true, 170);
    addColumn(QStringLiteral("FormatGrafik2Mode"), QStringLiteral("Eigene S. 2-n"), true, 90);
    addColumn(QStringLiteral("FormatGrafik2Path"), QStringLiteral("Grafik Seite 2 - n"), true, 170);
    addColumn(QStringLiteral("ChangeTime"), QStringLiteral("Geändert"), false, 120);
    addFilterItem(QStringLiteral("Alle"), 0);

    const auto named = [](auto* w, const char* name) {
        w->setObjectName(QString::fromLatin1(name));
        return w;
    };
    formularArtPopup = named(new QComboBox, "formularArtPopup");
    // activated and the clicked signals below are not sent by setCurrentIndex or setChecked. So
    // openFormateBox can fill the controls from the preferences without running these handlers and
    // writing the values back.
    connect(formularArtPopup, &QComboBox::activated, this, [this](int i) { changeFormArt(i); });
    ownKindNameCheck = named(new QCheckBox(QStringLiteral("Eigene Namen je Belegart")), "ownKindNameCheck");
    connect(ownKindNameCheck, &QCheckBox::clicked, this, [this] { changeOwnKindName(); });
    noPrintLogoCheck = named(new QCheckBox(QStringLiteral("Grafiken nicht drucken (nur in PDF und Vorschau)")),
                             "noPrintLogoCheck");
    connect(noPrintLogoCheck, &QCheckBox::clicked, this, [this] { changeNoPrintLogo(); });
    useGrafik1Check = named(new QCheckBox(QStringLiteral("Grafik auf Seite 1:")), "useGrafik1Check");
    useGrafik2Check = named(new QCheckBox(QStringLiteral("Grafik auf Seite 2 - n:")), "useGrafik2Check");
    chooseGrafik1Button = named(new QPushButton(QStringLiteral("Wählen …")), "chooseGrafik1Button");
    chooseGrafik2Button = named(new QPushButton(QStringLiteral("Wählen …")), "chooseGrafik2Button");
    grafikPath1Field = named(new QLineEdit, "grafikPath1Field");
    grafikPath2Field = named(new QLineEdit, "grafikPath2Field");
    for (QPushButton* b : {chooseGrafik1Button, chooseGrafik2Button}) b->setAutoDefault(false);
    for (QLineEdit* f : {grafikPath1Field, grafikPath2Field}) f->setReadOnly(true);
    connect(useGrafik1Check, &QCheckBox::clicked, this, [this] { changeUseGrafik(1); });
    connect(useGrafik2Check, &QCheckBox::clicked, this, [this] { changeUseGrafik(2); });
    connect(chooseGrafik1Button, &QPushButton::clicked, this, [this] { chooseGrafik(1); });
    connect(chooseGrafik2Button, &QPushButton::clicked, this, [this] { chooseGrafik(2); });
    resize(900, 460);
}

// Defined here, where Cells is a complete type: the unique_ptr in the header could not destroy it
// with the forward declaration alone.
ClFormularListbox::~ClFormularListbox() = default;

void ClFormularListbox::didAwake()
{
    ClListbox::didAwake();
    auto* layout = qobject_cast<QVBoxLayout*>(centralWidget() ? centralWidget()->layout() : nullptr);
    if (!layout) return;
    auto* kind = new QHBoxLayout;
    kind->addWidget(new QLabel(QStringLiteral("Belegart:")));
    kind->addWidget(formularArtPopup);
    kind->addStretch(1);
    // The kind is chosen above the table.
    int at = 0;
    // Finds the layout item that is the table or contains it. insertLayout then pushes that item
    // down: with the table at 1, the kind goes to 1 and the table to 2. If no item matches, at
    // stays 0 and the line goes to the top.
    for (int i = 0; i < layout->count(); ++i)
        if (QWidget* w = layout->itemAt(i)->widget(); w && (w == view() || w->isAncestorOf(view()))) at = i;
    layout->insertLayout(at, kind);
    auto* common = new QGridLayout;
    common->addWidget(new QLabel(QStringLiteral("Gemeinsame Grafiken (Briefpapier) aller Formate:")), 0, 0, 1, 3);
    common->addWidget(useGrafik1Check, 1, 0);
    common->addWidget(grafikPath1Field, 1, 1);
    common->addWidget(chooseGrafik1Button, 1, 2);
    common->addWidget(useGrafik2Check, 2, 0);
    common->addWidget(grafikPath2Field, 2, 1);
    common->addWidget(chooseGrafik2Button, 2, 2);
    common->addWidget(ownKindNameCheck, 3, 0, 1, 3);
    common->addWidget(noPrintLogoCheck, 4, 0, 1, 3);
    common->setColumnStretch(1, 1);
    layout->addLayout(common);
}

QStringList ClFormularListbox::toolbarDefaultItemIdentifiers()
{
    return {QStringLiteral("New"),    QStringLiteral("Edit"), QStringLiteral("Duplicate"),
            QStringLiteral("Delete"), QStringLiteral("Font"), QStringLiteral("Color")};
}

QStringList ClFormularListbox::toolbarAllowedItemIdentifiers() { return toolbarDefaultItemIdentifiers(); }

ClBase::InfoLine ClFormularListbox::infoLine()
{
    InfoLine info = ClListbox::infoLine();
    info.title = fmt(loc(QStringLiteral("%@Formular-Formate / Grafiken")), listChanged() ? QStringLiteral("* ") : QString());
    return info;
}

// The kind is stored first because the cells read it as soon as rows are drawn. The controls are
// refreshed before the early return, so a window that is already open shows the current
// preferences too.
void ClFormularListbox::openFormateBox(int64_t kind)
{
    // Kinds out of range are pulled to the nearest end: -3 becomes 0, and formatKindCount or more
    // becomes formatKindCount - 1.
    formularArt_ = std::clamp<int64_t>(kind, 0, formatKindCount - 1);
    showCommonGraphics();
    ownKindNameCheck->setChecked(prefBool(KEY("OwnKindName"), false));
    noPrintLogoCheck->setChecked(prefBool(KEY("NoPrintLogo"), false));
    // Emptied because each call fills it again. Every item carries its kind as data for findData
    // below and for changeFormArt; a kind without a name still gets an entry, such as "Belegart
    // 7".
    formularArtPopup->clear();
    FormDocumentSource& source = formDocumentSource();
    for (int k = 0; k < formatKindCount; ++k) {
        const QString name = source.kindName(k);
        formularArtPopup->addItem(name.isEmpty() ? fmt(QStringLiteral("Belegart %ld"), int64_t(k)) : name, k);
    }
    formularArtPopup->setCurrentIndex(formularArtPopup->findData(int(formularArt_)));
    const Array formats = source.formularFormatArray();
    if (listboxIsOpen() && listStore().data().sameAs(formats)) {
        // Open already: it shows the kind asked for.
        calcDisp(0);
        raise();
        activateWindow();
        return;
    }
    // Open on another company's layouts: those are done with.
    if (listboxIsOpen()) closeListbox();
    // Over a modal window (the settings panel) an ordinary window would take
    // no input until that one closed: there the list is modal over it.
    QWidget* modal = QApplication::activeModalWidget();
    const bool overModal = modal && modal != this;
    openListbox(formats);
    if (overModal) {
        hide();  // modality takes effect only while the window is hidden
        setWindowModality(Qt::ApplicationModal);
        show();
        raise();
        activateWindow();
    }
}

// Reads the preferences of both pages into the controls; button and path field are enabled just
// while the graphic is switched on. chooseGrafik stores the path through relativeDataPath, so
// dataPath is applied before the file is looked up.
void ClFormularListbox::showCommonGraphics()
{
    const struct {
        int page;
        QCheckBox* check;
        QPushButton* choose;
        QLineEdit* field;
    } rows[] = {{1, useGrafik1Check, chooseGrafik1Button, grafikPath1Field},
                {2, useGrafik2Check, chooseGrafik2Button, grafikPath2Field}};
    for (const auto& r : rows) {
        const bool on = prefBool(useKey(r.page), false);
        r.check->setChecked(on);
        r.choose->setEnabled(on);
        r.field->setEnabled(on);
        r.field->setText(shownGraphicPath(dataPath(prefString(defPathKey(r.page)))));
    }
}

// Turns a displayed row into the index of its record in the store; the two can differ when the
// table is filtered or sorted. Callers that test the result take a negative index as no record.
int ClFormularListbox::storeIndex(int row) const { return disp().indexAt(row); }

// Takes a store index, not a row. It marks the record, the session and the list changed before it
// refreshes the info line, whose asterisk depends on listChanged().
void ClFormularListbox::layoutChanged(int index)
{
    listStore().setChanged(index);
    session().noteChanged();
    setListChanged(true);
    showInfoline();
    redrawTable();
}

// ---- Cells

bool ClFormularListbox::shouldEdit(const ListColumn& column, int row)
{
    // Paths are not typed in; a double click opens the file panel for them. A name or mode can be
    // edited only when the layout has a dictionary for the chosen kind, which the mode branch of
    // setCellValue dereferences.
    const auto c = FormatColumn(column.slot);
    if (column.slot == ListColumn::noSlot || c == FormatColumn::Path1 || c == FormatColumn::Path2) return false;
    const int i = storeIndex(row);
    return i >= 0 && formatKindDict(listStore().dict(i), int(formularArt_)).has_value();
}

void ClFormularListbox::setCellValue(const ListColumn& column, int row, const QVariant& value)
{
    const int i = storeIndex(row);
    if (i < 0) return;
    Dict format = listStore().dict(i);
    const int kind = int(formularArt_);
    switch (FormatColumn(column.slot)) {
    case FormatColumn::Name:
        setFormatShownName(format, kind, prefBool(KEY("OwnKindName"), false), value.toString().trimmed());
        layoutChanged(i);
        return;
    case FormatColumn::Mode1:
    case FormatColumn::Mode2: {
        const int page = pageOf(FormatColumn(column.slot));
        bool read = false;
        // Input that is not a whole number is dropped and the old mode kept: " 1 " is trimmed and
        // read as 1, while "x" and an empty cell end at the next check.
        const int64_t mode = value.toString().trimmed().toLongLong(&read);
        if (!read) return;
        setFormatGraphicMode(format, kind, page, mode);
        layoutChanged(i);
        // Using an own graphic that is not chosen yet: ask for it now (cancelled, the mode stays).
        if (mode == 1 && formatGraphicFileName(format, kind, page).isEmpty()
            && dicString(*formatKindDict(format, kind), page == 1 ? KEY("FormatGrafik1Path") : KEY("FormatGrafik2Path")).isEmpty())
            setGraphicOfRow(i, page, QStringLiteral("ME"));
        return;
    }
    default: ClListbox::setCellValue(column, row, value);
    }
}

// Serves layout graphics and common ones alike, so both start in the same remembered folder. That
// folder is saved only after a file was accepted, and is taken from the file's path if the answer
// names none.
QString ClFormularListbox::askForGraphic(int page)
{
    Prompter::PanelRequest request;
    request.kind = Prompter::PanelRequest::Kind::OpenFiles;
    request.title = panelTitle(page);
    request.startFolder = rememberedFolder(KEY("LastPDFDirectory"));
    request.types = {QStringLiteral("pdf"), QStringLiteral("PDF")};
    const Prompter::PanelAnswer answer = prompter().panel(request);
    if (!answer.accepted || answer.paths.isEmpty()) return QString();
    const QString path = answer.paths.front();
    rememberFolder(KEY("LastPDFDirectory"), answer.folder.isEmpty() ? QFileInfo(path).absolutePath() : answer.folder);
    return path;
}

// The argument how opens the log line: setCellValue passes "ME", doubleClick "DC". An empty path
// from the panel ends the method before the layout is touched, so a cancelled choice marks nothing
// as changed here.
void ClFormularListbox::setGraphicOfRow(int index, int page, const QString& how)
{
    const QString path = askForGraphic(page);
    if (path.isEmpty()) return;
    Dict format = listStore().dict(index);
    const int kind = int(formularArt_);
    setFormatGraphic(format, kind, page, path);
    if (page == 1 || how == QLatin1String("DC"))
        logMessage(fmt(QStringLiteral("%@: %@ Grafik%ld-Path: \"%@\""), how,
                       formatShownName(format, kind, prefBool(KEY("OwnKindName"), false)), int64_t(page),
                       dicString(*formatKindDict(format, kind), page == 1 ? KEY("FormatGrafik1Path") : KEY("FormatGrafik2Path"))));
    layoutChanged(index);
}

// ---- Records

void ClFormularListbox::editNameOfLastRow()
{
    // newEntry calls this after calcDisp, because the last displayed row is taken for the new
    // record. The position in columns() doubles as the model's column number.
    const int row = numberOfRows() - 1;
    if (row < 0 || !view() || !model()) return;
    markRow(row, false);
    scrollToButtom();
    const auto& cols = columns();
    for (size_t c = 0; c < cols.size(); ++c)
        if (cols[c].ident == QLatin1String("Name")) {
            const QModelIndex index = model()->index(row, int(c));
            view()->setCurrentIndex(index);
            view()->edit(index);
        }
}

void ClFormularListbox::newEntry()
{
    // The search is dropped first, since a new layout that does not match it could stay hidden and
    // editNameOfLastRow would then open another record's name.
    searchField()->clear();
    state().setSearchString(QString());
    std::optional<Dict> first;
    if (numberOfRows() > 0) first = listStore().dict(storeIndex(0));
    const Dict content = newFormatContent(first);
    int at = -1;
    const Value made = listStore().addListEntry(&content, true, &at);
    if (made.isNull()) return;
    setAktDic(made);
    session().noteChanged();
    setListChanged(true);
    calcDisp(0);
    editNameOfLastRow();
}

// Opens the text of the first selected layout for the current kind; further selected rows are
// ignored. The target gets the record's link and a local copy of the kind instead of the row,
// which may show another record later.
void ClFormularListbox::editEntry()
{
    const std::vector<int> rows = selectedRows();
    if (rows.empty()) return;
    const int i = storeIndex(rows.front());
    const Dict format = listStore().dict(i);
    const int kind = int(formularArt_);
    const std::optional<Dict> perKind = formatKindDict(format, kind);
    if (!perKind) return;
    auto target = std::make_shared<RecordTextTarget>(listStore(), listStore().linkAt(i), kind, [this] {
        setListChanged(true);
        showInfoline();
        redrawTable();
    });
    textEditors().openEditorWithString(dicAttributedString(*perKind, KEY("Text")),
                                       fmt(QStringLiteral("%@ / %@"), dicString(format, KEY("Name")),
                                           formularArtPopup->currentText()),
                                       target);
}

// The whole selection is checked against the full store before anything is removed. One refusal
// stops the deletion of all selected layouts; the base class deletes only when the refusal text is
// empty.
void ClFormularListbox::deleteEntry()
{
    std::vector<Dict> selected;
    for (int row : selectedRows()) selected.push_back(listStore().dict(storeIndex(row)));
    const QString refusal = formatDeleteRefusal(listStore().data(), selected);
    if (!refusal.isEmpty()) {
        errBox(refusal);
        return;
    }
    ClListbox::deleteEntry();
}

// "Pos" and "ChangeTime" open the text and a path column opens the file panel; name and mode do
// nothing here, as they are edited in the cell. The column comes from the view's current index,
// only the row from the argument.
void ClFormularListbox::doubleClick(int row)
{
    if (row < 0 || !view()) return;
    const int c = view()->currentIndex().column();
    if (c < 0 || c >= int(columns().size())) return;
    const ListColumn& column = columns()[size_t(c)];
    if (column.ident == QLatin1String("Pos") || column.ident == QLatin1String("ChangeTime")) {
        editEntry();
    } else if (column.ident == QLatin1String("FormatGrafik1Path") || column.ident == QLatin1String("FormatGrafik2Path")) {
        const int i = storeIndex(row);
        if (i >= 0 && formatKindDict(listStore().dict(i), int(formularArt_)))
            setGraphicOfRow(i, column.ident == QLatin1String("FormatGrafik1Path") ? 1 : 2, QStringLiteral("DC"));
    }
    redrawTable();
}

// ---- Settings controls

void ClFormularListbox::changeFormArt(int popupIndex)
{
    const QVariant kind = formularArtPopup->itemData(popupIndex);
    if (!kind.isValid()) return;
    formularArt_ = kind.toLongLong();
    calcDisp(0);
}

// Switching a graphic off keeps its stored path, so switching it on again brings back the earlier
// choice.
void ClFormularListbox::changeUseGrafik(int page)
{
    QCheckBox* check = page == 1 ? useGrafik1Check : useGrafik2Check;
    prefSetBool(useKey(page), check->isChecked());
    (page == 1 ? chooseGrafik1Button : chooseGrafik2Button)->setEnabled(check->isChecked());
    (page == 1 ? grafikPath1Field : grafikPath2Field)->setEnabled(check->isChecked());
}

void ClFormularListbox::chooseGrafik(int page)
{
    const QString path = askForGraphic(page);
    if (path.isEmpty()) return;
    prefSetObject(defPathKey(page), Value(relativeDataPath(path)));
    (page == 1 ? grafikPath1Field : grafikPath2Field)->setText(shownGraphicPath(path));
}

void ClFormularListbox::changeOwnKindName()
{
    prefSetBool(KEY("OwnKindName"), ownKindNameCheck->isChecked());
    // The name column is read with this preference, so the table has to be drawn again.
    redrawTable();
}

void ClFormularListbox::changeNoPrintLogo() { prefSetBool(KEY("NoPrintLogo"), noPrintLogoCheck->isChecked()); }
