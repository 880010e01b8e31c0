#include "framework/widgets/TestList.h"
#include "framework/list/ColumnSettings.h"
#include "framework/list/RecordCells.h"
#include "framework/widgets/RecordCellPainter.h"
#include "framework/widgets/RecordTableModel.h"
#include "support/StylePainting.h"

#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <cmath>
#include <gtest/gtest.h>

namespace {
// The test list with cells of its own: the turnover red from 5000 on, "Ort" on
// a column background, and names that a cell must cut or cannot draw itself.
enum class PaintedColumn { Ort, Umsatz };
const ColumnSlot<PaintedColumn> paintedColumns[] = {{"Ort", PaintedColumn::Ort}, {"Umsatz", PaintedColumn::Umsatz}};

class PaintedCells : public RecordCells {
public:
    int columnSlot(const QString& ident) const override { return columnSlotOf(paintedColumns, ident); }
    QString text(const ListColumn& column, const Dict& record, int) override
    {
        if (PaintedColumn(column.slot) == PaintedColumn::Ort) return dicString(record, KEY("Ort"));
        return QString::number(dicLong(record, KEY("Umsatz")));
    }
    QColor textColor(const ListColumn& column, const Dict& record) override
    {
        return PaintedColumn(column.slot) == PaintedColumn::Umsatz && dicLong(record, KEY("Umsatz")) >= 5000
            ? QColor(Qt::red)
            : QColor();
    }
};

class PaintedList : public TestList {
public:
    explicit PaintedList(RecordStore& store) : TestList(store) { setCells(cells); }
    PaintedCells cells;
};

// Names as the records bring them: short, exactly long enough to need cutting,
// far too long, with characters of other scripts, several lines, trailing blanks, empty.
const char* const names[] = {
    "Adler 1",
    "Bäckerei Müller & Söhne Großhandel für Backwaren GmbH & Co. KG",
    "Ωmega Σystems",
    "Zeile eins\nZeile zwei",
    "Tabulator\tdazwischen",
    "Leerzeichen am Ende   ",
    "",
    "Ünal Çelik Straße 12",
    "Ärztehaus am Schloßplatz, Eingang Süd",
    "עברית",
};

class RecordCellPainterTest : public ListWindowFixture {
protected:
    void SetUp() override
    {
        ListWindowFixture::SetUp();
        for (size_t i = 0; i < std::size(names); ++i) {
            Dict d = store->dict(int(i));
            dicSetString(d, KEY("Name"), QString::fromUtf8(names[i]));
        }
        painted = std::make_unique<PaintedList>(*store);
        painted->awakeFromNib();
        painted->resize(900, 400);
        painted->calcDisp(1);
        painted->show();
        view()->setColumnWidth(columnOf("Name"), 160);
        view()->setColumnWidth(columnOf("Ort"), 70);
        // "Ort" on a background of its own, as the column settings give it.
        std::vector<ViewColumn> shown;
        for (const ListColumn& c : painted->columns()) shown.push_back({c.ident, c.title, c.visible});
        Array settings = fillColumnArray(painted->modulName(), shown, false);
        for (const Value& v : settings.items())
            if (dicString(v.toDict(), KEY("Ident")) == QLatin1String("Ort"))
                v.toDict().set(KEY("Color"), Value(Color{1, 1, 200.0 / 255.0, 1}));
        painted->setColumn(settings);
        QApplication::processEvents();
    }
    void TearDown() override
    {
        painted.reset();
        ListWindowFixture::TearDown();
    }
    ClTableView* view() const { return painted->tableView(); }
    int columnOf(const char* ident) const
    {
        for (size_t i = 0; i < painted->columns().size(); ++i)
            if (painted->columns()[i].ident == QLatin1String(ident)) return int(i);
        return -1;
    }
    QImage shot() const
    {
        view()->viewport()->update();
        return view()->viewport()->grab().toImage();
    }
    QRect cell(int row, const char* ident) const { return view()->visualRect(painted->model()->index(row, columnOf(ident))); }
    static int pixelsOf(const QImage& image, const QRect& r, QRgb colour)
    {
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) n += image.pixel(x, y) == colour;
        return n;
    }
    std::unique_ptr<PaintedList> painted;
};
} // namespace

