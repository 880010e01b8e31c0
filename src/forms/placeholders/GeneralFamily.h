#pragma once
#include "forms/placeholders/PlaceholderFamily.h"

// The general placeholders: the own firm's data, today's date, the period,
// page numbers, VAT rates, currency symbols, the rule, quoted literals, the
// in-form settings and the list sums. Always tried first.
PlaceholderFamily& generalFamily();
