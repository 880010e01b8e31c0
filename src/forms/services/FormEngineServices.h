#pragma once
#include "core/neighbours/FormServices.h"

// The form engine as the core, the list framework, the contacts and the
// articles reach it: one form line expanded against a person, and the form
// layouts of the documents. The windows (the layout list) are added by the
// forms' widgets, which install their own subclass.
class FormEngineServices : public FormServices {
public:
    void setRecordContext(const Dict& person, int64_t addressEntry, int64_t deliveryEntry) override;
    RichText layoutLine(const RichText& text, int64_t start, int64_t length) override;
    // The list output is not there yet: nothing opens.
    void openListenausgabeBox(ListKind, QObject*, const QString&, const Dict&) override {}
    // The preview is filled with laid-out rows (openGraphicWindow); no caller hands it bytes.
    void setGraphicData(const QByteArray&, const QString&, bool) override {}
    void openFormateBox(int64_t) override {}
    Array formularFormatArray() override;
    std::optional<Dict> formatDic4Link(int64_t link) override;
};
