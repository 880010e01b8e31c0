#pragma once
#include "articles/neighbours/ArticleDialogs.h"

#include <QObject>
#include <QPointer>
#include <vector>

class ClArtikel;
class ClEditArtikel;

// The open article dialogs, one window per article: opening an article whose
// dialog is open brings that window to the front. A closed window goes.
class ArticleDialogWindows : public QObject, public ArticleDialogs {
    Q_OBJECT
public:
    explicit ArticleDialogWindows(ClArtikel* list = nullptr);
    ~ArticleDialogWindows() override;
    void setList(ClArtikel* list) { list_ = list; }

    bool open(const Dict& article, int64_t disp, bool newEntry, bool modal) override;
    void close(const Dict& article) override;
    bool isOpen(const Dict& article) override;

    ClEditArtikel* dialogOf(const Dict& article) const;
    std::vector<ClEditArtikel*> openDialogs() const;

private:
    QPointer<ClArtikel> list_;
    std::vector<QPointer<ClEditArtikel>> dialogs_;
};
