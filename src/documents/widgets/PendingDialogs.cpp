// Stand-ins for the header dialog and the line editor until they are merged
// into this library; nothing may depend on this file.
#include "documents/widgets/DocumentDialogs.h"

bool openEditFakt(int, int, bool) { return true; }
bool openLineEditor(int, int64_t, int, bool) { return true; }
