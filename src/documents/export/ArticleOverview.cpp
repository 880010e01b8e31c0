/*
 * Lays out one article's stock overview as form rows: article and heading rows, a row for each
 * document that holds the article, and a closing row. Values reach the rows through the shared lay
 * and recordContext, so these are set before the row that needs them is placed.
 */
#include "documents/export/ArticleOverview.h"

#include "core/access/RecordAccess.h"
#include "core/richtext/TextAttributes.h"
#include "documents/export/ExportResult.h"
#include "documents/stock/FakturLagerOp.h"
#include "documents/store/Documents.h"
#include "forms/layout/LayState.h"
#include "forms/layout/LayoutEngine.h"
#include "forms/layout/RecordContext.h"
#include "forms/layout/RunGuards.h"
#include "forms/rows/FormRows.h"

RichText articleOverviewFormText()
{
    // A single arg call fills every %1 with the non-breaking space.
    const QChar nbsp(0x00A0);
    const QString text = QStringLiteral("#A<ATEXT>      Nr: <ANR>      Lagerstand: <AIST>\n#A\n")
                       + QStringLiteral("#KBestätigungsdatum<\"Faktur%1Nummer\",17><\"Stückzahl\",30>"
                                        "<\"im%1Auftrag%1 verbleibend\",40>\n")
                             .arg(nbsp)
                       + QStringLiteral("#D<FDATUM><FNR,R29><AANZAHL,R38><FBESTANDREST,R50>\n#Z\n");
    Dict font;
    font.set(textattr::font(), fontValue(FontChoice{QStringLiteral("Helvetica"), 11, std::nullopt}));
    RichText t;
    t.append(text, font);
    return t;
}

QString articleOverviewFormName() { return QStringLiteral("Übersicht für Vendrik"); }

int layoutArticleOverview(Documents& docs, const std::vector<int>& marked, const Dict& article, FormRows& rows)
{
    FormZoomGuard zoom(1.0);
    const RichText text = articleOverviewFormText();
    if (loadFormat(rows, QString(), articleOverviewFormName(), -1, &text, false).result < 0) return -1;
    recordContext.artkl = article;
    if (place_row(QStringLiteral("#A"), missingReport, rowKindFrame, -1) < 0) return -1;
    if (place_row(QStringLiteral("#K"), missingSkip, rowKindFrame, -1) < 0) return -1;

    int64_t remaining = dicLong(article, KEY("Bestand"));
    int listed = 0;
    // The rest is a running figure, so it depends on this order: a stock of 50 with quantities 20
    // and 40 shows 30, then -10. It is not cut at 0.
    for (int i : exportOrder(docs, marked)) {
        // Each document counts its own lines only.
        lay.articleQty = 0;
        // The quantity comes back in lay.articleQty, not in the return value.
        Dict d = docs.dict(i);
        (void)fakturLagerOpArray(docs, i, dicArray(d, KEY("FormArtklArray")), 100, LagerOp::articleQuantity, 0);
        const int64_t quantity = lay.articleQty;
        if (quantity == 0) continue;
        remaining -= quantity;
        lay.stockRest = remaining;
        recordContext.f_pos = i;
        if (place_row(QStringLiteral("#D"), missingReport, rowKindFrame, -1) < 0) return -1;
        ++listed;
    }
    // Detaches the closing row from the last document.
    recordContext.f_pos = -1;
    if (place_row(QStringLiteral("#Z"), missingSkip, rowKindFrame, -1) < 0) return -1;
    clearRecordContext();
    return listed;
}
