#pragma once

// Whether `count` entries may be deleted: asks unless the company setting
// "AskDelete" is off. No entries: false.
bool askDelete(long count);
