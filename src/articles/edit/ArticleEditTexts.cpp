/*
 * Words the customer price button from a row count and bounds a typed position.
 */
#include "articles/edit/ArticleEditTexts.h"

#include "core/text/Format.h"

#include <algorithm>

QString customerPriceTitle(int64_t vkRows)
{
    if (vkRows == 6) return QStringLiteral("1 Individueller Kundenpreis");
    if (vkRows < 6) return QStringLiteral("Individuelle Kundenpreise");
    return fmt(QStringLiteral("%@Individuelle Kundenpreise"), fmt(QStringLiteral("%ld "), vkRows - 5));
}

int64_t clampedPosition(int64_t typed, int64_t articleCount)
{
    // std::clamp needs ordered bounds, so an empty list still has the upper bound 1.
    return std::clamp<int64_t>(typed, 1, std::max<int64_t>(1, articleCount));
}
