/*
 * Runs one reusable dialog over a working copy of a document header held in edit_. openEditFakt
 * begins the copy, fillFields puts it into the widgets, and the dialog then runs modally. A few
 * clicks (the kind boxes, the discount box, unticking the value date) change the copy at once,
 * while the other inputs are gathered by collectInput only when storing. OK, Next and Previous all
 * pass through storeInput, which checks, reads, stores and ends the copy, so edit_.begin must
 * succeed again before the widgets are filled for another document. Stepping also depends on the
 * list functions given to setListRows and on the row kept in session().disp_pos.
 */
#include "documents/widgets/ClEditFaktur.h"

#include "contacts/functions/PersonLookups.h"
#include "contacts/store/Persons.h"
#include "contacts/widgets/FormParts.h"
#include "contacts/widgets/RichTextField.h"
#include "core/access/RecordAccess.h"
#include "core/messages/MessageBoxes.h"
#include "core/text/Format.h"
#include "core/units/AmountText.h"
#include "core/units/DateText.h"
#include "core/units/DayNumbers.h"
#include "core/widgets/TextFields.h"
#include "documents/functions/FaktFunctions.h"
#include "documents/functions/FaktTitle.h"
#include "documents/store/Documents.h"
#include "documents/widgets/DocumentDialogs.h"
#include "framework/widgets/ClDragDropView.h"
#include "framework/widgets/ClMyDatePicker.h"
#include "framework/widgets/DialogAttachments.h"
#include "platform/Workspace.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QUrl>
#include <QVBoxLayout>

namespace {
QLineEdit* numberField(const QString& name, const QString& label)
{
    QLineEdit* f = formField();
    f->setObjectName(name);
    setFieldKind(f, FieldKind::Integer, label);
    f->setMaximumWidth(110);
    return f;
}

QCheckBox* check(const QString& name, const QString& title)
{
    auto* c = new QCheckBox(title);
    c->setObjectName(name);
    return c;
}

QLabel* label(const QString& name)
{
    auto* l = new QLabel;
    l->setObjectName(name);
    return l;
}

// withTime sets both the picker's mode and its field kind, so the two cannot disagree about
// whether a time belongs to the entry.
ClMyDatePicker* datePicker(const QString& name, const QString& label, bool withTime = false)
{
    auto* p = new ClMyDatePicker;
    p->setObjectName(name);
    p->setWithTime(withTime);
    setFieldKind(p, withTime ? FieldKind::DateTime : FieldKind::Date, label);
    return p;
}

// The outlet names of the kinds, in kind order.
const char* const kindOutlets[ClEditFaktur::shownKinds] = {"angebot", "auftrag", "confirm", "liefer",  "rechnung", "mahn1",
                                                           "mahn2",   "mahn3",   "einkauf", "gutschrift", "brief"};

// The locale is fixed to German so that the weekday matches the German form whatever the system
// language is. An invalid date gives an empty text, which clears the label.
QString weekday(const QDate& d)
{
    return d.isValid() ? QLocale(QLocale::German, QLocale::Germany).dayName(d.dayOfWeek(), QLocale::ShortFormat) : QString();
}

// The rows of the document list, while it is there.
ClEditFaktur::ListRows& listRows()
{
    // Both functions are empty until setListRows is called. openEditFakt and step test for that
    // before they use them.
    static ClEditFaktur::ListRows rows;
    return rows;
}

// A QPointer turns null by itself when the dialog is deleted, so editFakturDialog can tell that it
// has to make a new one.
QPointer<ClEditFaktur>& theDialog()
{
    static QPointer<ClEditFaktur> dialog;
    return dialog;
}
} // namespace

ClEditFaktur::ClEditFaktur(QWidget* parent) : ClDialog(parent, Body::Scrolling)
{
    setModulName(QStringLiteral("EditFaktur"));
    setObjectName(QStringLiteral("EditFaktur"));
    buildForm();
    resize(1100, 660);
}

ClEditFaktur::~ClEditFaktur() = default;

