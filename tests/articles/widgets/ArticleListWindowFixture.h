/*
 * Gives tests a shown article list window on the articles of a company, with fake documents and
 * dialogs behind it. SetUp does not open the window: a test first creates its articles and then
 * calls showList. The helpers read cells through the window's model, so their rows are in display
 * order.
 */
#pragma once
#include "articles/ArticlesFixture.h"
#include "support/Children.h"
#include "articles/widgets/ClArtikel.h"
#include "framework/widgets/ClTableView.h"
#include "framework/widgets/RecordTableModel.h"
#include "support/ModifierKeys.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <memory>

// The articles of a company in a shown article list window.
class ArticleListWindowFixture : public ArticlesFixture {
protected:
    void SetUp() override
    {
        ArticlesFixture::SetUp();
        setDocumentServices(&docs);
        setArticleDialogs(&dialogs);
    }
    // The window goes first, while the company and the fakes it uses still exist. A held Option
    // key is released for the next test.
    void TearDown() override
    {
        window.reset();
        setArticleDialogs(nullptr);
        holdOption(false);
        ArticlesFixture::TearDown();
    }
    void showList()
    {
        window = std::make_unique<ClArtikel>(*arts);
        window->awakeFromNib();
        window->resize(1300, 650);
        window->calcDisp(1);
        window->show();
        QApplication::processEvents();
    }
    // Gives -1 when there is no such column.
    int columnOf(const QString& ident) const
    {
        for (size_t i = 0; i < window->columns().size(); ++i)
            if (window->columns()[i].ident == ident) return int(i);
        return -1;
    }
    // The texts of a column in display order.
    QStringList column(const QString& ident) const
    {
        const int c = columnOf(ident);
        QStringList out;
        for (int r = 0; r < window->model()->rowCount(); ++r) out << window->model()->index(r, c).data().toString();
        return out;
    }
    QStringList names() const { return column(QStringLiteral("Name")); }
    void search(const QString& text)
    {
        childNamed<QLineEdit>(*window, "searchField")->setText(text);
        window->searchFilter();
    }
    // The first row replaces the selection and later rows extend it.
    void select(std::initializer_list<int> rows)
    {
        bool first = true;
        for (int r : rows) {
            window->markRow(r, !first);
            first = false;
        }
        QApplication::processEvents();
    }

    FakeArticleDocuments docs;
    FakeArticleDialogs dialogs;
    std::unique_ptr<ClArtikel> window;
};
