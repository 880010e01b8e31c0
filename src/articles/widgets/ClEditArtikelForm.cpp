// The fields of the article dialog and their places.
#include "articles/functions/ArticleTypes.h"
#include "articles/widgets/ClEditArtikel.h"
#include "contacts/widgets/FormParts.h"
#include "contacts/widgets/RichTextField.h"
#include "framework/widgets/ClMyImageView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
QLineEdit* numberField(int width = 90)
{
    QLineEdit* f = formField();
    f->setAlignment(Qt::AlignRight);
    f->setFixedWidth(width);
    return f;
}

QGroupBox* group(const QString& title)
{
    auto* g = new QGroupBox(title);
    return g;
}

QPushButton* button(const QString& text)
{
    auto* b = new QPushButton(text);
    b->setAutoDefault(false);
    return b;
}
} // namespace

void ClEditArtikel::buildForm()
{
    auto* columns = new QHBoxLayout;
    columns->setSpacing(8);
    auto* left = new QVBoxLayout;
    left->addWidget(buildHeadPart());
    left->addWidget(buildStockPart(), 1);
    auto* right = new QVBoxLayout;
    right->addWidget(buildPricePart());
    right->addWidget(buildSupplierPart(), 1);
    columns->addLayout(left, 10);
    columns->addLayout(right, 11);
    body()->addLayout(columns, 3);

    auto* remark = formLayout(nullptr);
    remarkField = formField();
    remark->addRow(QStringLiteral("Bemerkung:"), remarkField);
    body()->addLayout(remark);
    body()->addWidget(new QLabel(QStringLiteral("Langtext")));
    kravennView = new RichTextField;
    kravennView->setMinimumHeight(110);
    body()->addWidget(kravennView, 1);

    saveVoreinstellungButton = button(QStringLiteral("Als Vorlage sichern"));
    saveVoreinstellungButton->setToolTip(QStringLiteral("Neue Artikel aus diesen Angaben anlegen"));
    buttonRow()->insertWidget(1, saveVoreinstellungButton);
}

QWidget* ClEditArtikel::buildHeadPart()
{
    auto* box = group(QStringLiteral("Artikel"));
    auto* outer = new QHBoxLayout(box);
    auto* fields = new QWidget;
    QFormLayout* f = formLayout(fields);
    f->setContentsMargins(0, 0, 0, 0);
    posField = numberField(70);
    nrField = formField();
    bezeichField = formField();
    typePopup = new QComboBox;
    for (int64_t t = 0; t < articleTypeCount; ++t) {
        const QString name = artklTypeName(t);
        typePopup->addItem(name.isEmpty() ? QStringLiteral("Normaler Artikel") : name, QVariant::fromValue(qlonglong(t)));
    }
    f->addRow(QStringLiteral("Position:"), formRow({posField, new QLabel(QStringLiteral("Art:")), typePopup}, {0, 0, 1}));
    f->addRow(QStringLiteral("Artikel-Nr.:"), nrField);
    f->addRow(QStringLiteral("Bezeichnung:"), bezeichField);
    eanField = formField();
    f->addRow(QStringLiteral("EAN:"), eanField);
    einheitCombo = new QComboBox;
    einheitCombo->setEditable(true);
    liefEinheitCombo = new QComboBox;
    liefEinheitCombo->setEditable(true);
    f->addRow(QStringLiteral("Einheit:"),
              formRow({einheitCombo, new QLabel(QStringLiteral("Lief.-Einheit:")), liefEinheitCombo}, {1, 0, 1}));
    remindCheck = new QCheckBox(QStringLiteral("Erinnerung"));
    remindDate = new QDateTimeEdit;
    remindDate->setCalendarPopup(true);
    remindDate->setDisplayFormat(QStringLiteral("dd.MM.yyyy HH:mm"));
    inaktivCheck = new QCheckBox(QStringLiteral("Inaktiv"));
    f->addRow(QString(), formRow({remindCheck, remindDate, inaktivCheck}, {0, 0, 0}));
    infotextPopup = new QComboBox;
    f->addRow(QStringLiteral("Infotext:"), infotextPopup);
    gruppeButton = button(QStringLiteral("Keine Gruppe"));
    bundleButton = button(QStringLiteral("0 Bundle-Mitglieder"));
    websitePopup = new QComboBox;
    f->addRow(QStringLiteral("Gruppen:"), formRow({gruppeButton, bundleButton, websitePopup}, {1, 0, 0}));
    outer->addWidget(fields, 1);
    imageView = new ClMyImageView;
    imageView->setFixedSize(128, 128);
    imageView->setFrameShape(QFrame::StyledPanel);
    imageView->setAlignment(Qt::AlignCenter);
    imageView->setWordWrap(true);
    outer->addWidget(imageView, 0, Qt::AlignTop);

    auto* wrap = new QWidget;
    auto* v = new QVBoxLayout(wrap);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(box);
    textView = new RichTextField;
    textView->setMinimumHeight(120);
    v->addWidget(textView, 1);
    return wrap;
}

