/*
 * Turns the items of a row into positions and draws them there. Reported and drawn positions come
 * from the same placement, so the two agree as long as the texts measure the same. Items are
 * placed in order, because a flowing item begins where the one before it left the running x.
 */
#include "forms/draw/RowPainter.h"

#include "core/ui/Colors.h"
#include "forms/draw/ItemPainter.h"
#include "forms/layout/LayoutMessages.h"
#include "forms/measure/ItemLayout.h"

#include <QPainter>

namespace {

struct Placed {
    DrawnItem at;
    ItemLayout layout;
};

// `texts` must hold one text per item in the same order; the result keeps that order too,
// including items that cannot be drawn.
std::vector<Placed> place(const LayoutRow& row, const std::vector<RichText>& texts, const FormGeometry& geo, double left,
                          double top, double bottom)
{
    std::vector<Placed> out;
    const double pitch = geo.columnPitch();
    double x = left;
    for (size_t i = 0; i < row.items.size(); ++i) {
        const LayoutItem& item = row.items[i];
        Placed p{{}, layoutItem(texts[i])};
        const double w = p.layout.width;
        // A row 20 high puts text 5 above its bottom; an item with an attachment gets no such gap.
        const double d = p.layout.hasAttachment ? 0 : row.height * 0.25;
        const double baseline = bottom - d;
        p.at.width = w;
        switch (item.type) {
        case ItemType::Flowing: p.at.x = x; p.at.baseline = baseline; x += w; break;
        case ItemType::Column:
            p.at.x = item.x * pitch + left;
            p.at.baseline = baseline;
            x = p.at.x + w;
            break;
        case ItemType::RightColumn:
            // The column is the right edge: with pitch 6, left 50, column 10 and width 30 the text
            // runs from 80 to 110, and the next flowing item starts at 110.
            p.at.x = item.x * pitch + left - w;
            p.at.baseline = baseline;
            x = item.x * pitch + left;
            break;
        case ItemType::XY:
            p.at.x = item.x + left;
            // The only type placed from the page's top border; the row's own height does not
            // matter here.
            p.at.baseline = top + item.y;
            x = p.at.x + w;
            break;
        case ItemType::X:
            p.at.x = item.x + left;
            p.at.baseline = baseline;
            x = p.at.x + w;
            break;
        case ItemType::Rule:
            // The running x is not moved, so a flowing item after a rule starts at the rule's left
            // end.
            p.at.x = x;
            // Half the row's height above the bottom for a rule without attachment: 10 in a row 20
            // high.
            p.at.baseline = bottom - 2 * d;  // the bar's lower edge
            p.at.width = geo.ruleWidth();
            break;
        case ItemType::Centred:
            // Half the width lies on each side of the column: column edge 110 and width 30 give 95
            // to 125.
            p.at.x = item.x * pitch + left - w / 2;
            p.at.baseline = baseline;
            x = item.x * pitch + left + w / 2;
            break;
        default: p.at.drawn = false; break;
        }
        out.push_back(std::move(p));
    }
    return out;
}

} // namespace

std::vector<DrawnItem> rowItemPositions(const LayoutRow& row, const FormGeometry& geometry, double left, double top,
                                        double bottom)
{
    std::vector<RichText> texts;
    for (const LayoutItem& i : row.items) texts.push_back(i.text);
    std::vector<DrawnItem> out;
    for (const Placed& p : place(row, texts, geometry, left, top, bottom)) out.push_back(p.at);
    return out;
}

void drawOneLine(QPainter& painter, const LayoutRow& row, const FormGeometry& geometry, double left, double top,
                 double bottom, double dpi, bool darkMode)
{
    if (row.items.empty()) return;
    std::vector<RichText> texts;
    texts.reserve(row.items.size());
    // Recoloured before placing, so measuring, the bar's colour and drawing all use the same text.
    for (const LayoutItem& i : row.items) texts.push_back(darkMode ? darkModeText(i.text, true) : i.text);
    const std::vector<Placed> placed = place(row, texts, geometry, left, top, bottom);
    for (size_t i = 0; i < placed.size(); ++i) {
        const Placed& p = placed[i];
        if (!p.at.drawn) {
            drawingMessage(QStringLiteral("drawOneLine: Typ fehlt"));
            continue;
        }
        if (row.items[i].type == ItemType::Rule) {
            // The bar's thickness follows the zoom, one point at zoom 1, and grows upwards from
            // its lower edge.
            const double h = geometry.zoom;
            painter.fillRect(QRectF(p.at.x, p.at.baseline - h, p.at.width, h), itemColor(texts[i]));
            continue;
        }
        drawItemText(painter, texts[i], p.layout, QPointF(p.at.x, p.at.baseline), dpi);
    }
}
