#pragma once

// Stores the company list, the program version and g.userDefDic in the user
// defaults; a company whose folder can no longer be named is reported and left
// out. Returns 0, or -1 when the store could not be written (also in the protocol).
int saveUserDefaults();
