/*
 * Functions over one editor's page flags that touch no control: the caller passes the toggle
 * states in as arrays. They switch to the page whose toggle came on, derive page 2's sub-view
 * flags from its two selector trios, and turn a layout row flag into 0 or 1.
 */
#include "editor/PageLogic.h"

namespace gyrelles::editor
{

int switchPages(PageFlags& pages, const std::array<bool, 6>& toggleOn, const std::function<void()>& onSwitch)
{
    int switches = 0;
    for (int page = 0; page < 6; ++page)
    {
        // A toggle whose page already shows is skipped, so a toggle left on does not switch again
        // each frame. With toggles 1 and 3 on while page 0 shows, page 1 and then page 3 become
        // current, and the call returns 2.
        if (toggleOn[static_cast<std::size_t>(page)] && !pages.shows(page))
        {
            pages.showOnly(page);
            ++switches;
            if (onSwitch)
                onSwitch();
        }
    }
    return switches;
}

void updateSubViewFlags(PageFlags& pages, const std::array<bool, 3>& octaveViewOn,
                        const std::array<bool, 3>& auxRowOn)
{
    bool* const octaveFlags[3] = {&pages.page_2a, &pages.page_2b, &pages.page_2c};
    bool* const auxFlags[3] = {&pages.page_2d, &pages.page_2e, &pages.page_2f};
    const auto apply = [](bool* const(&flags)[3], const std::array<bool, 3>& on)
    {
        // Each toggle found on leaves only its own flag set. With none on, the trio keeps its
        // earlier values.
        for (std::size_t i = 0; i < 3; ++i)
            if (on[i])
                for (std::size_t j = 0; j < 3; ++j)
                    *flags[j] = i == j;
    };
    // This keeps any sub-view flag from staying set while another page shows.
    if (!pages.shows(2))
    {
        for (bool* flag : octaveFlags)
            *flag = false;
        for (bool* flag : auxFlags)
            *flag = false;
        return;
    }
    apply(octaveFlags, octaveViewOn);
    apply(auxFlags, auxRowOn);
}

int rowOffset(const PageFlags& pages, RowFlag flag)
{
    switch (flag)
    {
    case RowFlag::None:
        return 0;
    case RowFlag::Page0:
        return pages.shows(0) ? 1 : 0;
    case RowFlag::Page1:
        return pages.shows(1) ? 1 : 0;
    case RowFlag::Page2:
        return pages.shows(2) ? 1 : 0;
    case RowFlag::Page3:
        return pages.shows(3) ? 1 : 0;
    case RowFlag::Page4:
        return pages.shows(4) ? 1 : 0;
    case RowFlag::Page5:
        return pages.shows(5) ? 1 : 0;
    case RowFlag::Page2d:
        return pages.page_2d ? 1 : 0;
    case RowFlag::Page2e:
        return pages.page_2e ? 1 : 0;
    case RowFlag::Page2f:
        return pages.page_2f ? 1 : 0;
    }
    // Reached only for a value outside the enumerators.
    return 0;
}

bool ratchetsVisible(bool ratchetRowOn, int ratchetLoopId)
{
    return ratchetRowOn || ratchetLoopId >= 2;
}

} // namespace gyrelles::editor
