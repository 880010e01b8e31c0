#pragma once
#include "core/app/CrashLogOffer.h"
#include "platform/ModalRun.h"

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

// The offer of a crash report: the user describes what happened and sends the
// report, declines it for good, or puts it off ("Später", also Escape and the
// close box). Runs modally through the prompter; its buttons carry the object
// names "okButton", "noButton" and "laterButton".
class ClCrashlog : public QDialog, public CrashLogBox, public ModalRun {
    Q_OBJECT
public:
    explicit ClCrashlog(QWidget* parent = nullptr);
    ~ClCrashlog() override;

    CrashLogAnswer openCrashlogBox(const QString& path) override;
    const QString& logPath() const { return logPath_; }

    // ModalRun
    QObject* modalWindow() const override { return const_cast<ClCrashlog*>(this); }
    QString modalName() const override { return QStringLiteral("ClCrashlog"); }
    void closeBox() override { later(); }

public slots:
    void ok();
    void no();
    void later();

protected:
    void done(int result) override;

private:
    void finish(CrashLogAnswer::Kind kind);

    QString logPath_;
    QLabel* reportName_;
    QPlainTextEdit* textView_;
    QPushButton* okButton_;
    QPushButton* noButton_;
    QPushButton* laterButton_;
    CrashLogAnswer answer_;
};
