#pragma once
#include "documents/shop/ShopOrderImport.h"

#include <QDialog>
#include <functional>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

// The window of an order import: while the shop is asked a busy bar and
// "Abbrechen"; then what was imported and every message of the run. It does
// not block the other windows.
class ShopImportWindow : public QDialog, public ShopImportView {
    Q_OBJECT
public:
    explicit ShopImportWindow(QWidget* parent = nullptr);

    void showFetching(const QString& what, std::function<void()> cancel) override;
    void showResult(const QString& title, const ShopImport& run) override;

    QLabel* statusText;
    QProgressBar* busy;
    QPlainTextEdit* messages;
    QPushButton* cancelButton;
    QPushButton* closeButton;

private:
    std::function<void()> cancel_;
};

// The program's import window, made when first needed.
void installShopImportWindow();
void uninstallShopImportWindow();