// Called once from the constructor, before a document is open. It therefore sets only layout,
// names and connections; the contents come from fillFields each time a document is shown.
void ClEditFaktur::buildForm()
{
    auto* top = new QHBoxLayout;
    body()->addLayout(top);

    // The kinds with their dates and PDF files.
    auto* kinds = new QGroupBox(QStringLiteral("Datum als"));
    auto* kg = new QGridLayout(kinds);
    kg->setVerticalSpacing(3);
    for (int k = 0; k < shownKinds; ++k) {
        const QString base = QString::fromLatin1(kindOutlets[k]);
        // One index k ties together the box, the date picker, the PDF button, the grid row and the
        // name in kindOutlets: k = 0 gives angebotCheck, angebotDate and angebotPdf. The title
        // here is a default that fillFields replaces with the document's own kind name.
        checkTab[size_t(k)] = check(base + QStringLiteral("Check"), defaultKindName(k));
        dateTab[size_t(k)] = datePicker(base + QStringLiteral("Date"), defaultKindName(k));
        pdfTab[size_t(k)] = new QPushButton(QStringLiteral("PDF"));
        pdfTab[size_t(k)]->setObjectName(base + QStringLiteral("Pdf"));
        pdfTab[size_t(k)]->setToolTip(QStringLiteral("Die gesicherte PDF-Datei öffnen"));
        // Push buttons in a Qt dialog can otherwise become the default button, and Enter would
        // then open a PDF.
        pdfTab[size_t(k)]->setAutoDefault(false);
        kg->addWidget(checkTab[size_t(k)], k, 0);
        kg->addWidget(dateTab[size_t(k)], k, 1);
        kg->addWidget(pdfTab[size_t(k)], k, 2);
        // The signal is clicked, not toggled: Qt does not send it for setChecked. fillFields and
        // showKind can thus set the boxes without running the action and changing the working
        // copy.
        connect(checkTab[size_t(k)], &QCheckBox::clicked, this, [this, k] { changeFormArt(k); });
        connect(pdfTab[size_t(k)], &QPushButton::clicked, this, [this, k] { openPdf(k); });
    }
    kg->setColumnMinimumWidth(1, 110);
    // The kinds fill rows 0 to 10. The empty row 11 takes the spare height, so the kinds stay
    // close together at the top.
    kg->setRowStretch(shownKinds, 1);
    top->addWidget(kinds);

    // Numbers, customer, dates, discount, sums and interval.
    auto* mid = new QWidget;
    QFormLayout* m = formLayout(mid);
    m->setContentsMargins(0, 0, 0, 0);
    faktNrField = numberField(QStringLiteral("faktNrField"), QStringLiteral("F-Nr."));
    rechNrField = numberField(QStringLiteral("rechNrField"), QStringLiteral("Rechnungs-Nr."));
    buchNrField = numberField(QStringLiteral("buchNrField"), QStringLiteral("Buchungs-Nr."));
    m->addRow(QStringLiteral("F-Nr.:"), faktNrField);
    m->addRow(QStringLiteral("Rechnungs-Nr.:"), rechNrField);
    m->addRow(QStringLiteral("Buchungs-Nr.:"), buchNrField);
    kundNrField = formField();
    kundNrField->setObjectName(QStringLiteral("kundNrField"));
    kundNrField->setReadOnly(true);
    kundNrField->setMaximumWidth(110);
    kundeNameTxt = label(QStringLiteral("kundeNameTxt"));
    m->addRow(QStringLiteral("Kunde:"), formRow({kundNrField, kundeNameTxt}, {0, 1}));
    valutaCheck = check(QStringLiteral("valutaCheck"), QStringLiteral("Valuta"));
    valutaDate = datePicker(QStringLiteral("valutaDate"), QStringLiteral("Valuta"));
    valutaWeekdayTxt = label(QStringLiteral("valutaWeekdayTxt"));
    // The picker is told its weekday label, but fillFields and setValuta still write the label
    // themselves after they set a date.
    valutaDate->weekdayTxt = valutaWeekdayTxt;
    m->addRow(QString(), formRow({valutaCheck, valutaDate, valutaWeekdayTxt}));
    remindCheck = check(QStringLiteral("remindCheck"), QStringLiteral("Erinnerung"));
    remindDate = datePicker(QStringLiteral("remindDate"), QStringLiteral("Erinnerung"), true);
    remindWeekdayTxt = label(QStringLiteral("remindWeekdayTxt"));
    remindDate->weekdayTxt = remindWeekdayTxt;
    m->addRow(QString(), formRow({remindCheck, remindDate, remindWeekdayTxt}));
    rabattCheck = check(QStringLiteral("rabattCheck"), QStringLiteral("Rabatt"));
    rabattField = formField();
    rabattField->setObjectName(QStringLiteral("rabattField"));
    setFieldKind(rabattField, FieldKind::Percent, QStringLiteral("Rabatt"));
    rabattField->setMaximumWidth(80);
    rabattTxt = label(QStringLiteral("rabattTxt"));
    rabattTxt->setText(QStringLiteral("%"));
    m->addRow(QString(), formRow({rabattCheck, rabattField, rabattTxt}));
    nettoSumTxt = label(QStringLiteral("nettoSumTxt"));
    bruttoSumTxt = label(QStringLiteral("bruttoSumTxt"));
    anzahlungTxt = label(QStringLiteral("anzahlungTxt"));
    m->addRow(QStringLiteral("Summe netto:"), nettoSumTxt);
    m->addRow(QStringLiteral("Summe brutto:"), bruttoSumTxt);
    m->addRow(QStringLiteral("Anzahlungen:"), anzahlungTxt);
    intervalField = numberField(QStringLiteral("intervalField"), QStringLiteral("Intervall"));
    intervalField->setMaximumWidth(60);
    intervalPopup = new QComboBox;
    intervalPopup->setObjectName(QStringLiteral("intervalPopup"));
    // The order is part of the stored data: fillFields selects the item by FaktIntervalUnit and
    // collectInput hands back the item's index. A 2 means "Monate", so moving or inserting items
    // would change the meaning of existing documents.
    intervalPopup->addItems({QStringLiteral("Tage"), QStringLiteral("Wochen"), QStringLiteral("Monate"), QStringLiteral("Jahre")});
    m->addRow(QStringLiteral("Wiederholen alle:"), formRow({intervalField, intervalPopup}));
    top->addWidget(mid, 1);

    // Flags, references, remark, shop order and attachments.
    auto* right = new QWidget;
    auto* r = new QVBoxLayout(right);
    r->setContentsMargins(0, 0, 0, 0);
    r->setSpacing(3);
    gebuchtCheck = check(QStringLiteral("gebuchtCheck"), QStringLiteral("Gebucht"));
    lagerSubCheck = check(QStringLiteral("lagerSubCheck"), QStringLiteral("Aus dem Lager genommen"));
    lagerAddCheck = check(QStringLiteral("lagerAddCheck"), QStringLiteral("Ins Lager gelegt"));
    erledigtCheck = check(QStringLiteral("erledigtCheck"), QStringLiteral("Erledigt"));
    gedrucktCheck = check(QStringLiteral("gedrucktCheck"), QStringLiteral("Gedruckt"));
    faxCheck = check(QStringLiteral("faxCheck"), QStringLiteral("Gefaxt"));
    emailCheck = check(QStringLiteral("emailCheck"), QStringLiteral("Per E-Mail verschickt"));
    autorBezahltCheck = check(QStringLiteral("autorBezahltCheck"), QStringLiteral("Kommission abgerechnet"));
    vertreterBezahltCheck = check(QStringLiteral("vertreterBezahltCheck"), QStringLiteral("In Abrechnungsdatei"));
    for (QCheckBox* c : {gebuchtCheck, lagerSubCheck, lagerAddCheck, erledigtCheck, gedrucktCheck, faxCheck, emailCheck,
                         autorBezahltCheck, vertreterBezahltCheck})
        r->addWidget(c);
    auto* refs = new QWidget;
    QFormLayout* f = formLayout(refs);
    f->setContentsMargins(0, 6, 0, 0);
    ihrZeichenField = formField();
    ihrZeichenField->setObjectName(QStringLiteral("ihrZeichenField"));
    unserZeichenField = formField();
    unserZeichenField->setObjectName(QStringLiteral("unserZeichenField"));
    shopIdField = formField();
    shopIdField->setObjectName(QStringLiteral("shopIdField"));
    bemerkField = formField();
    bemerkField->setObjectName(QStringLiteral("bemerkField"));
    f->addRow(QStringLiteral("Ihr Zeichen:"), ihrZeichenField);
    f->addRow(QStringLiteral("Unser Zeichen:"), unserZeichenField);
    f->addRow(QStringLiteral("Shop-Bestellung:"), shopIdField);
    f->addRow(QStringLiteral("Bemerkung:"), bemerkField);
    anhangButton = new QPushButton(QStringLiteral("0 Anhänge"));
    anhangButton->setObjectName(QStringLiteral("anhangButton"));
    anhangButton->setAutoDefault(false);
    anhangButton->setToolTip(QStringLiteral("Die Anhänge des Belegs (Dateien hierher ziehen)"));
    // The lambda asks edit_ anew on each call, because the dialog is reused and edit_ works on
    // another document after a step.
    attachments_ = new DialogAttachments(anhangButton, AttachmentKind::Document, QStringLiteral("Faktur-Anhänge verwalten"),
                                         [this]() -> RecordEdit& { return edit_.dictEdit(); }, this);
    f->addRow(QString(), attachments_->dropView());
    r->addWidget(refs);
    r->addStretch(1);
    top->addWidget(right, 1);

    auto* info = new QGroupBox(QStringLiteral("Info"));
    auto* iv = new QVBoxLayout(info);
    textView = new RichTextField;
    textView->setObjectName(QStringLiteral("textView"));
    textView->setMinimumHeight(120);
    iv->addWidget(textView);
    body()->addWidget(info, 1);

    // These three also use clicked, for the same reason as the kind boxes: filling the form must
    // not propose new dates or clear stored ones.
    connect(rabattCheck, &QCheckBox::clicked, this, [this] { changeRabatt(); });
    connect(valutaCheck, &QCheckBox::clicked, this, [this] { setValuta(); });
    connect(remindCheck, &QCheckBox::clicked, this, [this] { setReminder(); });
}

