#pragma once
// Helpers of the form-engine tests: fixed text metrics, form texts in one
// font, and readable rows.
#include "core/access/PrefAccess.h"
#include "core/richtext/TextAttributes.h"
#include "core/state/Globals.h"
#include "core/state/CompanyState.h"
#include "forms/layout/LayState.h"
#include "forms/layout/LayoutEngine.h"
#include "forms/layout/RecordContext.h"
#include "forms/measure/Attachments.h"
#include "forms/measure/TextMeasurer.h"
#include "support/Fakes.h"

#include <QStringList>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os) { *os << '[' << l.join(QStringLiteral(" | ")).toStdString() << ']'; }

// Every character is half its font size wide; a line is the font size plus 2
// points high, so a 12-point row measures 12 (14 - 2).
class FixedMeasurer : public TextMeasurer {
public:
    QSizeF measure(const RichText& text) override
    {
        double w = 0, h = 0;
        for (const RichTextRun& r : text.runs()) {
            if (auto a = attachmentOf(r.attributes)) {
                w += a->size.width() * r.length;
                h = std::max(h, a->size.height());
            } else {
                const double size = fontOf(r.attributes) ? fontOf(r.attributes)->size : 12.0;
                w += size * 0.5 * r.length;
                h = std::max(h, size + 2);
            }
        }
        return {w, h};
    }
    double width(const RichText& text, int start, int length) override
    {
        double w = 0;
        int pos = 0;
        for (const RichTextRun& r : text.runs()) {
            const int a = std::max(pos, start), b = std::min(pos + r.length, start + length);
            if (a < b) w += (fontOf(r.attributes) ? fontOf(r.attributes)->size : 12.0) * 0.5 * (b - a);
            pos += r.length;
        }
        return w;
    }
};

inline Dict fontAttributes(const QString& name = QStringLiteral("Helvetica"), double size = 12)
{
    Dict a;
    a.set(textattr::font(), fontValue(FontChoice{name, size, std::nullopt}));
    return a;
}

// A form text in Helvetica 12; "\n" separates lines.
inline RichText formText(const QString& text, double size = 12)
{
    RichText t;
    t.append(text, fontAttributes(QStringLiteral("Helvetica"), size));
    return t;
}

inline const char* itemTypeName(ItemType t)
{
    switch (t) {
    case ItemType::Flowing: return "F";
    case ItemType::Column: return "C";
    case ItemType::RightColumn: return "R";
    case ItemType::XY: return "XY";
    case ItemType::X: return "X";
    case ItemType::Rule: return "HR";
    case ItemType::Centred: return "M";
    }
    return "?";
}

// "page kind height: F'text' C62'text' ..." per row.
inline QStringList describeRows(const FormRows& rows)
{
    QStringList out;
    for (const LayoutRow& r : rows.rows) {
        QString line = QStringLiteral("%1 %2 %3:").arg(r.page).arg(r.kind).arg(r.height);
        for (const LayoutItem& i : r.items) {
            line += QLatin1Char(' ') + QLatin1String(itemTypeName(i.type));
            if (i.type == ItemType::Column || i.type == ItemType::RightColumn || i.type == ItemType::Centred)
                line += QString::number(i.x);
            if (i.type == ItemType::XY) line += QStringLiteral("(%1,%2)").arg(i.x).arg(i.y);
            if (i.type == ItemType::X) line += QStringLiteral("(%1)").arg(i.x);
            line += QLatin1Char('\'') + i.text.text() + QLatin1Char('\'');
        }
        out << line;
    }
    return out;
}

// The texts of each row's items joined, one entry per row.
inline QStringList rowTexts(const FormRows& rows)
{
    QStringList out;
    for (const LayoutRow& r : rows.rows) {
        QString t;
        for (const LayoutItem& i : r.items) t += i.text.text();
        out << t;
    }
    return out;
}

// The data folder and the fixed page metrics a form test lays out in (borders, lines and columns
// per inch, zoom 1), a fresh layout state and record context, and the fixed
// text measurer; then the measurer and the layout state let go again.
inline void setUpFormMetrics(const QString& dataPath, TextMeasurer* measurer)
{
    companyState().dataPath = dataPath;
    prefSetLong(KEY("BorderLeft"), 16);
    prefSetLong(KEY("BorderRight"), 16);
    prefSetLong(KEY("BorderTop"), 5);
    prefSetDouble(KEY("LinesZoll"), 6.0);
    prefSetDouble(KEY("SpaltenZoll"), 12.0);
    tavo.formZoom = 1.0;
    lay = LayState();
    clearRecordContext();
    setTextMeasurer(measurer);
}
inline void tearDownFormMetrics()
{
    setTextMeasurer(nullptr);
    lay = LayState();
}

// Globals as a company sets them up, fixed metrics, scripted prompts.
class FormsFixture : public GlobalsFixture {
protected:
    void SetUp() override
    {
        GlobalsFixture::SetUp();
        setUpFormMetrics(dataFolder(), &measurer);
    }
    void TearDown() override
    {
        tearDownFormMetrics();
        GlobalsFixture::TearDown();
    }
    // Starts a run over the form text.
    void start(const QString& text)
    {
        form = formText(text);
        ASSERT_EQ(loadFormat(rows, QString(), QStringLiteral("Test"), -1, &form, false).result, 0);
    }
    FixedMeasurer measurer;
    FormRows rows;
    RichText form;
};
