#pragma once

// Whether `count` entries may be deleted: asks unless the company setting
// "AskDelete" is off. No entries: false. Only "Yes" deletes; Return and Escape answer "No".
bool askDelete(long count);