// ---- Opening

bool ClEditFaktur::openEditFakt(int fPos, int disp, bool newEntry)
{
    // A second call while the dialog is open only brings it to the front. The requested document
    // is not loaded, so the edit in progress is not lost, and true tells the caller that this call
    // did not end with OK.
    if (dialogIsOpen()) {
        makeKeyAndOrderFront();
        return true;
    }
    if (!edit_.begin(documents(), fPos)) return true;
    // From the document list it steps through the list's rows; from the
    // document window there is nothing to step to.
    const bool stepping = disp >= 0 && listRows().indexOfRow;
    // A row of -1 is what switches stepping off, as step returns at once for it. With a list set,
    // disp = 4 is kept as 4 and Next goes to row 5.
    session().disp_pos = stepping ? disp : -1;
    session().newEntry = newEntry;
    session().showNextButton = stepping;
    session().record().clear();
    fillFields();
    markShownWithin(this);
    // The same dialog serves one document after another, so a scroll position left from the last
    // use is put back to the top.
    if (bodyScrollArea()) bodyScrollArea()->ensureVisible(0, 0);
    bemerkField->setFocus();
    const int exit = openDialog(0, true);
    return exit != ExitOk;
}

// Shows what the working copy holds for the kind. Day number 0 stands for no date: the box is
// unticked and the picker emptied and hidden. collectInput later relies on that hidden state.
void ClEditFaktur::showKind(int k)
{
    const uint16_t day = edit_.last().dateOld[k];
    checkTab[size_t(k)]->setChecked(day != 0);
    dateTab[size_t(k)]->setDate(day != 0 ? qdateOfDayNumber(day) : QDate());
    dateTab[size_t(k)]->setVisible(day != 0);
}

