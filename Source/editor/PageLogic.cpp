#include "editor/PageLogic.h"

#include "state/PageState.h"

namespace gyrelles::editor
{

int switchPages(const std::array<bool, 6>& toggleOn, const std::function<void()>& onSwitch)
{
    int switches = 0;
    for (int page = 0; page < 6; ++page)
    {
        if (toggleOn[static_cast<std::size_t>(page)] && !pages::pageFlag(page))
        {
            pages::showOnly(page);
            ++switches;
            if (onSwitch)
                onSwitch();
        }
    }
    return switches;
}

void updateSubViewFlags(const std::array<bool, 3>& octaveViewOn, const std::array<bool, 3>& auxRowOn)
{
    bool* const octaveFlags[3] = {&page_2a, &page_2b, &page_2c};
    bool* const auxFlags[3] = {&page_2d, &page_2e, &page_2f};
    const auto apply = [](bool* const(&flags)[3], const std::array<bool, 3>& on)
    {
        for (std::size_t i = 0; i < 3; ++i)
            if (on[i])
                for (std::size_t j = 0; j < 3; ++j)
                    *flags[j] = i == j;
    };
    if (!page_2)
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

int rowOffset(RowFlag flag)
{
    switch (flag)
    {
    case RowFlag::None:
        return 0;
    case RowFlag::Page0:
        return page_0 ? 1 : 0;
    case RowFlag::Page1:
        return page_1 ? 1 : 0;
    case RowFlag::Page2:
        return page_2 ? 1 : 0;
    case RowFlag::Page3:
        return page_3 ? 1 : 0;
    case RowFlag::Page4:
        return page_4 ? 1 : 0;
    case RowFlag::Page5:
        return page_5 ? 1 : 0;
    case RowFlag::Page2d:
        return page_2d ? 1 : 0;
    case RowFlag::Page2e:
        return page_2e ? 1 : 0;
    case RowFlag::Page2f:
        return page_2f ? 1 : 0;
    }
    return 0;
}

bool ratchetsVisible(bool ratchetRowOn, int ratchetLoopId)
{
    return ratchetRowOn || ratchetLoopId >= 2;
}

} // namespace gyrelles::editor
