#pragma once
#include "core/files/IoResult.h"
#include "core/values/RichText.h"
#include "forms/layout/RunGuards.h"

#include <QList>
#include <QString>
#include <cstdint>
#include <optional>

class Books;
class FormRows;

// What a report prints from: its name (the proposed file name and the
// preview's title), the form's name in messages, the form file, and the form
// written there when the file is missing.
struct ReportForm {
    QString name;
    QString title;
    QString formPath;
    RichText defaultForm;
};

// The account report of the tag 1 to 7 ("Formate/Konten/<name>.Form" of the
// company; the daily journal's form from the installation when it has one).
std::optional<ReportForm> kontoReportForm(int tag);
// The statement of the code ("Formate/Gewinn/<name>.Form").
std::optional<ReportForm> statementForm(uint32_t code);
// The depreciation table ("Formate/Gewinn/AfA-Tabelle.Form").
ReportForm afaTabelleForm();

// One report's layout run. It lays out at the zoom 1.0 and puts the window's
// zoom back when it ends, however it ends; the record context is cleared at
// its end.
class ReportRun {
public:
    explicit ReportRun(Books& books);
    ~ReportRun();
    ReportRun(const ReportRun&) = delete;
    ReportRun& operator=(const ReportRun&) = delete;

    // Recomputes the totals (nothing when no input changed), writes the
    // default form where the form file is missing and starts the layout run
    // into rows: 0, or -1 when the form could not be loaded (said so).
    int start(const ReportForm& report, FormRows& rows);
    // From now on every placed row is also a line of text().
    void startTextOutput();
    bool hasTextOutput() const { return text_.has_value(); }
    QString text() { return text_ ? text_->text() : QString(); }

private:
    Books& books_;
    FormZoomGuard zoom_;
    std::optional<TextOutGuard> text_;
};

// The form file holds the default form when it was missing; false when it
// could not be written (logged; the layout run then asks for a file).
bool ensureReportForm(const ReportForm& report);

// The text output of a report as a file: UTF-8 with byte-order mark.
IoResult writeReportText(const QString& text, const QString& path);

// Whole layout runs without questions: the rows, and with text the text output.
int layoutKontoReport(Books& books, int tag, FormRows& rows, QString* text = nullptr);
int layoutStatement(Books& books, uint32_t code, FormRows& rows, QString* text = nullptr);
int layoutAfaTabelle(Books& books, const QList<int>& entries, FormRows& rows, QString* text = nullptr);
