#pragma once
#include <cstdint>

// The filters of the document list (the tags of its filter pop-up); the
// user's groups follow from firstGroup on.
namespace FaktFilter {
constexpr int64_t all = 0;
constexpr int64_t angebot = 1, auftrag = 2, bestaetigung = 3, lieferschein = 4, rechnung = 5, mahnungen = 6,
                  bestellung = 7, gutschrift = 8, brief = 9, rechnungBisMahnung = 10, kind12 = 11, preisanfrage = 12;
constexpr int64_t empty13 = 13, entwuerfe = 14, ueberfaellig = 15, lieferbar = 16, personen = 17,
                  markierteArtikel = 18, lastschrift = 19, aufnaeher = 20, geaendert = 21, nichtSynchron = 22,
                  markiert = 23, geloescht = 24, empty25 = 25, gruppenFilter = 26, firstGroup = 27;
}
