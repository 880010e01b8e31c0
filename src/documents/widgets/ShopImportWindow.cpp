/*
 * Shows an order import in one window that switches between two states: fetching, with a busy bar
 * and a cancel button, and result, with a summary and the messages. Each state hides what belongs
 * only to the other. The import reaches the window through a small view object that creates it at
 * the first call, and closing only hides it, so the same window serves later runs until it is
 * uninstalled.
 */
#include "documents/widgets/ShopImportWindow.h"

#include "core/text/Format.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

ShopImportWindow::ShopImportWindow(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Aufträge importieren"));
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    statusText = new QLabel(this);
    statusText->setWordWrap(true);
    statusText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    busy = new QProgressBar(this);
    // An equal minimum and maximum of 0 makes Qt show a moving bar without a percentage.
    busy->setRange(0, 0);
    messages = new QPlainTextEdit(this);
    messages->setReadOnly(true);
    messages->setPlaceholderText(QStringLiteral("Keine Meldungen"));
    auto* buttons = new QDialogButtonBox(this);
    cancelButton = buttons->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole);
    closeButton = buttons->addButton(QStringLiteral("Schließen"), QDialogButtonBox::AcceptRole);
    layout->addWidget(statusText);
    layout->addWidget(busy);
    layout->addWidget(messages, 1);
    layout->addWidget(buttons);
    connect(cancelButton, &QPushButton::clicked, this, [this] {
        // The callback is taken out of cancel_ before it runs, so a second click does nothing, and
        // a callback that sets a new cancel_ does not have it overwritten.
        if (cancel_) std::exchange(cancel_, {})();
    });
    connect(closeButton, &QPushButton::clicked, this, &QDialog::hide);
    resize(560, 380);
}

void ShopImportWindow::showFetching(const QString& what, std::function<void()> cancel)
{
    cancel_ = std::move(cancel);
    statusText->setText(what);
    busy->show();
    messages->clear();
    cancelButton->show();
    cancelButton->setDefault(true);
    closeButton->hide();
    show();
    raise();
}

void ShopImportWindow::showResult(const QString& title, const ShopImport& run)
{
    // Drops the callback and whatever it captured, as the run it belonged to has ended.
    cancel_ = {};
    setWindowTitle(title);
    // Zero counts are left out, except for the created ones: 3 created, 1 duplicate and 0 refused
    // give "3 Aufträge angelegt, 1 schon vorhanden."
    QString summary = fmt(QStringLiteral("%ld Aufträge angelegt"), int64_t(run.created.size()));
    if (run.duplicates) summary += fmt(QStringLiteral(", %ld schon vorhanden"), int64_t(run.duplicates));
    if (run.refused) summary += fmt(QStringLiteral(", %ld nicht importiert"), int64_t(run.refused));
    statusText->setText(summary + QLatin1Char('.'));
    busy->hide();
    QStringList shown;
    for (const QString& m : run.messages) shown << QString(m).replace(QStringLiteral("||"), QStringLiteral(" "));
    messages->setPlainText(shown.join(QLatin1Char('\n')));
    cancelButton->hide();
    closeButton->show();
    closeButton->setDefault(true);
    closeButton->setFocus();
    show();
    raise();
}

namespace {
ShopImportWindow* window = nullptr;
class LazyView : public ShopImportView {
public:
    ShopImportWindow* get()
    {
        // Created on demand because a widget needs the running application, whereas the view
        // object is a static that exists before it.
        if (!window) window = new ShopImportWindow();
        return window;
    }
    void showFetching(const QString& what, std::function<void()> cancel) override
    {
        get()->showFetching(what, std::move(cancel));
    }
    void showResult(const QString& title, const ShopImport& run) override { get()->showResult(title, run); }
};
LazyView lazy;
} // namespace

void installShopImportWindow() { setShopImportView(&lazy); }

void uninstallShopImportWindow()
{
    // The view is withdrawn before the window is deleted. The pointer is then cleared, so that
    // after another install get() makes a new window instead of using the deleted one.
    setShopImportView(nullptr);
    delete window;
    window = nullptr;
}
