#pragma once
#include "framework/widgets/ClListbox.h"

// The web sites of an article: a shown name and the address.
class ClWebsites : public ClListbox {
    Q_OBJECT
public:
    explicit ClWebsites(QWidget* parent = nullptr);
    // True when the box was closed with other than OK.
    bool openWebsiteBox(const Array& sites);

protected:
    QStringList toolbarDefaultItemIdentifiers() override;
    QStringList toolbarAllowedItemIdentifiers() override { return toolbarDefaultItemIdentifiers(); }
};