// Needs a successful edit_.begin, as all contents come from the working copy. Numbers, flags and
// sums are taken from the record r; texts, value date, reminder, discount rate and interval from
// the dictionary w.
void ClEditFaktur::fillFields()
{
    Documents& docs = edit_.docs();
    const int i = edit_.index();
    const FaktRecord& r = edit_.last();
    const Dict& w = edit_.working();
    setWindowTitle(fmt(QStringLiteral("Belegdaten (%@)"), faktTitle(docs, i, r.fStatus)));
    for (int k = 0; k < shownKinds; ++k) {
        checkTab[size_t(k)]->setText(docs.kindName(k));
        showKind(k);
        const QFileInfo pdf(faktPdfPath(docs, i, k));
        // The button appears only for a regular file with content. A missing file or one of 0
        // bytes leaves it hidden.
        pdfTab[size_t(k)]->setVisible(!pdf.filePath().isEmpty() && pdf.isFile() && pdf.size() > 0);
    }
    setFieldLong(faktNrField, r.fFakt_nr);
    setFieldLong(rechNrField, r.fRech_nr());
    setFieldLong(buchNrField, r.fBuch_nr);
    // The link decides whether a customer is shown at all, but number and name are those kept in
    // the document, not those of the person found.
    if (pers4Link(persons(), Link(uint32_t(r.fPersLink)))) {
        setFieldString(kundNrField, dicString(w, KEY("FaktKundenNr")));
        kundeNameTxt->setText(dicString(w, KEY("Name")));
    } else {
        setFieldString(kundNrField, QString());
        kundeNameTxt->setText(QStringLiteral("---- Kein Kunde/Lieferant ----"));
    }
    // The presence of the key is the on/off state; there is no separate flag. The date passes
    // through a day number, so a time of day in it is dropped, whereas the reminder below keeps
    // its time.
    const bool valuta = w.contains(KEY("ValutaDate"));
    valutaCheck->setChecked(valuta);
    valutaDate->setDate(valuta ? qdateOfDayNumber(dayNumberOfDate(dicDate(w, KEY("ValutaDate")))) : QDate());
    valutaWeekdayTxt->setText(weekday(valuta ? valutaDate->date() : QDate()));
    valutaDate->setVisible(valuta);
    valutaWeekdayTxt->setVisible(valuta);
    const bool remind = w.contains(KEY("RemindTime"));
    remindCheck->setChecked(remind);
    remindDate->setDateTime(remind ? dateTimeOfDate(dicDate(w, KEY("RemindTime"))) : QDateTime());
    remindWeekdayTxt->setText(weekday(remind ? remindDate->date() : QDate()));
    remindDate->setVisible(remind);
    remindWeekdayTxt->setVisible(remind);
    gebuchtCheck->setChecked(r.has(FaktBit::gebucht));
    lagerSubCheck->setChecked(r.has(FaktBit::lager_sub));
    lagerAddCheck->setChecked(r.has2(FaktBit2::lager_add));
    erledigtCheck->setChecked(r.has(FaktBit::erledigt));
    gedrucktCheck->setChecked(r.has(FaktBit::gedruckt));
    faxCheck->setChecked(r.has(FaktBit::gefaxt));
    emailCheck->setChecked(r.has(FaktBit::e_mail));
    autorBezahltCheck->setChecked(r.has(FaktBit::autor_bez));
    vertreterBezahltCheck->setChecked(r.has(FaktBit::BAG_bezahlt));
    rabattCheck->setChecked(r.has(FaktBit::rabatt));
    // The rate is filled in even while the discount is off and its field hidden, so ticking the
    // box brings the stored rate back into view.
    setFieldDouble(rabattField, dicDouble(w, KEY("RabProz")));
    rabattField->setVisible(r.has(FaktBit::rabatt));
    rabattTxt->setVisible(r.has(FaktBit::rabatt));
    nettoSumTxt->setText(amountText(r.fSum_netto, QString(), true));
    bruttoSumTxt->setText(amountText(r.fSum_brutto, QString(), true));
    anzahlungTxt->setText(amountText(sumAnzahlungen(w), QString(), true));
    setFieldLong(intervalField, dicLong(w, KEY("FaktInterval")));
    // A stored unit outside the list is pulled to its nearest end, so that an item is selected: 7
    // shows "Jahre", -1 shows "Tage".
    intervalPopup->setCurrentIndex(int(std::clamp<int64_t>(dicLong(w, KEY("FaktIntervalUnit")), 0, 3)));
    setFieldString(ihrZeichenField, dicString(w, KEY("FaktIhrZeichen")));
    setFieldString(unserZeichenField, dicString(w, KEY("FaktUnsZeichen")));
    setFieldString(bemerkField, dicString(w, KEY("Remark")));
    setFieldString(shopIdField, dicString(w, KEY("OrderId")));
    textView->setRichText(dicAttributedString(w, KEY("Info")));
    attachments_->showCount();
    const Value* created = w.find(KEY("CreateTime"));
    const Value* changed = w.find(KEY("ChangeTime"));
    // A time that is missing or not stored as a date becomes nullopt, so toDate is called only on
    // a real date value.
    const std::optional<Date> c = created && created->isDate() ? std::optional<Date>(created->toDate()) : std::nullopt;
    const std::optional<Date> changedAt = changed && changed->isDate() ? std::optional<Date>(changed->toDate()) : std::nullopt;
    createTimeTxt()->setText(fmt(QStringLiteral("Erstellt: %@ %@ Geändert: %@ %@"), dateText(c, 1), timeText(c, 0),
                                 dateText(changedAt, 1), timeText(changedAt, 0)));
}

