/*
 * Edits one line of a document in a dialog whose widgets only show and collect values, while edit_
 * holds the line and works out its prices. begin() loads a line into edit_ and setFields() shows
 * it; each price action passes its field to edit_ and then reads the resulting figures back
 * through showWerte(). OK, Next and Previous first accept the fields and store through
 * collectData(), and only then close or move on. filling_ is set while code writes to the widgets,
 * so that their change signals do not count as user input.
 */
#include "documents/widgets/ClEditArtikelAnzahl.h"

#include "articles/functions/Stock.h"
#include "articles/neighbours/ArticleDialogs.h"
#include "articles/store/Articles.h"
#include "contacts/widgets/FormParts.h"
#include "contacts/widgets/RichTextField.h"
#include <QTextDocument>
#include <QTextCursor>
#include "core/widgets/UiState.h"
#include "forms/text/FormatLookup.h"
#include "core/richtext/RichTextDocument.h"
#include "core/access/RecordAccess.h"
#include "core/settings/RecordImages.h"
#include "core/state/Globals.h"
#include "core/units/AmountText.h"
#include "core/units/DayNumbers.h"
#include "core/units/DecimalText.h"
#include "core/widgets/MoneyFields.h"
#include "core/widgets/TextFields.h"
#include "core/widgets/UnitPopups.h"
#include "documents/neighbours/DocumentWindows.h"
#include "documents/store/Documents.h"
#include "documents/widgets/DocumentDialogs.h"
#include "framework/dialog/DialogExit.h"
#include "framework/widgets/ClMyDatePicker.h"
#include "framework/widgets/ClMyImageView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// The quick quantities 1 to 10.
constexpr int quickQuantities = 10;

// Not an auto-default button, so Return in a field does not set off its action.
QPushButton* button(const QString& text)
{
    auto* b = new QPushButton(text);
    b->setAutoDefault(false);
    return b;
}

// A field the user typed into since it was filled: read once.
bool takeTyped(QLineEdit* field)
{
    // editingFinished also comes when a field merely loses the focus. The modified flag tells
    // typing from that, and clearing it keeps Return followed by leaving the field from running
    // the same change twice.
    if (!field->isModified()) return false;
    field->setModified(false);
    return true;
}

std::optional<Date> pickerDate(const ClMyDatePicker* picker)
{
    if (picker->holdsNoDate()) return std::nullopt;
    return dateOfDateTime(picker->dateTime());
}

void setPicker(ClMyDatePicker* picker, const std::optional<Date>& d)
{
    // An invalid QDate stands for "no date", the counterpart of the nullopt that pickerDate()
    // returns for an empty picker.
    if (d) picker->setDateTime(dateTimeOfDate(*d));
    else picker->setDate(QDate());
}
} // namespace

ClEditArtikelAnzahl::ClEditArtikelAnzahl(QWidget* parent) : ClDialog(parent, Body::Scrolling)
{
    setModulName(QStringLiteral("EditArtikelAnzahl"));
    setObjectName(QStringLiteral("EditArtikelAnzahl"));
    buildForm();
    resize(1200, 660);
}

// ---- Layout

void ClEditArtikelAnzahl::buildForm()
{
    auto* columns = new QHBoxLayout;
    columns->setSpacing(10);
    // The text and price columns share the width 11 to 10; the side column has a fixed width and
    // takes no stretch.
    columns->addWidget(buildTextPart(), 11);
    columns->addWidget(buildPricePart(), 10);
    columns->addWidget(buildSidePart(), 0);
    body()->addLayout(columns, 1);
    stammdatenButton = button(QStringLiteral("Stammdaten"));
    stammdatenButton->setObjectName(QStringLiteral("stammdatenButton"));
    stammdatenButton->setToolTip(QStringLiteral("Die Artikeldaten bearbeiten"));
    buttonRow()->insertWidget(1, stammdatenButton);
    connect(stammdatenButton, &QPushButton::clicked, this, [this] { stammdaten(); });
}

