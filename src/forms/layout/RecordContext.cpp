/*
 * Holds the one record context and resets it to its defaults.
 */
#include "forms/layout/RecordContext.h"

RecordContext recordContext;

void clearRecordContext() { recordContext = RecordContext(); }
