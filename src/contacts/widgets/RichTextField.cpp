/*
 * Shows a stored rich text in an editor under a formatting bar and reads it back from the editor's
 * document. Commands from the bar change the text through mergeFormat or setAlignment, except for
 * removing a colour, which sets the format directly. In the other direction, each change of the
 * format at the cursor runs showFormatOfCursor, which sets the bar with its signals blocked, so
 * that the display never acts as a command. Pasted or dropped content passes through the inner
 * editor class, which takes pictures out first.
 */
#include "contacts/widgets/RichTextField.h"

#include "core/richtext/RichTextDocument.h"

#include <QComboBox>
#include <QFontComboBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QToolButton>
#include <QVBoxLayout>

#include <vector>

// Takes text and formatted text from a drop or the clipboard, never pictures.
class RichTextField::Editor : public QTextEdit {
public:
    using QTextEdit::QTextEdit;

protected:
    bool canInsertFromMimeData(const QMimeData* source) const override
    {
        // A source that offers only picture data has neither form and is refused.
        return source->hasText() || source->hasHtml();
    }
    void insertFromMimeData(const QMimeData* source) override
    {
        // Formatted text goes first: a source often offers both forms, and the plain one would
        // lose the formatting.
        if (source->hasHtml()) {
            QTextDocument pasted;
            pasted.setHtml(source->html());
            // Pictures go; the text around them stays.
            std::vector<std::pair<int, int>> pictures;
            // The positions are only collected here, because removing text during the walk would
            // upset the iterators. Equal pictures side by side can form one fragment, hence the
            // length.
            for (QTextBlock b = pasted.begin(); b.isValid(); b = b.next())
                for (QTextBlock::iterator it = b.begin(); !it.atEnd(); ++it)
                    if (it.fragment().charFormat().isImageFormat())
                        pictures.push_back({it.fragment().position(), it.fragment().length()});
            // From back to front, so that the positions still to come stay valid: with pictures at
            // 3 and 10, removing the one at 10 leaves 3 right, while the other order would shift
            // 10 to 9.
            for (auto p = pictures.rbegin(); p != pictures.rend(); ++p) {
                QTextCursor c(&pasted);
                c.setPosition(p->first);
                c.setPosition(p->first + p->second, QTextCursor::KeepAnchor);
                c.removeSelectedText();
            }
            // The insertion replaces a selection, as pasting usually does.
            textCursor().insertFragment(QTextDocumentFragment(&pasted));
            return;
        }
        if (source->hasText()) textCursor().insertText(source->text());
    }
};

namespace {
QToolButton* barButton(const QString& text, const QString& tip, bool checkable)
{
    auto* b = new QToolButton;
    b->setText(text);
    b->setToolTip(tip);
    b->setCheckable(checkable);
    b->setAutoRaise(true);
    return b;
}
} // namespace