QWidget* ClEditArtikelAnzahl::buildTextPart()
{
    auto* box = new QGroupBox(QStringLiteral("Position"));
    auto* v = new QVBoxLayout(box);
    ArtikelNrTxt = new QLabel;
    ArtikelNrTxt->setObjectName(QStringLiteral("ArtikelNrTxt"));
    newPageCheck = new QCheckBox(QStringLiteral("Neue Seite vor dieser Position"));
    v->addWidget(formRow({ArtikelNrTxt, newPageCheck}, {1, 0}));
    auto* fields = new QWidget;
    QFormLayout* f = formLayout(fields);
    f->setContentsMargins(0, 0, 0, 0);
    bezeichnungField = formField();
    bezeichnungField->setObjectName(QStringLiteral("bezeichnungField"));
    f->addRow(QStringLiteral("Bezeichnung:"), bezeichnungField);
    infotextPopup = new QComboBox;
    f->addRow(QStringLiteral("Infotext:"), infotextPopup);
    v->addWidget(fields);
    textView = new RichTextField;
    textView->setMinimumHeight(150);
    v->addWidget(textView, 1);
    auto* remark = new QWidget;
    QFormLayout* r = formLayout(remark);
    r->setContentsMargins(0, 0, 0, 0);
    bemerkField = formField();
    r->addRow(QStringLiteral("Bemerkung:"), bemerkField);
    v->addWidget(remark);

    // activated is sent for the user's choice only, not when setFields() refills the pop-up, so no
    // filling_ check is needed. Tag 0 is the prompt at the top and does nothing.
    connect(infotextPopup, &QComboBox::activated, this, [this](int item) {
        const int tag = infotextPopup->itemData(item).toInt();
        if (tag > 0) changeInfotext(tag);
    });
    return box;
}

