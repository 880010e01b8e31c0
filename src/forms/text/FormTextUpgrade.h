#pragma once
#include "core/values/RichText.h"

// Brings an old document form text up to date: the old column-heading blocks
// become "#L" lines, the subtotal line "#A5" and the tax-free note "#US" are
// added when the text has none. Inserted text takes the attributes of
// character 16; a text of 16 characters or fewer is returned unchanged.
RichText upgradeFormText(const RichText& formText);
