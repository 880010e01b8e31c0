#pragma once
#include "framework/widgets/ClListbox.h"

class Articles;

// The units offered in the article dialog's unit boxes.
class ClArtikelEinheit : public ClListbox {
    Q_OBJECT
public:
    explicit ClArtikelEinheit(Articles& arts, QWidget* parent = nullptr);
    // Opens the list modally on the company's units; 0 OK, 1 Cancel.
    int64_t openEinheitBox();

protected:
    QStringList toolbarDefaultItemIdentifiers() override;
    QStringList toolbarAllowedItemIdentifiers() override { return toolbarDefaultItemIdentifiers(); }
};