QWidget* ClEditArtikelAnzahl::buildPricePart()
{
    preisAnzahlBox = new QWidget;
    auto* outer = new QVBoxLayout(preisAnzahlBox);
    outer->setContentsMargins(0, 0, 0, 0);

    // Quantity first: it has the focus when the editor opens.
    auto* qBox = new QGroupBox(QStringLiteral("Menge"));
    auto* qv = new QVBoxLayout(qBox);
    anzahlField = numberField(90, FieldKind::Decimal, QStringLiteral("Anzahl"));
    anzahlField->setObjectName(QStringLiteral("anzahlField"));
    tageTxt = new QLabel(QStringLiteral("pro Tag, Tage:"));
    tageField = numberField(70, FieldKind::Decimal, QStringLiteral("Tage"));
    tageField->setObjectName(QStringLiteral("tageField"));
    qv->addWidget(formRow({new QLabel(QStringLiteral("Anzahl:")), anzahlField, tageTxt, tageField}, {0, 0, 0, 0}));
    auto* quick = new QWidget;
    auto* qh = new QHBoxLayout(quick);
    qh->setContentsMargins(0, 0, 0, 0);
    qh->setSpacing(2);
    for (int t = 0; t < quickQuantities; ++t) {
        auto* b = new QToolButton;
        b->setText(QString::number(t + 1));
        b->setObjectName(QStringLiteral("anzahlButton%1").arg(t + 1));
        b->setToolTip(QStringLiteral("Anzahl %1 übernehmen und schließen").arg(t + 1));
        b->setMinimumWidth(32);
        qh->addWidget(b);
        anzahlButtons.push_back(b);
        // The tag counts from 0: the button labelled 3 calls setAnzahl(2).
        connect(b, &QToolButton::clicked, this, [this, t] { setAnzahl(t); });
    }
    qh->addStretch(1);
    qv->addWidget(quick);
    outer->addWidget(qBox);

    vkBox = new QGroupBox(QStringLiteral("Preisstufen"));
    auto* vg = new QGridLayout(vkBox);
    vg->setVerticalSpacing(2);
    for (int n = 0; n < 5; ++n) {
        vkButtons[size_t(n)] = button(QString());
        vkButtons[size_t(n)]->setObjectName(QStringLiteral("vk%1Button").arg(n + 1));
        vkButtons[size_t(n)]->setMinimumWidth(80);
        vg->addWidget(vkButtons[size_t(n)], 0, n);
        // The first price level has no threshold, so anzahlTxt[0] gets no label here and
        // setFields() must leave it out too.
        if (n > 0) {
            anzahlTxt[size_t(n)] = new QLabel;
            anzahlTxt[size_t(n)]->setAlignment(Qt::AlignCenter);
            vg->addWidget(anzahlTxt[size_t(n)], 1, n);
        }
        connect(vkButtons[size_t(n)], &QPushButton::clicked, this, [this, n] { setVK(n); });
    }
    outer->addWidget(vkBox);

    auto* pBox = new QGroupBox(QStringLiteral("Preis"));
    auto* g = new QGridLayout(pBox);
    g->setVerticalSpacing(4);
    ekPopup = new QComboBox;
    ekPopup->setObjectName(QStringLiteral("ekPopup"));
    g->addWidget(new QLabel(QStringLiteral("Lieferant:")), 0, 0);
    g->addWidget(ekPopup, 0, 1, 1, 3);
    nettoBruttoTxt = new QLabel(QStringLiteral("Einzelpreis"));
    g->addWidget(new QLabel(QStringLiteral("Netto")), 1, 1);
    g->addWidget(new QLabel(QStringLiteral("Brutto")), 1, 2);
    nettoField = numberField(100, FieldKind::Money, QStringLiteral("Netto"));
    nettoField->setObjectName(QStringLiteral("nettoField"));
    bruttoField = numberField(100, FieldKind::Money, QStringLiteral("Brutto"));
    bruttoField->setObjectName(QStringLiteral("bruttoField"));
    g->addWidget(nettoBruttoTxt, 2, 0);
    g->addWidget(nettoField, 2, 1);
    g->addWidget(bruttoField, 2, 2);
    nettoRabattField = numberField(100, FieldKind::Money, QStringLiteral("Netto rabattiert"));
    bruttoRabattField = numberField(100, FieldKind::Money, QStringLiteral("Brutto rabattiert"));
    // The discounted prices are results: showFigures() writes them and nothing reads them back.
    nettoRabattField->setReadOnly(true);
    bruttoRabattField->setReadOnly(true);
    g->addWidget(new QLabel(QStringLiteral("Rabattiert")), 3, 0);
    g->addWidget(nettoRabattField, 3, 1);
    g->addWidget(bruttoRabattField, 3, 2);
    rabattField = numberField(70, FieldKind::Percent, QStringLiteral("Rabatt"));
    rabattField->setObjectName(QStringLiteral("rabattField"));
    g->addWidget(new QLabel(QStringLiteral("Rabatt %:")), 4, 0);
    g->addWidget(rabattField, 4, 1);
    noRabattCheck = new QCheckBox(QStringLiteral("Kein Belegrabatt"));
    g->addWidget(noRabattCheck, 4, 2, 1, 2);
    mwstPopup = new QComboBox;
    mwstPopup->setObjectName(QStringLiteral("mwstPopup"));
    g->addWidget(new QLabel(QStringLiteral("MwSt.:")), 5, 0);
    g->addWidget(mwstPopup, 5, 1);
    manuellCheck = new QCheckBox(QStringLiteral("Preis manuell"));
    manuellCheck->setObjectName(QStringLiteral("manuellCheck"));
    g->addWidget(manuellCheck, 5, 2, 1, 2);
    preiseinheitField = new QLabel;
    g->addWidget(preiseinheitField, 6, 0, 1, 3);
    g->setColumnStretch(3, 1);
    outer->addWidget(pBox);

    zeitraumBox = new QGroupBox(QStringLiteral("Mietzeitraum"));
    auto* z = new QHBoxLayout(zeitraumBox);
    beginDate = new ClMyDatePicker;
    beginDate->setObjectName(QStringLiteral("beginDate"));
    beginDate->setWithTime(true);
    setFieldKind(beginDate, FieldKind::DateTime, QStringLiteral("Beginn"));
    endeDate = new ClMyDatePicker;
    endeDate->setObjectName(QStringLiteral("endeDate"));
    endeDate->setWithTime(true);
    setFieldKind(endeDate, FieldKind::DateTime, QStringLiteral("Ende"));
    z->addWidget(new QLabel(QStringLiteral("von")));
    z->addWidget(beginDate);
    z->addWidget(new QLabel(QStringLiteral("bis")));
    z->addWidget(endeDate);
    z->addStretch(1);
    outer->addWidget(zeitraumBox);

    zinsenBox = new QGroupBox(QStringLiteral("Verzugszinsen"));
    auto* zi = new QHBoxLayout(zinsenBox);
    zinsenTxt = new QLabel(QStringLiteral("auf den Betrag:"));
    zinsenField = numberField(100, FieldKind::Money, QStringLiteral("Betrag der Verzugszinsen"));
    zinsenField->setObjectName(QStringLiteral("zinsenField"));
    zinsenButton = button(QStringLiteral("Zinsen berechnen"));
    zinsenButton->setObjectName(QStringLiteral("zinsenButton"));
    zi->addWidget(zinsenTxt);
    zi->addWidget(zinsenField);
    zi->addWidget(zinsenButton);
    zi->addStretch(1);
    outer->addWidget(zinsenBox);
    outer->addStretch(1);

    // The quantity, days, price and discount fields all follow this pattern: react only outside of
    // filling, and only to typed text. The order matters, since takeTyped() uses up the modified
    // flag and must not be asked while filling.
    connect(anzahlField, &QLineEdit::editingFinished, this, [this] {
        if (!filling_ && takeTyped(anzahlField)) changeAnzahl();
    });
    connect(tageField, &QLineEdit::editingFinished, this, [this] {
        if (!filling_ && takeTyped(tageField)) changeAnzahl();
    });
    connect(nettoField, &QLineEdit::editingFinished, this, [this] {
        if (!filling_ && takeTyped(nettoField)) changeNetto();
    });
    connect(bruttoField, &QLineEdit::editingFinished, this, [this] {
        if (!filling_ && takeTyped(bruttoField)) changeBrutto();
    });
    connect(rabattField, &QLineEdit::editingFinished, this, [this] {
        if (!filling_ && takeTyped(rabattField)) changeRabatt();
    });
    // toggled is sent for setChecked() as well, so without the check showFigures() would trigger
    // this handler when it updates the box.
    connect(manuellCheck, &QCheckBox::toggled, this, [this] {
        if (!filling_) changeManuell();
    });
    connect(ekPopup, &QComboBox::activated, this, [this](int item) { setEK(item); });
    // Only the begin is watched, because it may push the end along. A changed end is read when the
    // line is stored.
    connect(beginDate, &ClMyDatePicker::dateTimeChanged, this, [this] {
        if (!filling_) changeBegin();
    });
    connect(zinsenButton, &QPushButton::clicked, this, [this] { calcZinsen(); });
    return preisAnzahlBox;
}