TEST_F(RecordCellPainterTest, PaintsTheListAsTheStylesCellPainterDoes)
{
    // Selected rows in an active and in an inactive window, the current cell
    // with and without the focus, coloured texts and a column background; the
    // texts laid out before, and again in a narrower column.
    painted->markRow(1, false);
    painted->markRow(4, true);
    painted->markRow(8, true);
    struct Case {
        const char* what;
        bool focus;
        int nameWidth;
    };
    for (const Case c : {Case{"without focus", false, 160}, Case{"with focus", true, 160},
                         Case{"narrower", true, 90}}) {
        SCOPED_TRACE(c.what);
        view()->setColumnWidth(columnOf("Name"), c.nameWidth);
        if (c.focus) {
            painted->activateWindow();
            view()->setFocus();
        } else {
            painted->findChild<QLineEdit*>(QStringLiteral("searchField"))->setFocus();
        }
        QApplication::processEvents();
        const auto [own, styles] = ownAndStylePainted(view());
        ASSERT_FALSE(own.isNull());
        EXPECT_EQ(differingPixels(own, styles), 0);
    }
}

TEST_F(RecordCellPainterTest, CutsTextsThatDoNotFitAndLeavesTheOthersWhole)
{
    const QFont font = view()->font();
    const int width = 160;
    const QString lengthy = QString::fromUtf8(names[1]);
    const QString cut = RecordCellPainter::shownText(lengthy, font, width, view());
    EXPECT_TRUE(cut.endsWith(QChar(0x2026))) << cut.toStdString();
    EXPECT_TRUE(lengthy.startsWith(cut.chopped(1)));
    EXPECT_LE(QFontMetrics(font).horizontalAdvance(cut), width);
    EXPECT_EQ(RecordCellPainter::shownText(QStringLiteral("Adler 1"), font, width, view()), QStringLiteral("Adler 1"));
    // A text that just fits stays whole; one pixel less and it is cut.
    const QString name = QStringLiteral("Schloßplatz");
    int fits = int(std::ceil(QFontMetricsF(font).horizontalAdvance(name)));
    while (RecordCellPainter::shownText(name, font, fits, view()) != name) ++fits;
    EXPECT_EQ(RecordCellPainter::shownText(name, font, fits, view()), name);
    EXPECT_NE(RecordCellPainter::shownText(name, font, fits - 1, view()), name);
}

TEST_F(RecordCellPainterTest, DrawsPlainLatinTextsItselfAndLeavesTheRestToTheStyle)
{
    struct Case {
        const char* text;
        bool itself;
    };
    for (const Case c : {Case{"Adler 1", true}, Case{"Ärztehaus, Schloßplatz", true}, Case{"", true},
                         Case{"Ωmega", false}, Case{"Zeile\nZwei", false}, Case{"a\tb", false},
                         Case{"Ende ", false}, Case{"עברית", false}, Case{"Preis 5 €", false}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(RecordCellPainter::drawsItself(QString::fromUtf8(c.text)), c.itself);
    }
}

TEST_F(RecordCellPainterTest, ShowsTheSelectionTheTextColourAndTheColumnBackground)
{
    painted->markRow(2, false);
    QApplication::processEvents();
    const QImage own = shot();
    const QPalette palette = view()->palette();
    const QPalette::ColorGroup group = view()->isActiveWindow() ? QPalette::Active : QPalette::Inactive;
    // The selected row is laid in the highlight and its text in the highlighted text's colour.
    const QRect selected = cell(2, "Name");
    EXPECT_EQ(own.pixel(selected.left() + 1, selected.top() + 1), palette.color(group, QPalette::Highlight).rgb());
    EXPECT_GT(pixelsOf(own, selected, palette.color(group, QPalette::HighlightedText).rgb()), 0);
    // A turnover from 5000 on is red, one below in the text colour.
    int red = -1, plain = -1;
    for (int r = 3; r < 20 && (red < 0 || plain < 0); ++r) {
        const int64_t umsatz = dicLong(store->dict(painted->disp().indexAt(r)), KEY("Umsatz"));
        (umsatz >= 5000 ? red : plain) = r;
    }
    ASSERT_GE(red, 0);
    ASSERT_GE(plain, 0);
    EXPECT_GT(pixelsOf(own, cell(red, "Umsatz"), QColor(Qt::red).rgb()), 0);
    EXPECT_EQ(pixelsOf(own, cell(plain, "Umsatz"), QColor(Qt::red).rgb()), 0);
    // "Ort" lies on its column's background outside the selection.
    const QRect ort = cell(3, "Ort");
    EXPECT_EQ(own.pixel(ort.left() + 1, ort.top() + 1), QColor(255, 255, 200).rgb());
}
