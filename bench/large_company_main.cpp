// Writes the large company into a data folder: tavolin2-large-company <folder> [persons]
#include "LargeCompany.h"

#include "core/app/InitGlobals.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <folder> [persons]\n", argv[0]);
        return 2;
    }
    initGlobals();
    const int persons = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : bench::largeCompanyPersons;
    const QString folder = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    const QString failure = bench::writeLargeCompany(folder, persons);
    if (!failure.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(failure));
        return 1;
    }
    std::printf("%d persons in %s\n", persons, qPrintable(folder));
    return 0;
}