QWidget* ClEditArtikelAnzahl::buildSidePart()
{
    auto* side = new QWidget;
    side->setFixedWidth(180);
    auto* v = new QVBoxLayout(side);
    v->setContentsMargins(0, 0, 0, 0);
    imageView = new ClMyImageView;
    imageView->setFixedSize(140, 140);
    imageView->setFrameShape(QFrame::StyledPanel);
    imageView->setAlignment(Qt::AlignCenter);
    v->addWidget(imageView);
    auto* stock = new QGroupBox(QStringLiteral("Lager"));
    QFormLayout* f = formLayout(stock);
    bestandTxt = new QLabel;
    sollTxt = new QLabel;
    bestelltTxt = new QLabel;
    auftragTxt = new QLabel;
    for (QLabel* l : {bestandTxt, sollTxt, bestelltTxt, auftragTxt}) l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    f->addRow(QStringLiteral("Bestand:"), bestandTxt);
    f->addRow(QStringLiteral("Soll:"), sollTxt);
    f->addRow(QStringLiteral("Bestellt:"), bestelltTxt);
    f->addRow(QStringLiteral("Aufträge:"), auftragTxt);
    v->addWidget(stock);
    v->addStretch(1);
    return side;
}

// ---- Opening and filling

bool ClEditArtikelAnzahl::begin(int fPos, int64_t index, bool newEntry)
{
    // Loading comes first: if it fails, the session, the title and the widgets are left untouched.
    if (edit_.begin(documents(), fPos, index, newEntry) != LineEdit::Opened::Ok) return false;
    session().record().clear();
    session().newEntry = newEntry;
    // Next is offered on every line but the last: of three lines, those with index 0 and 1 have
    // it, index 2 does not.
    session().showNextButton = index < edit_.lineCount() - 1;
    // Previous is offered from the second line on.
    session().disp_pos = index;
    setWindowTitle(edit_.title());
    setFields();
    return true;
}