RichTextField::RichTextField(QWidget* parent) : QWidget(parent)
{
    edit_ = new Editor;
    edit_->setAcceptRichText(true);
    // The Tab key types a tab into the text instead of moving to the next field.
    edit_->setTabChangesFocus(false);

    fontBox = new QFontComboBox;
    fontBox->setToolTip(QStringLiteral("Schrift"));
    fontBox->setMaximumWidth(170);
    sizeBox = new QComboBox;
    sizeBox->setEditable(true);
    sizeBox->setToolTip(QStringLiteral("Schriftgröße"));
    for (int s : {8, 9, 10, 11, 12, 13, 14, 16, 18, 20, 24, 28, 36}) sizeBox->addItem(QString::number(s));
    sizeBox->setCurrentText(QStringLiteral("12"));
    sizeBox->setMaximumWidth(60);

    boldButton = barButton(QStringLiteral("F"), QStringLiteral("Fett"), true);
    QFont f = boldButton->font();
    f.setBold(true);
    boldButton->setFont(f);
    italicButton = barButton(QStringLiteral("K"), QStringLiteral("Kursiv"), true);
    f = italicButton->font();
    f.setItalic(true);
    italicButton->setFont(f);
    underlineButton = barButton(QStringLiteral("U"), QStringLiteral("Unterstrichen"), true);
    f = underlineButton->font();
    f.setUnderline(true);
    underlineButton->setFont(f);

    colorButton = barButton(QStringLiteral("Farbe"), QStringLiteral("Textfarbe"), false);
    // A press opens the menu at once; the button has no action of its own.
    colorButton->setPopupMode(QToolButton::InstantPopup);
    auto* colors = new QMenu(colorButton);
    const struct {
        const char* name;
        QColor color;
    } palette[] = {{"Schwarz", Qt::black},          {"Dunkelgrau", QColor(96, 96, 96)}, {"Rot", QColor(204, 0, 0)},
                   {"Orange", QColor(230, 120, 0)}, {"Grün", QColor(0, 128, 0)},      {"Blau", QColor(0, 64, 192)},
                   {"Violett", QColor(128, 0, 160)}};
    colors->addAction(QStringLiteral("Ohne Farbe"), this, [this] {
        // This does not go through mergeFormat: merging can add or replace a property but not take
        // one away. The format is therefore copied, freed of its colour and set as a whole, for
        // the selection and for what is typed next.
        QTextCursor c = edit_->textCursor();
        QTextCharFormat plain = c.charFormat();
        plain.clearForeground();
        if (c.hasSelection()) c.setCharFormat(plain);
        edit_->setCurrentCharFormat(plain);
    });
    for (const auto& p : palette) {
        QPixmap swatch(12, 12);
        swatch.fill(p.color);
        // The action keeps its own copy, since the palette is a local array that ends with the
        // constructor.
        const QColor color = p.color;
        colors->addAction(QIcon(swatch), QString::fromUtf8(p.name), this, [this, color] {
            QTextCharFormat c;
            c.setForeground(color);
            mergeFormat(c);
        });
    }
    colorButton->setMenu(colors);

    alignButton = barButton(QStringLiteral("Ausrichtung"), QStringLiteral("Absatz ausrichten"), false);
    alignButton->setPopupMode(QToolButton::InstantPopup);
    auto* aligns = new QMenu(alignButton);
    // AlignAbsolute keeps left as left; without it Qt swaps the sides in paragraphs that run from
    // right to left.
    aligns->addAction(QStringLiteral("Linksbündig"), this, [this] { setAlignment(Qt::AlignLeft | Qt::AlignAbsolute); });
    aligns->addAction(QStringLiteral("Zentriert"), this, [this] { setAlignment(Qt::AlignHCenter); });
    aligns->addAction(QStringLiteral("Rechtsbündig"), this, [this] { setAlignment(Qt::AlignRight | Qt::AlignAbsolute); });
    aligns->addAction(QStringLiteral("Blocksatz"), this, [this] { setAlignment(Qt::AlignJustify); });
    alignButton->setMenu(aligns);

    // The signal clicked comes from the user's click and not from setChecked, so showing the
    // format at the cursor does not format text. The state passed in is the one after the click.
    connect(boldButton, &QToolButton::clicked, this, [this](bool on) {
        QTextCharFormat c;
        c.setFontWeight(on ? QFont::Bold : QFont::Normal);
        mergeFormat(c);
    });
    connect(italicButton, &QToolButton::clicked, this, [this](bool on) {
        QTextCharFormat c;
        c.setFontItalic(on);
        mergeFormat(c);
    });
    connect(underlineButton, &QToolButton::clicked, this, [this](bool on) {
        QTextCharFormat c;
        c.setFontUnderline(on);
        mergeFormat(c);
    });
    connect(fontBox, &QFontComboBox::textActivated, this, [this](const QString& family) {
        QTextCharFormat c;
        c.setFontFamilies({family});
        mergeFormat(c);
    });
    connect(sizeBox, &QComboBox::textActivated, this, [this](const QString& size) {
        bool ok = false;
        // A decimal comma is accepted: "10,5" becomes "10.5" and gives 10.5 points.
        const double points = QString(size).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        // Text that is no number, zero, negative sizes and sizes above 400 leave the text as it
        // is; 400 itself still passes.
        if (!ok || points <= 0 || points > 400) return;
        QTextCharFormat c;
        c.setFontPointSize(points);
        mergeFormat(c);
    });
    // Moving the cursor into differently formatted text also ends up here, so the bar follows the
    // cursor.
    connect(edit_, &QTextEdit::currentCharFormatChanged, this, [this] { showFormatOfCursor(); });
    connect(edit_, &QTextEdit::textChanged, this, &RichTextField::textChanged);

    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(0, 0, 0, 0);
    bar->setSpacing(2);
    bar->addWidget(fontBox);
    bar->addWidget(sizeBox);
    bar->addWidget(boldButton);
    bar->addWidget(italicButton);
    bar->addWidget(underlineButton);
    bar->addWidget(colorButton);
    bar->addWidget(alignButton);
    bar->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addLayout(bar);
    layout->addWidget(edit_, 1);
    // Focus given to the whole field lands in the editor.
    setFocusProxy(edit_);
}

