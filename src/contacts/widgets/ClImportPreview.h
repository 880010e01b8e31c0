#pragma once
#include "contacts/import/ImportText.h"
#include "framework/widgets/ClDialog.h"

#include <functional>

class QComboBox;
class QLabel;
class QTableWidget;

// What an import would do before anything is stored: how many records it
// adds and changes, the character set the file is read in (the user may
// choose another one, which reads the file again), and the lines it refuses
// with their numbers, texts and reasons. "Importieren" stores; "Abbrechen",
// the default button, changes nothing.
class ClImportPreview : public ClDialog {
    Q_OBJECT
public:
    // reread reads the file again in the charset chosen; nil when the user stopped it.
    using Reread = std::function<std::optional<ImportSummary>(ImportCharset)>;
    ClImportPreview(const QString& title, const QString& fileName, QWidget* parent = nullptr);

    // ExitOk: import.
    int openPreview(const ImportSummary& summary, ImportCharset charset, Reread reread);
    ImportCharset charset() const { return charset_; }

    QComboBox* charsetPopup = nullptr;
    QLabel* summaryTxt = nullptr;
    QTableWidget* refusedTable = nullptr;

    void ok() override;
    void showDialog(const DialogButtons& buttons, bool modal) override;

    // Longer lists are cut there; the count says how many there are.
    static constexpr int maxRefusedShown = 5000;

private:
    void show(const ImportSummary& summary);
    void chooseCharset();
    void showDefault();

    QString fileName_;
    ImportCharset charset_ = ImportCharset::Utf8;
    Reread reread_;
    bool anything_ = false;
};

// Runs a long step in slices of some milliseconds with a progress window
// ("Abbrechen" stops it when cancellable), letting the event loop run
// between the slices. step answers true when it is done and is given the
// slice's budget; progress answers 0 ... 1024 and a second line. True when
// it ran to its end, false when the user stopped it.
bool runImportSlices(QWidget* parent, const QString& title, bool cancellable, const std::function<bool(int)>& step,
                     const std::function<std::pair<double, QString>()>& progress);