// A new line text is typed in the font of the form's line texts ("#A4").
void ClEditArtikelAnzahl::typeLikeTheForm()
{
    const std::optional<Dict> attributes = articleTextAttributes(edit_.fPos(), uiState().darkMode);
    if (!attributes) return;
    // The attributes are turned into a Qt character format by way of a throwaway document holding
    // a single blank. charFormat() describes the character before the cursor, hence position 1,
    // just behind that blank.
    RichText sample;
    sample.append(QStringLiteral(" "), *attributes);
    QTextDocument shown;
    setDocumentRichText(shown, sample);
    QTextCursor at(&shown);
    at.setPosition(1);
    textView->editor()->setCurrentCharFormat(at.charFormat());
}

bool ClEditArtikelAnzahl::openEditor(int fPos, int64_t index, int, bool newEntry)
{
    // The result is false only when the dialog ends with OK. An editor already open, a line that
    // cannot be loaded and any other exit all give true. The third parameter is not used.
    if (dialogIsOpen()) return true;
    if (!begin(fPos, index, newEntry)) return true;
    return openDialog(0, true) != ExitOk;
}

void ClEditArtikelAnzahl::setFields()
{
    // Stays set until every widget is filled; otherwise the first check box or date written here
    // would run a handler against half-filled fields.
    filling_ = true;
    const Dict& line = edit_.line();
    const Dict& art = edit_.article();
    const LineFieldValues v = edit_.fields();
    newPageCheck->setChecked(v.newPage);
    preisAnzahlBox->setVisible(!edit_.hidesPrices());
    ArtikelNrTxt->setText(edit_.numberText());
    bezeichnungField->setText(v.bezeichnung);

    infotextPopup->clear();
    infotextPopup->addItem(QStringLiteral("Infotext wählen …"), 0);
    if (const Value* texts = art.find(KEY("ArtklTextArray")); texts && texts->isArray()) {
        const Array a = texts->toArray();
        // The tag is the place in the array plus 1, which keeps 0 free for the prompt. Entries
        // that are no dictionary are left out without shifting the rest: if the second of three is
        // skipped, the tags are 1 and 3.
        for (int i = 0; i < a.size(); ++i)
            if (a.at(i).isDict()) infotextPopup->addItem(dicString(a.at(i).toDict(), KEY("Name")), i + 1);
    }
    textView->setRichText(v.text);
    if (v.text.isEmpty()) typeLikeTheForm();

    // An article that keeps no stock ("SollMan" below 0) shows none.
    const bool keepsStock = dicLong(art, KEY("SollMan")) >= 0;
    const auto stockText = [keepsStock](int64_t v) { return keepsStock ? hundredthsText(v) : QString(); };
    bestandTxt->setText(stockText(dicLong(art, KEY("Bestand"))));
    sollTxt->setText(stockText(artklSoll(art)));
    bestelltTxt->setText(stockText(dicLong(art, KEY("Bestellt"))));
    auftragTxt->setText(stockText(dicLong(art, KEY("Auftrag"))));

    vkBox->setVisible(!edit_.isEinkauf);
    for (int n = 0; n < 5; ++n) {
        vkButtons[size_t(n)]->setText(amountText(edit_.levelPrice(n), QString(), true));
        if (n > 0) anzahlTxt[size_t(n)]->setText(edit_.levelThreshold(n));
    }
    nettoBruttoTxt->setText(edit_.isEinkauf ? QStringLiteral("Einkaufspreis") : QStringLiteral("Einzelpreis"));

    ekPopup->clear();
    ekPopup->addItems(edit_.supplierItems());
    // The stored supplier is a position, so the items must stay in the order supplierItems() gives
    // them.
    ekPopup->setCurrentIndex(int(dicLong(line, KEY("FormArtklLiefPos"))));

    showWerte(false);

    setFieldHundredths(rabattField, edit_.rabattproz1);
    manuellCheck->setChecked(edit_.manuell);
    noRabattCheck->setChecked(v.noRabatt);
    fillVatPopup(mwstPopup, [this](int slot) { changeMwst(slot); });
    // The line holds a rate, not a slot, so the slot is searched by value. If two slots carry the
    // same rate the later one is shown; if none does, the pop-up stays without a selection. The
    // item is then found by its data, since its place in the pop-up need not equal the slot.
    int slot = -1;
    for (int i = 0; i < 7; ++i)
        if (tavo.mwst[i] == edit_.mwstproz) slot = i;
    mwstPopup->setCurrentIndex(slot < 0 ? -1 : mwstPopup->findData(slot));

    setFieldHundredths(anzahlField, v.anzahl);
    zinsenBox->setVisible(edit_.showsInterest());
    // Interest takes precedence: a time-based line that shows the interest box hides the rental
    // period, yet keeps its days field.
    zeitraumBox->setVisible(edit_.timeBased() && !edit_.showsInterest());
    tageTxt->setVisible(edit_.timeBased());
    tageField->setVisible(edit_.timeBased());
    setFieldHundredths(tageField, edit_.tage100l);
    setPicker(beginDate, v.begin);
    setPicker(endeDate, v.ende);

    Dict article = art;
    imageView->setImage(recordImage(article, 2, dicLong(art, KEY("Link")), 0));
    bemerkField->setText(v.bemerkung);
    // What was filled in so far is the starting state, not typing. This has to follow the last
    // write to a field, or takeTyped() could report a change the user never made.
    for (QLineEdit* f : findChildren<QLineEdit*>()) f->setModified(false);
    markShownWithin(this);
    filling_ = false;
    anzahlField->setFocus();
    // With the old quantity selected, typing replaces it at once.
    anzahlField->selectAll();
}

