// Writes the large company into a data folder: tavolin2-large-company <folder> [persons [bookings [articles [documents]]]]
#include "LargeCompany.h"

#include "core/app/InitGlobals.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>

int main(int argc, char** argv)
{
    // Made before the arguments are read and before initGlobals(), so Qt's application object
    // exists for both.
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <folder> [persons [bookings [articles [documents]]]]\n", argv[0]);
        // Exit code 2 stands for a wrong call, 1 for a failed write.
        return 2;
    }
    initGlobals();
    // An argument that is not a number becomes 0, not the default, because toInt() answers 0 on
    // failure.
    const int persons = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : bench::largeCompanyPersons;
    const QString folder = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    const int bookings = argc > 3 ? QString::fromLocal8Bit(argv[3]).toInt() : bench::largeCompanyBookings;
    // Articles and documents follow the number of persons: 5000 persons alone give 10000 articles
    // and 5000 documents.
    const int articles = argc > 4 ? QString::fromLocal8Bit(argv[4]).toInt() : 2 * persons;
    const int documents = argc > 5 ? QString::fromLocal8Bit(argv[5]).toInt() : persons;
    const QString failure = bench::writeLargeCompany(folder, persons, bookings, articles, documents);
    if (!failure.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(failure));
        return 1;
    }
    std::printf("%d persons, %d articles, %d documents and %d bookings in %s\n", persons, articles,
                documents, bookings, qPrintable(folder));
    return 0;
}
