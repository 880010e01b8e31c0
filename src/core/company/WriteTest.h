#pragma once

// Tests that the data folder takes new files; sets or clears
// companyState().noWrite and tells the user once when it does not.
void checkDataFolderWritable();
