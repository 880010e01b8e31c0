#pragma once
#include <QFont>
#include <QHash>
#include <QStyledItemDelegate>
#include <QTextLayout>
#include <memory>

class ListCells;

// The cell painter of a record list's table. A plain text cell (one line of
// Latin-1 text, left aligned, not the current cell of a focused view, not
// being edited) is drawn with the painter directly: its background, the
// selection's colours, its text colour and the text laid out once, elided at
// the right where it is too wide, where the style's own painter lays out the
// text four times per cell after a dozen questions to the model. It gives
// the same picture as the style's painter. The layouts of the texts painted
// last are kept: the next keystroke of a search mostly shows them again. Every other cell
// (check boxes, several lines, other scripts, the focus frame) is left to it,
// as are the editors.
class RecordCellPainter : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit RecordCellPainter(ListCells& cells, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The text as a cell of that width shows it in that font: whole, or cut
    // at the right with "…" where it is wider than the cell less its margins.
    static QString shownText(const QString& text, const QFont& font, int cellWidth, const QWidget* widget);
    // Whether the cell's text is drawn here (else the style's painter draws the cell).
    static bool drawsItself(const QString& text);

private:
    // A text laid out in a line of a width, and the text cut to it where it is wider.
    struct Laid {
        QTextLayout layout;
        bool elided = false;
        QString cut;
    };
    const Laid& laidOut(const QString& text, const QFont& font, int width, Qt::TextElideMode mode) const;

    ListCells& cells_;
    // The layouts of the last texts and of those before them, in the font they were made in.
    mutable QFont keptFont_;
    mutable QHash<QString, std::shared_ptr<Laid>> kept_, keptBefore_;
};