QWidget* ClEditArtikel::buildPricePart()
{
    preisBox = group(QStringLiteral("Verkaufspreise"));
    auto* grid = new QGridLayout(preisBox);
    grid->setVerticalSpacing(4);
    grid->addWidget(new QLabel(QStringLiteral("Brutto")), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Netto")), 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("ab Menge")), 0, 3);
    for (int n = 0; n < 5; ++n) {
        grid->addWidget(new QLabel(QStringLiteral("VK %1:").arg(n + 1)), n + 1, 0);
        bruttotab[size_t(n)] = numberField(100);
        nettotab[size_t(n)] = numberField(100);
        grid->addWidget(bruttotab[size_t(n)], n + 1, 1);
        grid->addWidget(nettotab[size_t(n)], n + 1, 2);
        if (n > 0) {
            anz_but[size_t(n)] = numberField(70);
            grid->addWidget(anz_but[size_t(n)], n + 1, 3);
        }
    }
    mwstBox = new QWidget;
    auto* m = new QHBoxLayout(mwstBox);
    m->setContentsMargins(0, 0, 0, 0);
    mwstPopup = new QComboBox;
    currencyPopup = new QComboBox;
    m->addWidget(new QLabel(QStringLiteral("MwSt.:")));
    m->addWidget(mwstPopup);
    m->addWidget(currencyPopup);
    m->addStretch(1);
    grid->addWidget(mwstBox, 6, 0, 1, 4);
    saveNettoCheck = new QCheckBox(QStringLiteral("Netto speichern"));
    noRabattCheck = new QCheckBox(QStringLiteral("Kein Rabatt"));
    preiseinheitField = numberField(50);
    grid->addWidget(formRow({saveNettoCheck, noRabattCheck, new QLabel(QStringLiteral("Preiseinheit:")), preiseinheitField}), 7, 0, 1, 4);
    spanneTxt = new QLabel(QStringLiteral("Gewinnspanne VK 1:"));
    spanneEuroField = numberField(90);
    spanneProzField = numberField(60);
    grid->addWidget(formRow({spanneTxt, spanneEuroField, spanneProzField, new QLabel(QStringLiteral("%"))}), 8, 0, 1, 4);
    kundenPreisButton = button(QStringLiteral("Individuelle Kundenpreise"));
    grid->addWidget(kundenPreisButton, 9, 0, 1, 4);
    grid->setColumnStretch(4, 1);
    return preisBox;
}

QWidget* ClEditArtikel::buildSupplierPart()
{
    lieferantBox = group(QStringLiteral("Lieferant und Einkaufspreise"));
    auto* v = new QVBoxLayout(lieferantBox);
    auto* top = new QWidget;
    QFormLayout* f = formLayout(top);
    f->setContentsMargins(0, 0, 0, 0);
    aktLieferantPopup = new QComboBox;
    auto* newButton = button(QStringLiteral("Neu"));
    auto* deleteButton = button(QStringLiteral("Löschen"));
    connect(newButton, &QPushButton::clicked, this, [this] { newLieferant(); });
    connect(deleteButton, &QPushButton::clicked, this, [this] { deleteLieferant(); });
    f->addRow(QStringLiteral("Eintrag:"), formRow({aktLieferantPopup, newButton, deleteButton}, {1, 0, 0}));
    lieferant1Popup = new QComboBox;
    searchwordField = formField();
    searchwordField->setPlaceholderText(QStringLiteral("Suchen"));
    searchwordField->setFixedWidth(90);
    f->addRow(QStringLiteral("Lieferant:"), formRow({lieferant1Popup, searchwordField}, {1, 0}));
    bestellNrField = formField();
    dorfeltWebsiteButton = button(QStringLiteral("Website"));
    f->addRow(QStringLiteral("Bestell-Nr.:"), formRow({bestellNrField, dorfeltWebsiteButton}, {1, 0}));
    liefPEField = numberField(50);
    liefMBMField = numberField(50);
    liefFaktorField = numberField(50);
    f->addRow(QStringLiteral("Preiseinheit:"),
              formRow({liefPEField, new QLabel(QStringLiteral("Mindestmenge:")), liefMBMField,
                       new QLabel(QStringLiteral("Faktor:")), liefFaktorField}));
    ekSaveBruttoCheck = new QCheckBox(QStringLiteral("Einkaufspreise brutto speichern"));
    f->addRow(QString(), ekSaveBruttoCheck);
    v->addWidget(top);
    liefPreisTV = new QTableWidget(0, 4);
    liefPreisTV->setHorizontalHeaderLabels({QStringLiteral("Anzahl"), QStringLiteral("Name"), QStringLiteral("Netto"),
                                            QStringLiteral("Brutto")});
    liefPreisTV->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    liefPreisTV->verticalHeader()->hide();
    liefPreisTV->setSelectionBehavior(QAbstractItemView::SelectRows);
    liefPreisTV->setMinimumHeight(90);
    v->addWidget(liefPreisTV, 1);
    addPreisButton = button(QStringLiteral("Preis hinzufügen"));
    removePreisButton = button(QStringLiteral("Preis löschen"));
    v->addWidget(formRow({addPreisButton, removePreisButton}));
    return lieferantBox;
}

QWidget* ClEditArtikel::buildStockPart()
{
    auto* wrap = new QWidget;
    auto* v = new QVBoxLayout(wrap);
    v->setContentsMargins(0, 0, 0, 0);

    lagerBox = group(QStringLiteral("Lager"));
    auto* grid = new QGridLayout(lagerBox);
    bestandField = numberField();
    sollField = numberField();
    auftragField = numberField();
    bestelltField = numberField();
    verkauftField = numberField();
    auftragField->setReadOnly(true);
    bestelltField->setReadOnly(true);
    lagerortField = formField();
    const struct {
        const char* label;
        QLineEdit* field;
    } stock[] = {{"Bestand:", bestandField}, {"Soll:", sollField},         {"Verkauft:", verkauftField},
                 {"Auftrag:", auftragField}, {"Bestellt:", bestelltField}, {"Lagerort:", lagerortField}};
    for (int i = 0; i < 6; ++i) {
        grid->addWidget(new QLabel(QString::fromUtf8(stock[i].label)), i / 3, (i % 3) * 2, Qt::AlignRight);
        grid->addWidget(stock[i].field, i / 3, (i % 3) * 2 + 1);
    }
    v->addWidget(lagerBox);

    massBox = group(QStringLiteral("Maße"));
    auto* mg = new QHBoxLayout(massBox);
    gewichtField = numberField(70);
    hoeheField = numberField(60);
    breiteField = numberField(60);
    tiefeField = numberField(60);
    for (const auto& [label, field] : {std::pair{"Gewicht:", gewichtField}, std::pair{"Höhe:", hoeheField},
                                       std::pair{"Breite:", breiteField}, std::pair{"Tiefe:", tiefeField}}) {
        mg->addWidget(new QLabel(QString::fromUtf8(label)));
        mg->addWidget(field);
    }
    mg->addStretch(1);
    v->addWidget(massBox);

    holtvanBox = group(QStringLiteral("Druck"));
    auto* hg = new QGridLayout(holtvanBox);
    const char* names[] = {"Digitaldruck", "VLF-Druck", "Inkjet-Bogen", "Veredelung",
                           "Tinten",       "WTV intern", "WTV extern",  "Sublimation"};
    for (int i = 0; i < 8; ++i) {
        holtvanChecks[size_t(i)] = new QCheckBox(QString::fromUtf8(names[i]));
        hg->addWidget(holtvanChecks[size_t(i)], i / 4, i % 4);
    }
    v->addWidget(holtvanBox);

    kelvattBox = group(QStringLiteral("Rechte"));
    QFormLayout* kf = formLayout(kelvattBox);
    autorField = formField();
    auflageField = formField();
    vgBildField = formField();
    vgWortField = formField();
    vgWortLabel = new QLabel(QStringLiteral("VG Wort:"));
    kf->addRow(QStringLiteral("Autor:"), formRow({autorField, new QLabel(QStringLiteral("Auflage:")), auflageField}, {1, 0, 1}));
    kf->addRow(QStringLiteral("VG Bild:"), formRow({vgBildField, vgWortLabel, vgWortField}, {1, 0, 1}));
    v->addWidget(kelvattBox);
    v->addStretch(1);
    return wrap;
}