// ---- Actions

void ClEditFaktur::changeFormArt(int kind)
{
    // What the user typed into the picker so far counts as the kind's date.
    if (dateTab[size_t(kind)]->isVisible() && dateTab[size_t(kind)]->isReadable())
        edit_.last().dateOld[kind] = dateTab[size_t(kind)]->holdsNoDate()
                                         ? 0
                                         : uint16_t(dayNumberOfQDate(dateTab[size_t(kind)]->date()));
    // An invoice number typed just now counts for the kinds that need one.
    const int64_t rechNr = fieldString(rechNrField).trimmed().toLongLong();
    // Qt's toLongLong gives 0 for text it cannot read, so without the fieldReadable test a
    // mistyped number would overwrite the one in the copy with 0. The range is checked before the
    // value is narrowed to 32 bits. An entry that fails leaves the copy unchanged here.
    if (fieldReadable(rechNrField) && rechNr >= 0 && rechNr <= maxHeaderNumber) edit_.last().setFRech_nr(int32_t(rechNr));
    // Comes after the typed date and invoice number have reached the working copy, since
    // toggleKind works on that copy.
    edit_.toggleKind(kind, todayDayNumber());
    // The click has already flipped the box. Reading the day back makes box and picker follow what
    // toggleKind left in the copy, even if that differs from the click.
    showKind(kind);
}

