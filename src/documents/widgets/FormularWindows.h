#pragma once
#include "documents/neighbours/DocumentWindows.h"
#include "framework/store/Link.h"

#include <QList>
#include <QPointer>

class ClFormular;

// The open document windows, one per document, as the document logic and the
// dialogs reach them; the front window is the one activated last.
class FormularWindows : public DocumentWindows {
public:
    // Opens or reuses the window of document fPos and brings it to the front.
    ClFormular* getFormularWindow(int fPos);
    ClFormular* windowOf(int fPos) const;
    ClFormular* frontWindow() const;
    void closeAll();
    // Called by the windows.
    void activated(ClFormular* w);
    void closed(ClFormular* w);

    void kindChanged(int fPos) override;
    void redisplay(int fPos) override;
    void openDocument(int fPos) override;
    void closeEditor(const Dict& document) override;
    void renumberOpenFPos() override;
    void documentListChanged() override;
    bool editNewLine(int fPos, int line) override;
    int frontDocument() override;
    void selectLine(int fPos, int64_t line) override;

private:
    QList<QPointer<ClFormular>> windows_;  // the front window first
};

FormularWindows& formularWindows();
// Puts the document windows in place and provides the commands for new documents.
void installDocumentsWindows();
// Closes them and withdraws the commands, before the application goes.
void uninstallDocumentsWindows();
