/*
 * Shows the article groups in a listbox with an active mark and a name, and hooks in an editor for
 * their conditions. Opening loads the stored filter mode into the pop-up, and confirming writes it
 * back and updates the menu of the article list window if that is registered. The hide flag given
 * at opening is kept until ok(), which must know whether the mode was on offer.
 */
#include "articles/widgets/ClArtikelGroupBox.h"

#include "articles/store/Articles.h"
#include "articles/widgets/ClEditArtklCondition.h"
#include "core/access/RecordAccess.h"
#include "core/widgets/WindowRegistry.h"

#include <QComboBox>

ClArtikelGroupBox::ClArtikelGroupBox(Articles& arts, QWidget* parent)
    : ClListbox(arts.groups(), parent), arts_(&arts), condition_(std::make_unique<ClEditArtklCondition>())
{
    setWindowTitle(QStringLiteral("Artikelgruppen"));
    setConditionEditor(condition_.get());
    addColumn(QStringLiteral("Activ"), QString(), true, 30);
    addColumn(QStringLiteral("Name"), QStringLiteral("Gruppe"), true, 240);
    addFilterItem(QStringLiteral("Alle"), 0);
    addFilterItem(QStringLiteral("Gelöschte"), 5);
    resize(420, 380);
}

// Defined here because the header only forward-declares ClEditArtklCondition, and unique_ptr needs
// the complete type to delete it.
ClArtikelGroupBox::~ClArtikelGroupBox() = default;

int64_t ClArtikelGroupBox::openArtklGroupBox(bool hide)
{
    hidden_ = hide;
    setHideConditions(hide);
    filterModePopup()->setVisible(!hide);
    // findData gives -1 for a stored mode the pop-up doesn't have; the current selection then
    // stays.
    const int m = filterModePopup()->findData(qlonglong(dicLong(arts_->artklBaseDic(), KEY("GroupFiltMode"))));
    if (m >= 0) filterModePopup()->setCurrentIndex(m);
    return openListbox(listStore().data());
}

void ClArtikelGroupBox::ok()
{
    // Hidden while groups are assigned: the list's filter mode stays as it was.
    if (!hidden_) dicSetLong(arts_->artklBaseDic(), KEY("GroupFiltMode"), filterModePopup()->currentData().toLongLong());
    ClListbox::ok();
    // Only the menu: the list applies its filter itself (applying here would open this box again).
    if (auto* list = qobject_cast<ClBase*>(windowRegistry().window(QStringLiteral("Artikel")))) list->setFilterMenu(false);
}

QStringList ClArtikelGroupBox::toolbarDefaultItemIdentifiers()
{
    return {QStringLiteral("New"), QStringLiteral("NewCondition"), QStringLiteral("NewCombination"), QStringLiteral("Delete"), QStringLiteral("SetAllActive"), QStringLiteral("SetAllMixed"), QStringLiteral("SetNoneActive"), QStringLiteral("Searchfield"), QStringLiteral("Font"), QStringLiteral("Color")};
}