// The flag goes straight into the working copy because collectInput does not carry it. Hiding the
// field does not clear its rate.
void ClEditFaktur::changeRabatt()
{
    edit_.last().set(FaktBit::rabatt, rabattCheck->isChecked());
    rabattField->setVisible(rabattCheck->isChecked());
    rabattTxt->setVisible(rabattCheck->isChecked());
}

// Ticking only fills the picker, with the proposed date or else today; the copy receives the date
// when the input is stored. Unticking clears it in the copy at once.
void ClEditFaktur::setValuta()
{
    const bool on = valutaCheck->isChecked();
    if (on) {
        const std::optional<Date> due = edit_.valutaProposal();
        valutaDate->setDate(qdateOfDayNumber(due ? dayNumberOfDate(*due) : todayDayNumber()));
        valutaWeekdayTxt->setText(weekday(valutaDate->date()));
    } else {
        edit_.clearValuta();
    }
    valutaDate->setVisible(on);
    valutaWeekdayTxt->setVisible(on);
}

// Ticking proposes today at 00:00. Neither direction touches the working copy: collectInput reads
// box and picker and passes no reminder when the box is off.
void ClEditFaktur::setReminder()
{
    const bool on = remindCheck->isChecked();
    if (on) {
        remindDate->setDateTime(QDateTime(qdateOfDayNumber(todayDayNumber()), QTime(0, 0)));
        remindWeekdayTxt->setText(weekday(remindDate->date()));
    }
    remindDate->setVisible(on);
    remindWeekdayTxt->setVisible(on);
}

