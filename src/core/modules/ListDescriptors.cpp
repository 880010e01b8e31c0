/*
 * Keeps the fixed tables that tie each record list to its data file, window and change flag, and
 * filters them for what others ask: a file's tables, its change flags, the windows remembered at
 * quit. Position matters in them, because lists are looked up with their ListKind and files with
 * their DataFileId as the index. Lists without a record table contribute only a change flag,
 * through a small table of their own.
 */
#include "core/modules/ListDescriptors.h"

namespace {
struct SideList {
    const char* changeFlag;
    DataFileId file;
};
// Lists saved inside a data file's root dictionary, without a record table.
constexpr SideList sideLists[] = {
    {"Composition", DataFileId::Buchungen}, {"PersonGroupBox", DataFileId::Personen},
    {"ZahlartBox", DataFileId::Personen},   {"AnredeBox", DataFileId::Personen},
    {"ArtklGroupBox", DataFileId::Artikel},
};
} // namespace

const std::array<ListDescriptor, ListKindCount>& listDescriptors()
{
    using F = DataFileId;
    // A row must stand at the position of its ListKind value, or listDescriptor() answers the
    // wrong list. ListUnused therefore keeps a row, with no file, so that the kinds after it do
    // not shift.
    static const std::array<ListDescriptor, ListKindCount> lists = {{
        {ListBuch, F::Buchungen, true, QStringLiteral("Buchungen"), QStringLiteral("Buchung")},
        {ListPersonLegacy, F::Personen, false, QStringLiteral("Personen"), QStringLiteral("Person")},
        {ListArtikel, F::Artikel, false, QStringLiteral("Artikel"), QStringLiteral("Artikel")},
        {ListRegel, F::Buchungen, true, QStringLiteral("Regel"), QStringLiteral("Regel")},
        {ListFaktur, F::Fakturierung, true, QStringLiteral("Fakturierung"), QStringLiteral("Faktur")},
        {ListKonto, F::Buchungen, true, QStringLiteral("Konten"), QStringLiteral("Konto")},
        {ListProfit, F::Buchungen, true, QStringLiteral("Profit"), QStringLiteral("Profit")},
        {ListAfa, F::Buchungen, true, QStringLiteral("AfA"), QStringLiteral("Afa")},
        {ListUnused, F::None, false, QString(), QString()},
        {ListPersonSecondary, F::Personen, false, QString(), QString()},
        {ListArtikelSecondary, F::Artikel, false, QString(), QString()},
        {ListFakturSecondary, F::Fakturierung, true, QString(), QString()},
    }};
    return lists;
}

const std::vector<DataFileDescriptor>& dataFiles()
{
    using F = DataFileId;
    // The rows follow DataFileId, which dataFile() uses as the index. addDataFileModules also adds
    // the modules in this order.
    static const std::vector<DataFileDescriptor> files = {
        {F::Buchungen, QStringLiteral("Buchungen"), QStringLiteral("Buchung"), QStringLiteral("Buchungen packen"),
         QStringLiteral("Buchungen sind gepackt"), QStringLiteral("Buchungen speichern (%ld MB)"),
         QStringLiteral("Buchungen sind gesichert")},
        {F::Personen, QStringLiteral("Personen"), QStringLiteral("Person"), QStringLiteral("Personen packen"),
         QStringLiteral("Personen sind gepackt"), QStringLiteral("Personen speichern (%ld MB)"),
         QStringLiteral("Personen sind gespeichert")},
        {F::Artikel, QStringLiteral("Artikel"), QStringLiteral("Artikel"), QStringLiteral("Artikel packen"),
         QStringLiteral("Artikel sind gepackt"), QStringLiteral("Artikel speichern (%ld MB)"),
         QStringLiteral("Artikel sind gesichert")},
        {F::Fakturierung, QStringLiteral("Fakturierung"), QStringLiteral("Faktur"), QStringLiteral("Fakturierung packen"),
         QStringLiteral("Fakturierung ist gepackt"), QStringLiteral("Fakturierung speichern (%ld MB)"),
         QStringLiteral("Faktur ist gesichert")},
    };
    return files;
}

// DataFileId::None has no row: at() throws std::out_of_range for it.
const DataFileDescriptor& dataFile(DataFileId id) { return dataFiles().at(size_t(id)); }

std::vector<ListKind> tablesOf(DataFileId file)
{
    std::vector<ListKind> kinds;
    // The kinds come out in table order, for Buchungen ListBuch, ListRegel, ListKonto, ListProfit
    // and ListAfa. StandInModule takes the first as its main table, so moving rows changes more
    // than the order.
    for (const ListDescriptor& d : listDescriptors())
        if (d.file == file) kinds.push_back(d.kind);
    return kinds;
}

QStringList changeFlagsOf(DataFileId file)
{
    QStringList flags;
    // Lists without a flag are skipped, then the side lists follow: Artikel gives "Artikel" and
    // "ArtklGroupBox", while its secondary list adds nothing.
    for (const ListDescriptor& d : listDescriptors())
        if (d.file == file && !d.changeFlag.isEmpty()) flags.append(d.changeFlag);
    for (const SideList& s : sideLists)
        if (s.file == file) flags.append(QString::fromLatin1(s.changeFlag));
    return flags;
}

QStringList allDataChangeFlags()
{
    QStringList all;
    for (const DataFileDescriptor& f : dataFiles()) all += changeFlagsOf(f.id);
    return all;
}

QStringList rememberedWindows()
{
    QStringList names;
    // Lists without a window are left out; the two names added below belong to windows that show
    // no record list of this table.
    for (const ListDescriptor& d : listDescriptors())
        if (!d.window.isEmpty()) names.append(d.window);
    names << QStringLiteral("Bonjour") << QStringLiteral("Network");
    return names;
}
