#pragma once
#include "core/tables/ListKind.h"
#include "core/values/Values.h"

#include <QByteArray>
#include <algorithm>
#include <QString>
#include <cstdint>
#include <optional>

class QObject;

// What the core, the list framework, the contacts and the articles use of the
// form engine, the form layouts, the print preview and the list output. The
// forms subsystem implements it; until then the inert one expands nothing and
// opens no window.
class FormServices {
public:
    virtual ~FormServices() = default;

    // The records that placeholders read: the person, the Link of the chosen
    // address and of the delivery address (-1 none). The rest of the context
    // is the form engine's own.
    virtual void setRecordContext(const Dict& person, int64_t addressEntry, int64_t deliveryEntry) = 0;
    // One form line (length characters from start) with its placeholders
    // (such as "<KNACHNAME>") expanded against the record context, without pages.
    virtual RichText layoutLine(const RichText& text, int64_t start, int64_t length) = 0;

    // Opens the list output (print, preview, labels, text file) of a list:
    // its record table, its window, the header text and its root dictionary.
    virtual void openListenausgabeBox(ListKind list, QObject* listWindow, const QString& header,
                                      const Dict& baseDic) = 0;
    // Whether openListenausgabeBox opens a window (the lists offer printing only then).
    virtual bool listOutputAvailable() const { return false; }
    // Fills the print preview with data (PDF when pdf is set) under a header.
    virtual void setGraphicData(const QByteArray& data, const QString& header, bool pdf) = 0;
    // Opens the list of the form layouts of a document kind.
    virtual void openFormateBox(int64_t documentKind) = 0;

    // The form layouts ("FormularFormatArray" of the documents file).
    virtual Array formularFormatArray() = 0;
    // The layout with the Link; else the first that is not deleted, else the
    // first; none when there is no layout.
    virtual std::optional<Dict> formatDic4Link(int64_t link) = 0;
};

FormServices& formServices();
void setFormServices(FormServices* s);  // nullptr restores the inert one

class InertFormServices : public FormServices {
public:
    void setRecordContext(const Dict&, int64_t, int64_t) override {}
    RichText layoutLine(const RichText& text, int64_t start, int64_t length) override;
    void openListenausgabeBox(ListKind, QObject*, const QString&, const Dict&) override {}
    void setGraphicData(const QByteArray&, const QString&, bool) override {}
    void openFormateBox(int64_t) override {}
    Array formularFormatArray() override { return Array(); }
    std::optional<Dict> formatDic4Link(int64_t) override { return std::nullopt; }
};