void ClEditArtikelAnzahl::showFigures(const LinePriceFigures& f)
{
    // The former value is restored instead of false because setFields() gets here in the middle of
    // its own filling; a plain false would switch the handlers back on for the rest of it.
    const bool was = filling_;
    filling_ = true;
    setFieldMoney(nettoField, f.netto);
    setFieldMoney(bruttoField, f.brutto);
    setFieldMoney(nettoRabattField, f.nettoRabatt);
    setFieldMoney(bruttoRabattField, f.bruttoRabatt);
    preiseinheitField->setText(f.preiseinheit);
    // The box is read back from edit_, so it follows whatever the last action left there.
    manuellCheck->setChecked(edit_.manuell);
    filling_ = was;
}

void ClEditArtikelAnzahl::showWerte(bool recompute)
{
    // The quantity is taken from the field each time, so code that sets a new quantity must write
    // it there before calling this. Changes of quantity, days or discount pass true; the other
    // callers pass false.
    showFigures(edit_.showWerte(recompute, fieldHundredths(anzahlField)));
}

// ---- Actions

void ClEditArtikelAnzahl::changeInfotext(int tag)
{
    // Without a text for the tag the present one stays. A new text replaces it whole and has to be
    // marked as modified, because collectData() passes over an unmodified document.
    if (std::optional<RichText> text = edit_.changeInfotext(tag)) {
        textView->setRichText(*text);
        // Another text chosen counts as the user's change of the line text.
        textView->editor()->document()->setModified(true);
    }
}

void ClEditArtikelAnzahl::setVK(int level)
{
    edit_.setVK(level);
    showWerte(false);
}

void ClEditArtikelAnzahl::setEK(int supplier)
{
    // If the field is not accepted, edit_ and the prices shown stay as they were. The other price
    // actions begin with the same check.
    if (!acceptField(anzahlField)) return;
    edit_.setEK(supplier, fieldHundredths(anzahlField));
    showWerte(false);
}

