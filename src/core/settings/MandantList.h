#pragma once
#include "core/values/Values.h"

#include <cstdint>

// Reads the company list from the user defaults into companyState().mandantArray
// and chooses the company: index -1 at program start, else the list index. Sets
// the company's mandantLink, dataPath and prefsPath, g.userDefDic and g.firstRunAfterUpdate.
// Without a usable company, or with the Option key held (optionKey, which the
// caller passes), the default folder is opened as "Standard".
// A switch names the company by its Link too, which wins where the list read
// again lost a company (its folder went) and with it the index.
void loadMandantList(int index, bool optionKey, int64_t chosenLink = 0);

// The company of that Link in companyState().mandantArray, or -1.
int mandantIndexForLink(int64_t link);
// A Link not yet used in companyState().mandantArray.
int64_t newMandantLink();

// The program version a new machine-local dictionary starts with.
constexpr int64_t initialLastProgVersion = 0xA040000;
