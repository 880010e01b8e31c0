#pragma once
#include "framework/widgets/ClListbox.h"

class Articles;
class ClEditArtklCondition;

// The article groups with their condition groups and combinations: the
// chooser of the article list's group filter and, with hide, the list that
// assigns groups in the article dialog.
class ClArtikelGroupBox : public ClListbox {
    Q_OBJECT
public:
    explicit ClArtikelGroupBox(Articles& arts, QWidget* parent = nullptr);
    ~ClArtikelGroupBox() override;

    // 0 OK, 1 Cancel.
    int64_t openArtklGroupBox(bool hide);
    void ok() override;
    void filter_all() override { cancel(); }

protected:
    QStringList toolbarDefaultItemIdentifiers() override;
    QStringList toolbarAllowedItemIdentifiers() override { return toolbarDefaultItemIdentifiers(); }

private:
    Articles* arts_;
    std::unique_ptr<ClEditArtklCondition> condition_;
    bool hidden_ = false;
};