void ClEditFaktur::openPdf(int kind)
{
    // The file is looked up again on the click, as it may have been moved or deleted since
    // fillFields decided to show the button. A refused open gives the same message as a missing
    // file.
    const QString path = faktPdfPath(edit_.docs(), edit_.index(), kind);
    if (path.isEmpty() || !QFileInfo(path).isFile() || !workspace().open(QUrl::fromLocalFile(path)))
        errBox(fmt(QStringLiteral("%@\nist nicht (mehr) vorhanden."), path));
}

void ClEditFaktur::openAnhang() { attachments_->open(); }

// ---- Reading and storing

bool ClEditFaktur::collectInput(HeaderInput& in)
{
    // All three numbers are checked before anything is written to in, and the first bad one gets
    // the focus with its text selected. An empty field reads as 0 and passes.
    for (QLineEdit* f : {faktNrField, rechNrField, buchNrField}) {
        const int64_t v = fieldString(f).trimmed().toLongLong();
        if (v < 0 || v > maxHeaderNumber) {
            errBox(fmt(QStringLiteral("Die Nummer %@ ist zu groß (höchstens %ld)."), fieldString(f).trimmed(),
                       maxHeaderNumber));
            f->setFocus();
            f->selectAll();
            return false;
        }
    }
    for (int k = 0; k < shownKinds; ++k) {
        ClMyDatePicker* p = dateTab[size_t(k)];
        // A hidden picker means that the kind is off and gives 0, as does a visible one without a
        // date. Qt also reports children of a hidden window as not visible, so this has to run
        // before the dialog closes.
        in.kindDates[size_t(k)] = p->isVisible() && !p->holdsNoDate() ? uint16_t(dayNumberOfQDate(p->date())) : uint16_t(0);
    }
    // Both conditions are needed: a ticked box with an emptied picker counts as no value date. The
    // reminder follows the same rule.
    in.valuta = valutaCheck->isChecked() && !valutaDate->holdsNoDate()
                    ? std::optional<Date>(dateOfDayNumber(dayNumberOfQDate(valutaDate->date())))
                    : std::nullopt;
    in.remind = remindCheck->isChecked() && !remindDate->holdsNoDate()
                    ? std::optional<Date>(dateOfDateTime(remindDate->dateTime()))
                    : std::nullopt;
    in.faktNr = fieldString(faktNrField).trimmed().toLongLong();
    in.rechNr = fieldString(rechNrField).trimmed().toLongLong();
    in.buchNr = fieldString(buchNrField).trimmed().toLongLong();
    // A discount is read only where it was typed, so that a stored fraction stays exact.
    if (fieldEdited(rabattField)) in.rabProz = fieldDouble(rabattField);
    in.interval = fieldString(intervalField).trimmed().toLongLong();
    in.intervalUnit = intervalPopup->currentIndex();
    in.ihrZeichen = fieldString(ihrZeichenField);
    in.unsZeichen = fieldString(unserZeichenField);
    in.remark = fieldString(bemerkField);
    in.orderId = fieldString(shopIdField);
    // Untouched text is not read back, so the stored info is not replaced by the field's own
    // rendering of it.
    if (fieldEdited(textView)) in.info = textView->richText();
    // These boxes have no click action, so their state reaches the working copy only through in.
    in.gebucht = gebuchtCheck->isChecked();
    in.lagerSub = lagerSubCheck->isChecked();
    in.lagerAdd = lagerAddCheck->isChecked();
    in.erledigt = erledigtCheck->isChecked();
    in.gedruckt = gedrucktCheck->isChecked();
    in.gefaxt = faxCheck->isChecked();
    in.eMail = emailCheck->isChecked();
    in.autorBez = autorBezahltCheck->isChecked();
    in.bagBezahlt = vertreterBezahltCheck->isChecked();
    return true;
}

