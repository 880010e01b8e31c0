#pragma once
#include "core/values/RichText.h"

#include <cstdint>

// The forms the bookkeeping's reports start with, written into the company's
// folder when a report finds its form missing: a head with the firm and the
// period, one row per record, the totals at the end, on A4.
// The account report of the tag (1 to 7); empty for another tag.
RichText defaultKontoReportForm(int tag);
// The statement of the code; empty for another code.
RichText defaultStatementForm(uint32_t code);
RichText defaultAfaTabelleForm();
