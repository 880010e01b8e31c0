#pragma once
#include "framework/widgets/ClListbox.h"

#include <memory>

class Articles;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

// The members of a bundle: articles with quantities and optional fixed member
// prices. Opened on an article's members (with the article as owner) or on
// the member copies of a document line (no owner, no master-data options).
// Members are added from a pop-up that names the articles by Link; a bundle
// never becomes a member of itself, directly or through other bundles.
class ClBundleListbox : public ClListbox {
    Q_OBJECT
public:
    explicit ClBundleListbox(Articles& arts, QWidget* parent = nullptr);
    ~ClBundleListbox() override;

    // Runs the list modally on the members; owner: the bundle article (none
    // for a document line). Answers whether the members changed.
    bool openBundleBox(const Array& members, bool netto, Dict* owner, bool stammdaten);
    void setMenu();
    // Adds the article with the Link as a member (refused with a message when it would make a cycle).
    void addArtikel(Link article);
    void calcBundlePreis();
    void deleteEntry() override;

protected:
    void didAwake() override;
    QStringList toolbarDefaultItemIdentifiers() override;
    QStringList toolbarAllowedItemIdentifiers() override { return toolbarDefaultItemIdentifiers(); }
    void setCellValue(const ListColumn& column, int row, const QVariant& value) override;

private:
    class Cells;
    Articles* arts_;
    // "addArtikelPopup" (items: the articles' Links), "popupFilterField",
    // "calcPriceCheck", "insertMemberSeparateCheck", "bundlePreisTxt".
    QComboBox* addArtikelPopup = nullptr;
    QLineEdit* popupFilterField = nullptr;
    QCheckBox* calcPriceCheck = nullptr;
    QCheckBox* insertMemberSeparateCheck = nullptr;
    QLabel* bundlePreisTxt = nullptr;
    bool isNetto = false;
    std::optional<Dict> owner_;
    std::unique_ptr<Cells> cells_;
};