void ClEditArtikelAnzahl::changeMwst(int slot)
{
    if (!acceptField(nettoField)) return;
    // The net price goes along with the new slot, so net is the side of the price that is handed
    // over when the rate changes.
    edit_.changeMwst(slot, fieldMoney(nettoField));
    showWerte(false);
}

void ClEditArtikelAnzahl::changeNetto()
{
    if (!acceptField(nettoField)) return;
    // Only the typed side goes to edit_; showWerte() then rewrites net and gross together, so the
    // two fields show one and the same calculation. changeBrutto() does the same from the other
    // side.
    edit_.changeNetto(fieldMoney(nettoField));
    showWerte(false);
}

void ClEditArtikelAnzahl::changeBrutto()
{
    if (!acceptField(bruttoField)) return;
    edit_.changeBrutto(fieldMoney(bruttoField));
    showWerte(false);
}

void ClEditArtikelAnzahl::changeRabatt()
{
    if (!acceptField(rabattField)) return;
    edit_.changeRabatt(fieldHundredths(rabattField));
    showWerte(true);
}

// Sets the flag only; the prices shown are not calculated anew.
void ClEditArtikelAnzahl::changeManuell() { edit_.manuell = manuellCheck->isChecked(); }

void ClEditArtikelAnzahl::changeAnzahl()
{
    // Both fields lead here and edit_ takes quantity and days together, so both must be acceptable
    // even if just one was changed.
    if (!acceptField(anzahlField) || !acceptField(tageField)) return;
    edit_.changeAnzahl(fieldHundredths(anzahlField), fieldHundredths(tageField));
    showWerte(true);
}

void ClEditArtikelAnzahl::setAnzahl(int tag)
{
    if (!acceptField(tageField)) return;
    const int64_t shown = edit_.setAnzahl(tag, fieldHundredths(tageField));
    filling_ = true;
    // edit_ returns the quantity to show. It must be in the field before the next two calls, since
    // showWerte() and, through ok(), collectData() read it from there.
    setFieldHundredths(anzahlField, shown);
    filling_ = false;
    showWerte(true);
    // Goes the same way as the OK button, so the editor stays open if a field is not accepted or
    // the line cannot be stored yet.
    ok();
}

void ClEditArtikelAnzahl::changeBegin()
{
    const std::optional<Date> b = pickerDate(beginDate), e = pickerDate(endeDate);
    // With either date missing there is no period to adjust.
    if (!b || !e) return;
    const Date end = LineEdit::endAfterBegin(*b, *e);
    // The end picker is written only when endAfterBegin() yields a different end, so an end that
    // already fits the new begin is left alone.
    if (!(end == *e)) {
        filling_ = true;
        endeDate->setDateTime(dateTimeOfDate(end));
        filling_ = false;
    }
}

void ClEditArtikelAnzahl::calcZinsen()
{
    if (!acceptField(zinsenField)) return;
    QString text;
    // When nothing could be calculated, the description and the prices remain. Otherwise the text
    // made for the interest replaces the description.
    if (!edit_.calcZinsen(fieldMoney(zinsenField), todayDayNumber(), &text)) return;
    bezeichnungField->setText(text);
    showWerte(false);
}

void ClEditArtikelAnzahl::stammdaten()
{
    // A deep copy, so that changes made to the article in its own dialog cannot reach the state it
    // is compared with below.
    const Dict before = edit_.article().deepCopy();
    articleDialogs().open(edit_.article(), -1, false, true);
    // The editor is refilled only if the article really differs, because setFields() overwrites
    // the widgets from edit_, including entries not yet handed to it. Closing the article's dialog
    // without a change therefore keeps what was typed.
    if (!edit_.reloadArticle()) return;
    // The article's dialog stored: the editor shows it anew.
    if (!(edit_.article() == before)) setFields();
}

// ---- Storing and the exits

