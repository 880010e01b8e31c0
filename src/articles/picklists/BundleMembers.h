#pragma once
#include "framework/store/Link.h"
#include "core/values/Values.h"
#include "framework/list/RecordCells.h"

#include <QString>
#include <optional>
#include <vector>

class Articles;

// The members of a bundle (its "ArtklBundleArray"): adding with the refusal
// of cycles, the choice of articles to add, and what a member row shows.

// Whether the article with `candidate` would make a cycle as a member of
// `owner` (Link 0: a document line, which no member can contain): it is the
// owner, or the owner is among its members at any depth (through the member
// lists it carries and through the articles its members name).
bool bundleWouldContainItself(const Articles& arts, Link owner, Link candidate);

// Whether the article may become a member of the owner; the reason (German) when not.
std::optional<QString> refuseBundleMember(const Articles& arts, Link owner, Link article);
// Makes `member` the member for the article (quantity one unit) with a deep
// copy of the article's own members.
void fillBundleMember(const Articles& arts, Dict& member, Link article);

// "Link" := 1, 2, ... in list order.
void renumberBundleMembers(Array& members);

// The articles offered for adding, in list order, as Link and title
// ("<number> <name>"): not deleted, not inactive unless the setting
// "ShowInaktiveArtikel" is on, not the owner, and every word of the filter
// in the number or the name (ignoring case). Nothing with more than
// `bundleMenuLimit` articles and no filter.
struct BundleChoice {
    Link link = 0;
    QString title;
};
std::vector<BundleChoice> bundleMenuArticles(const Articles& arts, const QString& filter, Link owner);
constexpr int bundleMenuLimit = 1000;

// The text of a member cell: "ArtklAnzahl", "ArtklNr", "Preis", "EK",
// "VK1" ... "VK5" (net with `net`), "NV" in every column when the member's
// article is gone; none for another column.
enum class BundleMemberColumn { Anzahl, Nr, Preis, Ek, Vk1, Vk2, Vk3, Vk4, Vk5 };
extern const ColumnSlot<BundleMemberColumn> bundleMemberColumns[9];
QString bundleMemberText(const Articles& arts, const Dict& member, BundleMemberColumn column, bool net);
// Stores a typed "ArtklAnzahl" (hundredths) or "Preis" (cents as "ArtklVK");
// 0 removes the key. False for another column.
bool setBundleMemberValue(Dict& member, const QString& column, const QString& text);
