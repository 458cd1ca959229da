/*
 * Holds the process-wide page flags and reaches page_0..page_5 by number, to find or switch the
 * page on show.
 */
#include "state/PageState.h"

bool page_0 = true;
bool page_1 = false;
bool page_2 = false;
bool page_3 = false;
bool page_4 = false;
bool page_5 = false;

bool page_2a = false;
bool page_2b = false;
bool page_2c = false;
bool page_2d = false;
bool page_2e = false;
bool page_2f = false;

namespace gyrelles::pages
{

bool& pageFlag(int page)
{
    // Index i points at page_i, so page must be 0..5.
    static bool* const flags[6] = {&page_0, &page_1, &page_2, &page_3, &page_4, &page_5};
    return *flags[page];
}

int currentPage()
{
    for (int page = 0; page < 6; ++page)
        if (pageFlag(page))
            return page;
    return -1;
}

void showOnly(int page)
{
    // Writes all six flags, which clears any other page left set.
    for (int p = 0; p < 6; ++p)
        pageFlag(p) = p == page;
}

} // namespace gyrelles::pages
