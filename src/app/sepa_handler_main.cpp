// The installation's bank scripts: one payment into the hand-over's SEPA file per call.
#include "documents/sepa/SepaHandler.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const SepaHandlerAnswer answer = runSepaHandler(app.arguments().mid(1), QProcessEnvironment::systemEnvironment());
    if (!answer.output.isEmpty()) std::fputs((answer.output + QLatin1Char('\n')).toUtf8().constData(), stdout);
    if (!answer.error.isEmpty()) std::fputs((answer.error + QLatin1Char('\n')).toUtf8().constData(), stderr);
    return answer.exitCode;
}
