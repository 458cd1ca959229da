#include "editor/Background.h"

namespace gyrelles::editor
{
namespace
{

constexpr std::uint32_t kLightGrey = 0xffd1d0d2;
constexpr std::uint32_t kBlue = 0xff22477e;
constexpr std::uint32_t kRed = 0xff93282c;

const PageTheme kThemes[6] = {
    {0xffff3300, 1080.0f, false, 250.0f, 5.35f}, {0xffff9933, -500.0f, false, 900.0f, 8.0f},
    {0xffe0115f, 0.0f, true, 1475.0f, 7.15f},    {0xffbe18d6, -300.0f, false, -200.0f, 5.0f},
    {0xff317256, 1300.0f, false, 800.0f, 13.0f}, {0xffbe18d6, -300.0f, false, -200.0f, 5.0f},
};

// Diameters (in multiples of the page's scale) and colours, drawn in this order: the last red disc
// covers the two before it, leaving a blue ring, a light-grey ring and a red disc.
const std::pair<float, std::uint32_t> kDiscs[5] = {
    {400.0f, kBlue}, {300.0f, kLightGrey}, {200.0f, kRed}, {100.0f, kLightGrey}, {250.0f, kRed}};

constexpr const char* kTitle = "::[ g y r e l l e s ]::";

} // namespace

const PageTheme& pageTheme(int page)
{
    return kThemes[page >= 0 && page < 6 ? page : 0];
}

void drawBackground(juce::Graphics& g, int page, int width)
{
    g.fillAll(juce::Colour(kLightGrey));

    const auto& theme = pageTheme(page);
    const float cx = theme.discXAtHalfWidth ? static_cast<float>(width / 2) : theme.discX;
    for (const auto& [multiple, colour] : kDiscs)
    {
        const float d = multiple * theme.scale;
        g.setColour(juce::Colour(colour));
        g.fillEllipse(cx - d / 2.0f, theme.discY - d / 2.0f, d, d);
    }

    g.setFont(25.0f);
    g.setColour(juce::Colour(0x33000000));
    g.drawFittedText(kTitle, 289, 475, 300, 25, juce::Justification::centred, 1);
}

void drawTheme(juce::Graphics& g, int page)
{
    const juce::Colour theme(pageTheme(page).colour);
    g.setColour(theme);
    g.drawLine(757.0f, 0.0f, 757.0f, 500.0f, 59.0f);
    // Two pixels left of the faint title, so the two read as one shadowed title.
    g.setFont(25.0f);
    g.drawFittedText(kTitle, 287, 475, 300, 25, juce::Justification::centred, 1);
}

} // namespace gyrelles::editor
