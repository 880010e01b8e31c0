#pragma once
#include "framework/widgets/ClListbox.h"

// The info texts of an article, renamed, reordered and deleted here (new
// ones are made in the article dialog); the last one stays.
class ClArtklTextListbox : public ClListbox {
    Q_OBJECT
public:
    explicit ClArtklTextListbox(QWidget* parent = nullptr);
    // True when the box was closed with other than OK.
    bool openArtklTextBox(const Array& texts, bool edit);

protected:
    QStringList toolbarDefaultItemIdentifiers() override;
    QStringList toolbarAllowedItemIdentifiers() override { return toolbarDefaultItemIdentifiers(); }
};