// The order matters: acceptFields must agree before the fields are read, and readFields must have
// filled the working copy before store writes it. Each early return before the switch leaves the
// edit open, so the user can correct the entry and try again.
bool ClEditFaktur::storeInput()
{
    if (!acceptFields()) return false;
    HeaderInput in;
    if (!collectInput(in)) return false;
    edit_.readFields(in);
    switch (edit_.store()) {
    case HeaderEdit::Stored::Stay: return false;
    case HeaderEdit::Stored::Gone:
        // The base class's cancel is called because the edit has just been ended here; the
        // dialog's own cancel would cancel and end it a second time. Returning false stops ok and
        // step from going on with a closed dialog.
        edit_.end();
        ClDialog::cancel();
        return false;
    default: break;
    }
    // Only the edit ends here. Closing the dialog or showing the next document is left to the
    // caller, and step needs edit_ free for its next begin.
    edit_.end();
    return true;
}

void ClEditFaktur::ok()
{
    if (storeInput()) ClDialog::ok();
}

void ClEditFaktur::next() { step(ExitNext, 1); }

void ClEditFaktur::previous() { step(ExitPrevious, -1); }

void ClEditFaktur::step(uint8_t exitCode, int delta)
{
    // The row is tested first, so without a list nothing is stored. With one, the current document
    // is stored before the move, and it stays stored even when there is no neighbour to go to.
    if (session().disp_pos < 0 || !storeInput()) return;
    // Row and modality are read before session().step runs, as the callback changes disp_pos and
    // opens the dialog again.
    const int64_t row = session().disp_pos + delta;
    const bool modal = session().modal();
    session().step(exitCode, [&] {
        const ListRows& rows = listRows();
        const int i = rows.indexOfRow ? rows.indexOfRow(row) : -1;
        // Leaving the list ends here: from row 0, Previous asks for row -1, for which indexOfRow
        // gives -1. A document that cannot be opened for editing is treated the same way.
        if (i < 0 || !edit_.begin(documents(), i)) return false;
        // The selection and disp_pos move only after begin has succeeded, so they do not point to
        // a document the dialog failed to open.
        if (rows.markRow) rows.markRow(row);
        session().disp_pos = row;
        fillFields();
        openDialog(0, modal);
        return true;
    });
}

// The working copy is dropped and the edit ended before the base class closes the dialog.
void ClEditFaktur::cancel()
{
    edit_.cancel();
    edit_.end();
    ClDialog::cancel();
}

// Static, so the list can register before the dialog exists. Passing an empty ListRows takes the
// list away again: later openings offer no stepping, and a step already possible finds no row.
void ClEditFaktur::setListRows(ListRows rows) { listRows() = std::move(rows); }

// The dialog has no parent, so no other widget deletes it. It is made again if it was deleted in
// between.
ClEditFaktur* editFakturDialog()
{
    QPointer<ClEditFaktur>& d = theDialog();
    if (!d) {
        d = new ClEditFaktur;
        static bool once = false;
        // Connected once per program run, although the dialog may be made several times; otherwise
        // each new dialog would add another connection. Deleting at aboutToQuit matters because
        // widgets must not outlive the application object.
        if (!once) QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] { resetEditFakturDialog(); });
        once = true;
    }
    return d;
}

// Works without a dialog too, as deleting a null pointer does nothing. Pointers obtained earlier
// from editFakturDialog are invalid afterwards.
void resetEditFakturDialog()
{
    QPointer<ClEditFaktur>& d = theDialog();
    delete d.data();
    d = nullptr;
}

bool openEditFakt(int fPos, int disp, bool newEntry) { return editFakturDialog()->openEditFakt(fPos, disp, newEntry); }