void RichTextField::setRichText(const RichText& text)
{
    // Filling the field must not look like typing: with the editor's signals blocked, textChanged
    // is not passed on. The format signal is held back too, which is why showFormatOfCursor is
    // called by hand below.
    const QSignalBlocker block(edit_);
    setDocumentRichText(*edit_->document(), text);
    edit_->moveCursor(QTextCursor::Start);
    showFormatOfCursor();
    // What it shows now is the record's: only the user's changes count as an edit.
    edit_->document()->setModified(false);
}

QTextEdit* RichTextField::editor() const { return edit_; }

RichText RichTextField::richText() const { return documentRichText(*edit_->document()); }

// Spaces alone count as content.
bool RichTextField::isEmpty() const { return edit_->document()->isEmpty(); }

void RichTextField::mergeFormat(const QTextCharFormat& format)
{
    QTextCursor c = edit_->textCursor();
    // Without a selection the word at the cursor is formatted. The cursor is a copy, so the word
    // does not appear selected on the screen.
    if (!c.hasSelection()) c.select(QTextCursor::WordUnderCursor);
    c.mergeCharFormat(format);
    // Sets the format for the text typed next as well, which matters where there is no word under
    // the cursor.
    edit_->mergeCurrentCharFormat(format);
    // Choosing in the font or size box takes the focus; giving it back lets the user type on.
    edit_->setFocus();
}

void RichTextField::setAlignment(Qt::Alignment alignment)
{
    edit_->setAlignment(alignment);
    edit_->setFocus();
}

void RichTextField::showFormatOfCursor()
{
    const QTextCharFormat f = edit_->currentCharFormat();
    // The blockers last until the end of the method and so cover all the settings below.
    const QSignalBlocker b1(boldButton), b2(italicButton), b3(underlineButton), b4(fontBox), b5(sizeBox);
    // Weights from DemiBold up show as bold, so a half-bold font presses the button although the
    // button itself sets Bold.
    boldButton->setChecked(f.fontWeight() >= QFont::DemiBold);
    italicButton->setChecked(f.fontItalic());
    underlineButton->setChecked(f.fontUnderline());
    const QStringList families = f.fontFamilies().toStringList();
    // Text that names no font leaves the box as it was.
    if (!families.isEmpty()) fontBox->setCurrentFont(QFont(families.first()));
    // A size of 0 means the text sets none of its own; the editor's font size is shown then.
    sizeBox->setCurrentText(QString::number(f.fontPointSize() > 0 ? f.fontPointSize() : edit_->font().pointSizeF()));
}
