#pragma once
#include "core/values/Values.h"

// What the document logic tells the windows and dialogs of the documents
// (document windows, header dialog, line editor, document list), which come
// with their own issue; until then the inert one stands for a program
// without them. Windows name their document by its table index (f_pos).
class DocumentWindows {
public:
    virtual ~DocumentWindows() = default;
    // An open document window shows the document's kind and flags anew.
    virtual void kindChanged(int fPos) = 0;
    // An open document window lays its document out again.
    virtual void redisplay(int fPos) = 0;
    // Opens the document in its window.
    virtual void openDocument(int fPos) = 0;
    // Closes the window or dialog that has the document open ("OpenDialog").
    virtual void closeEditor(const Dict& document) = 0;
    // The table was sorted or a record removed: every open window and dialog
    // takes its document's new index.
    virtual void renumberOpenFPos() = 0;
    // The visible document list shows its documents anew (after a customer
    // was assigned while it shows the documents of one person).
    virtual void documentListChanged() = 0;
    // The line editor on a new line; true when it was left other than with OK.
    virtual bool editNewLine(int fPos, int line) = 0;
    // The document of the front document window, or -1 (frontFormular).
    virtual int frontDocument() = 0;
    // The document's open window selects all rows of the line (the line
    // editor stepping with Next and Previous).
    virtual void selectLine(int fPos, int64_t line) = 0;
};

DocumentWindows& documentWindows();
void setDocumentWindows(DocumentWindows* w);  // nullptr restores the inert one

class InertDocumentWindows : public DocumentWindows {
public:
    void kindChanged(int) override {}
    void redisplay(int) override {}
    void openDocument(int) override {}
    void closeEditor(const Dict&) override {}
    void renumberOpenFPos() override {}
    void documentListChanged() override {}
    bool editNewLine(int, int) override { return false; }
    int frontDocument() override { return -1; }
    void selectLine(int, int64_t) override {}
};
