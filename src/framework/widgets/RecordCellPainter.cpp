#include "framework/widgets/RecordCellPainter.h"

#include "framework/widgets/ListCells.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>

RecordCellPainter::RecordCellPainter(ListCells& cells, QObject* parent) : QStyledItemDelegate(parent), cells_(cells) {}

bool RecordCellPainter::drawsItself(const QString& text)
{
    // Latin-1 without control characters comes from the font itself, left to
    // right; a trailing space is not measured by the style's layout.
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 || (u >= 0x7f && u < 0xa0) || u > 0xff) return false;
    }
    return text.isEmpty() || !text.back().isSpace();
}

namespace {
int textMargin(const QWidget* widget)
{
    const QStyle* style = widget ? widget->style() : QApplication::style();
    return style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
}

// The text in one line of that width, as the style lays out a cell's text.
void layOut(QTextLayout& layout, int width)
{
    QTextOption option;
    option.setWrapMode(QTextOption::ManualWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    layout.createLine().setLineWidth(width);
    layout.endLayout();
}
} // namespace

QString RecordCellPainter::shownText(const QString& text, const QFont& font, int cellWidth, const QWidget* widget)
{
    const int width = cellWidth - 2 * textMargin(widget);
    QTextLayout layout(text, font);
    layOut(layout, width);
    if (layout.lineAt(0).naturalTextWidth() <= width) return text;
    return QFontMetrics(font).elidedText(text, Qt::ElideRight, width);
}

const RecordCellPainter::Laid& RecordCellPainter::laidOut(const QString& text, const QFont& font, int width,
                                                          Qt::TextElideMode mode) const
{
    if (!(font == keptFont_) || font.resolveMask() != keptFont_.resolveMask()) {
        kept_.clear();
        keptBefore_.clear();
        keptFont_ = font;
    }
    // The key: the width, the elision and the text.
    QString key;
    key.reserve(text.size() + 2);
    key.append(QChar(char16_t(width))).append(QChar(char16_t(mode))).append(text);
    if (auto it = kept_.constFind(key); it != kept_.constEnd()) return **it;
    std::shared_ptr<Laid> laid;
    if (auto before = keptBefore_.constFind(key); before != keptBefore_.constEnd()) {
        laid = *before;
    } else {
        laid = std::make_shared<Laid>();
        laid->layout.setText(text);
        laid->layout.setFont(font);
        layOut(laid->layout, width);
        laid->elided = laid->layout.lineAt(0).naturalTextWidth() > width;
        if (laid->elided) laid->cut = QFontMetrics(font).elidedText(text, mode, width);
    }
    // Two generations of a few screens of cells each: what was not shown again goes.
    constexpr qsizetype keptMost = 4000;
    if (kept_.size() >= keptMost) {
        keptBefore_ = std::move(kept_);
        kept_.clear();
    }
    return **kept_.insert(key, laid);
}

void RecordCellPainter::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const auto& columns = cells_.columns();
    const int column = index.column(), row = index.row();
    if (column < 0 || column >= int(columns.size())) return QStyledItemDelegate::paint(painter, option, index);
    const ListColumn& col = columns[size_t(column)];
    const QStyle::State state = option.state;
    const Qt::Alignment plainAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    if (col.kind == ListColumn::Kind::Activ || col.checkBox || (state & (QStyle::State_HasFocus | QStyle::State_Editing))
        || option.displayAlignment != plainAlignment || option.direction != Qt::LeftToRight
        || (option.features & QStyleOptionViewItem::WrapText))
        return QStyledItemDelegate::paint(painter, option, index);
    const QString text = cells_.cellText(col, row);
    if (!drawsItself(text)) return QStyledItemDelegate::paint(painter, option, index);

    const QWidget* widget = option.widget;
    const QRect rect = option.rect;
    // The panel: the whole cell in the selection's colour, or the column's background.
    QPalette::ColorGroup panelGroup = (widget ? widget->isEnabled() : bool(state & QStyle::State_Enabled))
        ? QPalette::Normal
        : QPalette::Disabled;
    if (panelGroup == QPalette::Normal && !(state & QStyle::State_Active)) panelGroup = QPalette::Inactive;
    const bool selected = state & QStyle::State_Selected;
    if (selected) {
        const QBrush& highlight = option.palette.brush(panelGroup, QPalette::Highlight);
        painter->fillRect(rect, highlight);
        // The style lays the highlight once more under the text.
        if (!highlight.isOpaque()) painter->fillRect(rect, highlight);
    } else if (const QColor background = cells_.cellBackground(col, row); background.isValid()) {
        painter->fillRect(rect, background);
    }
    if (text.isEmpty()) return;

    QPalette::ColorGroup textGroup = (state & QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
    if (textGroup == QPalette::Normal && !(state & QStyle::State_Active)) textGroup = QPalette::Inactive;
    QColor pen;
    if (selected) pen = option.palette.color(textGroup, QPalette::HighlightedText);
    else if (const QColor own = cells_.cellTextColor(col, row); own.isValid()) pen = own;
    else pen = option.palette.color(textGroup, QPalette::Text);

    const QFont& font = option.font;
    const int margin = textMargin(widget);
    const QRect textRect = rect.adjusted(margin, 0, -margin, 0);
    // Laid out once: a text that fits is drawn from its layout, a longer one cut.
    const Laid& laid = laidOut(text, font, textRect.width(), option.textElideMode);
    const QTextLine line = laid.layout.lineAt(0);
    const QRect lineRect =
        QStyle::alignedRect(Qt::LeftToRight, plainAlignment, laid.layout.boundingRect().size().toSize(), textRect);

    // Cut at the cell's edges as the style cuts it (the dots of an "Ä" reach
    // above the line); the painter goes on as it came.
    painter->save();
    painter->setClipRect(rect, Qt::IntersectClip);
    painter->setFont(font);
    painter->setPen(pen);
    if (laid.elided)
        painter->drawText(QPointF(lineRect.left(), lineRect.top() + line.ascent()), laid.cut);
    else
        line.draw(painter, lineRect.topLeft());
    painter->restore();
}
