#include "core/app/AllocatorOptions.h"

#include <QtGlobal>
#include <mimalloc.h>

void setAllocatorOptions()
{
    // A new thread's first memory is committed at once instead of piece by
    // piece. Committing only changes the pages' protection (they still come on
    // first touch), but each change takes the process's memory-map lock for
    // writing and so holds up the page faults of every other thread. While the
    // four data files are read side by side, that was about 500 calls per open
    // of the large company, and reading the article file took about 10 % longer.
    if (!qEnvironmentVariableIsSet("MIMALLOC_EAGER_COMMIT_DELAY")) mi_option_set(mi_option_eager_commit_delay, 0);
    // The records' memory in large pages: a save beside the event loop forks a
    // copy of the program, and the fork copies one page-table entry per page.
    // With the large company open that was 110 ms of 4 KB pages on the event
    // loop, 4 ms of 2 MB ones; opening takes about 15 % more memory.
    if (!qEnvironmentVariableIsSet("MIMALLOC_LARGE_OS_PAGES")) mi_option_set(mi_option_large_os_pages, 1);
}
