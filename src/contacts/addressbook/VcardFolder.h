#pragma once
#include "contacts/addressbook/VCard.h"
#include "core/values/Date.h"

#include <QDateTime>
#include <QSet>
#include <QString>
#include <vector>

// An address book kept as a vdir: a folder of vCard files, one contact each,
// named "<uid>.vcf", as vdirsyncer and khard keep them. The folder is read
// whole; changed cards are written back one by one through a temporary file
// and a rename, so another program never sees half a card.
class VcardFolder {
public:
    struct Entry {
        QString uid;        // the card's UID, or the file's base name when it has none
        QString path;
        VCard card;
        QDateTime modified; // the later of REV and the file's time, whole seconds (UTC)
        bool dirty = false;
        QDateTime fileTime;  // the file as last read or written
        qint64 fileSize = -1;
    };

    explicit VcardFolder(QString root);

    const QString& root() const { return root_; }
    // The folder exists and can be written; otherwise why not (German).
    bool available(QString* why) const;
    // Reads every card of the folder (again only those whose file changed). A file that cannot be read is named once
    // in problems (and not again until it changes) and left out.
    void load(QStringList* problems);
    std::vector<Entry>& entries() { return entries_; }
    Entry* find(const QString& uid);
    // A new card with a fresh UID, written at the next save.
    Entry& create();
    // Writes the changed cards (REV now); false with the files that failed.
    bool save(QStringList* errors);

    // Whether a UID may name a file of the folder.
    static bool isSafeUid(const QString& uid);
    // The file name made of a UID: characters outside [A-Za-z0-9@_.+-] become "_".
    static QString fileNameFor(const QString& uid);
    // Cards are small; a larger file is not one.
    static constexpr qint64 maxCardBytes = 1 << 20;

private:
    QString root_;
    std::vector<Entry> entries_;
    QSet<QString> reported_;  // path and time of files already said to be unreadable
};

// REV of a card as a moment (none when it has none that reads).
QDateTime vcardRev(const VCard& card);