int ClEditArtikelAnzahl::collectData()
{
    // Starts from the stored values and replaces just what was edited, so untouched texts and
    // check marks go back exactly as they came. Quantity and days are always read from their
    // fields. Returns 0 when written, 1 when the editor must stay open and 2 when the line is
    // gone.
    LineFieldValues v = edit_.fields();
    if (fieldEdited(newPageCheck)) v.newPage = newPageCheck->isChecked();
    if (fieldEdited(bezeichnungField)) v.bezeichnung = bezeichnungField->text();
    if (textView->editor()->document()->isModified()) v.text = textView->richText();
    v.anzahl = fieldHundredths(anzahlField);
    v.tage = fieldHundredths(tageField);
    if (fieldEdited(noRabattCheck)) v.noRabatt = noRabattCheck->isChecked();
    if (fieldEdited(bemerkField)) v.bemerkung = bemerkField->text();
    // Other lines keep the dates they had. For these, an empty picker stores no date.
    if (edit_.timeBased()) {
        v.begin = pickerDate(beginDate);
        v.ende = pickerDate(endeDate);
    }
    switch (edit_.collectData(v)) {
    case LineEdit::Stored::Written: return 0;
    // The focus goes to the end of the period, and the callers leave the dialog open on 1.
    case LineEdit::Stored::StayOpen: endeDate->setFocus(); return 1;
    case LineEdit::Stored::Gone: return 2;
    }
    return 1;
}

void ClEditArtikelAnzahl::ok()
{
    if (!acceptFields()) return;
    const int r = collectData();
    if (r == 1) return;
    // A line that is gone cannot be stored, so the dialog ends as cancelled. The base class is
    // called directly, which passes over this class's cancel() and its edit_.cancel().
    if (r == 2) ClDialog::cancel();
    else ClDialog::ok();
}

void ClEditArtikelAnzahl::cancel()
{
    // edit_ is told before the dialog closes, while the line is still the current one.
    edit_.cancel();
    ClDialog::cancel();
}

bool ClEditArtikelAnzahl::openNeighbour(int delta)
{
    // The target and the document are worked out before begin(), which loads another line into
    // edit_ and thereby changes index().
    const int64_t to = edit_.index() + delta;
    const int fPos = edit_.fPos();
    // There is no wrap-around: with three lines, Next from index 2 gives 3 and Previous from index
    // 0 gives -1, and both are refused.
    if (fPos < 0 || to < 0 || to >= edit_.lineCount()) return false;
    documentWindows().selectLine(fPos, to);
    if (!begin(fPos, to, false)) return false;
    // The exit code is not passed on; true means only that the neighbour was opened.
    openDialog(0, true);
    return true;
}

void ClEditArtikelAnzahl::step(uint8_t exitCode, int delta)
{
    // The same checks as in ok(): the current line is stored before the neighbour is loaded into
    // the same widgets, or its entries would be lost. A line that is gone closes the dialog
    // without moving on.
    if (!acceptFields()) return;
    const int r = collectData();
    if (r == 1) return;
    if (r == 2) {
        ClDialog::cancel();
        return;
    }
    // The neighbour is opened from the function handed over here, so session() decides when it
    // runs.
    session().step(exitCode, [this, delta] { return openNeighbour(delta); });
}

void ClEditArtikelAnzahl::next() { step(ExitNext, 1); }
void ClEditArtikelAnzahl::previous() { step(ExitPrevious, -1); }

// ---- The program's editor

namespace {
QPointer<ClEditArtikelAnzahl>& shared()
{
    // The QPointer does not own the editor; it turns null when the editor is deleted, and
    // lineEditor() then builds a new one.
    static QPointer<ClEditArtikelAnzahl> editor;
    return editor;
}
} // namespace

ClEditArtikelAnzahl* lineEditor()
{
    if (!shared()) shared() = new ClEditArtikelAnzahl;
    return shared();
}

// Deleting a null pointer does nothing, so this may be called before the editor was ever made.
void resetLineEditor() { delete shared().data(); }

bool openLineEditor(int fPos, int64_t index, int disp, bool newEntry)
{
    // The result keeps the sense of openEditor(): false after OK, true otherwise.
    return lineEditor()->openEditor(fPos, index, disp, newEntry);
}
