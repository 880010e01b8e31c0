#include "framework/widgets/RecordDumpWindow.h"

#include <QFontDatabase>
#include <QPlainTextEdit>

QWidget* showRecordDump(const QString& title, const QString& text)
{
    auto* w = new QPlainTextEdit;
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->setWindowTitle(title);
    w->setReadOnly(true);
    w->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    w->setPlainText(text);
    w->resize(720, 560);
    w->show();
    return w;
}
