/*
 * Builds, once, the list of Place rows that gives each control's bounds, page flag and look, and
 * hands it out by const reference. build() appends rows page by page in sheet order. Each row is
 * one chained expression of the Place builders from the header: every builder returns the Place by
 * reference, and add copies the finished row into the vector. A family with many members usually
 * gets one row with a first number, a count and a stride instead of one row per member.
 * layoutTable() keeps the result in a function-local static, so build() runs only on the first
 * call.
 */
#include "editor/LayoutTable.h"

namespace gyrelles::editor
{
namespace
{

// Starts a row for one family member. Count keeps its default of 1, and every other field keeps
// its default until a builder sets it.
Place place(Ctl family, int number)
{
    Place p;
    p.family = family;
    p.first = number;
    return p;
}

// Starts a row at the family's first member number from firstNumber. Rows that later call
// members() overwrite first with their own start.
Place place(Ctl family)
{
    return place(family, firstNumber(family));
}

std::vector<Place> build()
{
    using F = RowFlag;
    std::vector<Place> t;
    // Captures t by reference. Each add pushes a copy of the finished builder chain, so the
    // temporary Place in the argument can die right after the call.
    auto add = [&t](const Place& p) { t.push_back(p); };

    // Navigation.
    const std::pair<int, int> pageToggleAt[6] = {{760, 0}, {760, 30}, {730, 30},
                                                 {730, 0}, {760, 60}, {730, 60}};
    // Six page toggles in two columns: x 760 on the right and x 730 on the left, with rows at y 0,
    // 30 and 60. The array order maps page 0 to (760, 0), page 1 to (760, 30), page 2 to (730,
    // 30), page 3 to (730, 0), and so on.
    for (int page = 0; page < 6; ++page)
    {
        const auto [x, y] = pageToggleAt[page];
        // A right-column toggle gets its 75-wide caption at 785, left-justified. A left-column one
        // gets it at 655, right-justified, so the caption ends at 730 where the toggle starts.
        // Example: page 3 at (730, 0) gets a caption at (655, 0), justified right.
        const bool rightColumn = x == 760;
        add(place(Ctl::PageToggle, page)
                .at(x, y)
                .size(21, 20)
                .text(0xffff3300)
                .ticks(0xffffffff, 0xffffffff));
        auto caption =
            place(Ctl::PageCaption, page).at(rightColumn ? 785 : 655, y).size(75, 20).on(F::Page1).font(15);
        // left() and right() both return Place&, so the conditional yields a reference to caption,
        // and add copies it.
        add(rightColumn ? caption.left() : caption.right());
    }
    // The bottom row at y 479 repeats the page-toggle pattern: the randomizer toggle sits in the
    // left column with its caption right-justified at 655, and the viewer toggle sits in the right
    // column with its caption left-justified at 785.
    add(place(Ctl::ActivateRandomizer)
            .at(730, 479)
            .size(21, 20)
            .text(0xffff3300)
            .ticks(0xffffffff, 0xffffffff));
    add(place(Ctl::ActivateViewer).at(760, 479).size(21, 20).text(0xffff9933).ticks(0xffffffff, 0xffffffff));
    add(place(Ctl::RandomizerCaption).at(655, 479).size(75, 20).on(F::Page1).font(12).right());
    add(place(Ctl::ViewerCaption).at(785, 479).size(75, 20).on(F::Page1).font(12).left());
    // fromBottom stores y as -45 and sets yFromBottom, so the header's rule measures y from h.
    // Randomizer and ViewerSelector share identical bounds and differ only in family.
    add(place(Ctl::Randomizer).at(680, 0).fromBottom(45).size(150, 20).on(F::Page1));
    add(place(Ctl::ViewerSelector).at(680, 0).fromBottom(45).size(150, 20).on(F::Page1));
    // atMid makes x an offset from the centre of the width. With w 150 and offset -75, the label
    // is centred horizontally.
    add(place(Ctl::CpuLabel).atMid(-75, 0).size(150, 20).on(F::Page0).font(11).centred().text(0xffffffff));
    // No on() call, so the row keeps RowFlag::None. constructorLook sets byConstructor, which the
    // header describes as bounds and look set by the constructor rather than by the layout pass.
    add(place(Ctl::SpareLabel).at(50, 50).size(200, 200).font(12).constructorLook());

    // Page 0.
    add(place(Ctl::AnimationSpeedLabel)
            .atMid(-75, 365)
            .size(150, 20)
            .on(F::Page0)
            .font(12)
            .centred()
            .text(0xff22477e));
    // Uses the same centred -75 offset and 150 width as the speed label above it, 15 px lower.
    add(place(Ctl::AnimationSpeedSlider)
            .atMid(-75, 380)
            .size(150, 10)
            .on(F::Page0)
            .thumb(0xffff3300)
            .background(0xffaaaaaa)
            .track(0xff93282c));
    add(place(Ctl::Animation).atMid(-10, 390).size(21, 25).on(F::Page0).ticks(0xffff3300, 0xff888888));
    add(place(Ctl::AnimateLabel)
            .atMid(-25, 410)
            .size(51, 20)
            .on(F::Page0)
            .font(12)
            .centred()
            .text(0xffff3300));
    add(place(Ctl::MorphSensitivitySlider)
            .at(593, 230)
            .size(200, 10)
            .on(F::Page0)
            .thumb(0xffffffff)
            .background(0xffaaaaaa)
            .track(0xffaaaaaa));
    add(place(Ctl::MorphSensitivityLabel)
            .at(593, 240)
            .size(200, 20)
            .on(F::Page0)
            .font(12)
            .centred()
            .text(0xffffffff));
    add(place(Ctl::SensitivityLowLabel)
            .at(569, 225)
            .size(30, 20)
            .on(F::Page0)
            .font(10)
            .centred()
            .text(0xffffffff));
    add(place(Ctl::SensitivityHighLabel)
            .at(787, 224)
            .size(30, 20)
            .on(F::Page0)
            .font(10)
            .centred()
            .text(0xffffffff));
    // Corner labels are numbered 1 to 3, hence cornerAt[k - 1]. All three positions are offsets
    // from the centre.
    const std::pair<int, int> cornerAt[3] = {{-14, 70}, {131, 325}, {-157, 325}};
    for (int k = 1; k <= 3; ++k)
        add(place(Ctl::CornerLabel, k)
                .atMid(cornerAt[k - 1].first, cornerAt[k - 1].second)
                .size(30, 20)
                .on(F::Page0)
                .font(11)
                .centred()
                .text(0xffaaaaaa));
    add(place(Ctl::MasterLoop).at(50, 290).size(60, 18).on(F::Page0).background(0xff999999));
    add(place(Ctl::LoopMasterLabel).at(115, 290).size(90, 20).on(F::Page0).font(14).left().text(0xffffffff));
    add(place(Ctl::ViewSequencer).at(20, 288).size(175, 25).on(F::Page0).ticks(0xffff3300, 0xff888888));
    add(place(Ctl::MorphOverrider).at(20, 313).size(175, 25).on(F::Page0).ticks(0xffff3300, 0xff888888));
    add(place(Ctl::ExcludeRhythm).at(20, 338).size(175, 20).on(F::Page0).ticks(0xffff3300, 0xff888888));
    add(place(Ctl::QuantiserLabel).at(585, 70).size(55, 20).on(F::Page0).font(12).centred().text(0xff883300));
    add(place(Ctl::QuantiserOn).at(600, 85).size(25, 25).on(F::Page0).ticks(0xffff3300, 0xff888888));
    // The quantiser keyboard, C .. B: naturals on row 140, sharps and flats on row 115.
    const std::pair<int, int> keyAt[12] = {{560, 140}, {580, 115}, {600, 140}, {620, 115},
                                           {640, 140}, {680, 140}, {700, 115}, {720, 140},
                                           {740, 115}, {760, 140}, {780, 115}, {800, 140}};
    // n runs 1 to 12 over C to B, and keyAt[n - 1] holds each key's top-left. The naturals step
    // from 640 (E) straight to 680 (F), leaving the gap where no sharp sits between them.
    for (int n = 1; n <= 12; ++n)
    {
        // Only members 7, 8 and 9 get the first tick colour that the other keys do not use.
        // Example: n 8 sits at (720, 140).
        const bool white = n >= 7 && n <= 9; // F#, G, G#
        add(place(Ctl::QuantiserToggle, n)
                .at(keyAt[n - 1].first, keyAt[n - 1].second)
                .size(25, 20)
                .on(F::Page0)
                .ticks(white ? 0xffffffff : 0xffff3300, 0xff888888));
    }
    // Uses the same three columns as the bar rows below: slider at 50 (175 wide), read-out at 225
    // (50 wide), caption at 275.
    add(place(Ctl::SwingSlider).at(50, 215).size(175, 20).on(F::Page0).track(0xff888888));
    add(place(Ctl::SwingReadout)
            .at(225, 215)
            .size(50, 20)
            .on(F::Page0)
            .font(15)
            .centred()
            .text(0xffeeeeee)
            .constructorLook());
    add(place(Ctl::SwingLabel).at(275, 215).size(200, 20).on(F::Page0));
    add(place(Ctl::MorphXSlider).at(200, 440).size(200, 10).on(F::Page2).thumb(0xffc3c3c3));
    add(place(Ctl::MorphYSlider).at(475, 440).size(200, 10).on(F::Page2).thumb(0xffc3c3c3));

    // Bar sliders with their read-outs and captions, one row each.
    const struct
    {
        // Bar number, used as the member number of the BarSlider, BarReadout and BarCaption
        // families.
        int bar;
        int y;
        // Page flag applied to all three rows made from this entry.
        RowFlag flag;
    } barRows[8] = {{Bar::PitchSteps, 65, F::Page2}, {Bar::Path, 90, F::Page2},
                    {Bar::Range, 115, F::Page2},     {Bar::Transpose, 140, F::Page0},
                    {Bar::Pivot, 165, F::Page2},     {Bar::Humanise, 190, F::Page0},
                    {Bar::Gate, 240, F::Page0},      {Bar::VelocitySteps, 265, F::Page2}};
    // Each entry yields three rows at x 50, 225 and 275. The 175-wide slider ends where the
    // read-out begins, and the 50-wide read-out ends where the caption begins. Rows are 25 apart,
    // except for a 50 gap between Humanise (190) and Gate (240).
    for (const auto& row : barRows)
    {
        add(place(Ctl::BarSlider, row.bar).at(50, row.y).size(175, 20).on(row.flag).track(0xff888888));
        // The bold argument is true only for the Path read-out; every other bar read-out uses
        // plain 15-point text.
        add(place(Ctl::BarReadout, row.bar)
                .at(225, row.y)
                .size(50, 20)
                .on(row.flag)
                .font(15, row.bar == Bar::Path)
                .centred()
                .text(0xffeeeeee)
                .constructorLook());
        add(place(Ctl::BarCaption, row.bar).at(275, row.y).size(200, 20).on(row.flag));
    }
    add(place(Ctl::PivotOctaveReadout).at(247, 157).size(30, 20).on(F::Page2).font(11).constructorLook());

    // Page 1.
    add(place(Ctl::OverrideToggle)
            .members(0, 9, 0, 25)
            .at(20, 63)
            .size(25, 25)
            .on(F::Page1)
            .ticks(0xffff3300, 0xff888888));
    add(place(Ctl::PitchInvert).at(205, 287).size(100, 25).on(F::Page1).ticks(0xffff9933, 0xff888888));
    add(place(Ctl::PitchInvertLabel).at(275, 290).size(200, 20).on(F::Page2).left());
    // Pairs a caption label with the box beneath it. x and w are shared by both rows; y is the
    // label's.
    const struct
    {
        Ctl label;
        Ctl box;
        int x, y, w;
    } boxRows[5] = {{Ctl::CycleSequenceLabel, Ctl::CycleSequencer, 110, 370, 90},
                    {Ctl::StepSizeLabel, Ctl::StepSize, 480, 370, 60},
                    {Ctl::LoopLegatoLabel, Ctl::LegatoLoop, 580, 370, 60},
                    {Ctl::LoopRatchetsLabel, Ctl::RatchetLoop, 680, 370, 70},
                    {Ctl::RatchetsLabel, Ctl::RatchetValue, 680, 432, 70}};
    for (const auto& row : boxRows)
    {
        add(place(row.label)
                .at(row.x, row.y)
                .size(row.w, 20)
                .on(F::Page1)
                .font(11)
                .centred()
                .text(0xffaaaaaa));
        // The box sits under its label, except the ratchet value box, which sits above its label.
        const int boxY = row.box == Ctl::RatchetValue ? 415 : row.y + 20;
        // Boxes are 18 high. Example: a label at y 370 puts its box at 390, while the RatchetValue
        // row, whose label is at 432, puts its box at 415.
        add(place(row.box).at(row.x, boxY).size(row.w, 18).on(F::Page1));
    }
    add(place(Ctl::MasterLabel).at(552, 190).size(35, 20).on(F::Page1).font(11).centred().text(0xffaaaaaa));
    add(place(Ctl::CompressLabel).at(592, 190).size(35, 20).on(F::Page1).font(11).centred().text(0xffaaaaaa));
    // The velocity sliders numbered 0 and 9 are placed one by one, at x 565 and 605.
    add(place(Ctl::VelocitySlider, 0).at(565, 210).size(10, 90).on(F::Page2).thumb(0xffc3c3c3));
    add(place(Ctl::VelocitySlider, 9).at(605, 210).size(10, 90).on(F::Page2).thumb(0xffc3c3c3));
    // Members 1 to 8 step 25 to the right from 635, so member 8 sits at 635 + 7 × 25 = 810.
    add(place(Ctl::VelocitySlider)
            .members(1, 8, 25)
            .at(635, 210)
            .size(10, 90)
            .on(F::Page2)
            .thumb(0xffc3c3c3));
    add(place(Ctl::VelocityLabel, 0)
            .at(560, 190)
            .size(20, 20)
            .on(F::Page2)
            .text(0xffeeeeee)
            .constructorLook());
    add(place(Ctl::VelocityLabel, 9)
            .at(603, 190)
            .size(20, 20)
            .on(F::Page2)
            .text(0xffeeeeee)
            .constructorLook());
    // Unlike labels 0 and 9 above, the run 1 to 8 sets no text colour and no constructorLook.
    add(place(Ctl::VelocityLabel).members(1, 8, 25).at(630, 190).size(20, 20).on(F::Page2));
    add(place(Ctl::VelocityMute).members(1, 8, 25).at(627, 305).size(23, 20).on(F::Page2));

    // Page 2, the 21 pitch steps.
    add(place(Ctl::StepNumberLabel).members(1, 9, 35).at(75, 90).size(20, 20).on(F::Page2));
    // Members 10 to 21 (first 10, count 12) are 30 wide from 385. Their centre, 400, is the same
    // as a 20-wide label at 75 + 9 × 35 = 390 would have, so two-digit numbers stay centred over
    // their column.
    add(place(Ctl::StepNumberLabel).members(10, 12, 35).at(385, 90).size(30, 20).on(F::Page2));
    // The three slider families get identical bounds at every step, so they are stacked on one
    // another. Step 21 sits at 75 + 20 × 35 = 775.
    for (const auto family : {Ctl::PitchSlider, Ctl::OctaveLowSlider, Ctl::OctaveHighSlider})
        add(place(family)
                .members(1, 21, 35)
                .at(75, 110)
                .size(20, 200)
                .on(F::Page2)
                .thumb(0x11c5c5c5)
                .track(0x00000000)
                .background(0x00000000));
    // A 40-wide label at 65 has centre 85, the same centre as the 20-wide step sliders at 75.
    add(place(Ctl::NoteNameLabel)
            .members(1, 21, 35)
            .at(65, 305)
            .size(40, 40)
            .on(F::Page2)
            .font(21)
            .centred()
            .text(0xffeeeeee)
            .constructorLook());
    add(place(Ctl::OctaveNumberLabel)
            .members(1, 21, 35)
            .at(85, 305)
            .size(30, 20)
            .on(F::Page2)
            .font(12)
            .centred()
            .text(0xff999999)
            .constructorLook());
    // ParallelStep, LegatoStep and RatchetStep share bounds and differ only in their RowFlag
    // (Page2d, Page2e, Page2f).
    add(place(Ctl::ParallelStep).members(1, 21, 35).at(72, 340).size(23, 20).on(F::Page2d));
    add(place(Ctl::LegatoStep).members(1, 21, 35).at(72, 340).size(23, 20).on(F::Page2e));
    add(place(Ctl::RatchetStep).members(1, 21, 35).at(72, 340).size(23, 20).on(F::Page2f));
    add(place(Ctl::KillToggle).members(1, 21, 35).at(72, 365).size(23, 20).on(F::Page2));
    add(place(Ctl::MuteToggle).members(1, 21, 35).at(72, 390).size(23, 20).on(F::Page2));

    // Page 2, row and octave-view selectors with their captions.
    const auto selector = [](Ctl family, int number, int x, int y)
    { return place(family, number).at(x, y).size(21, 21).on(F::Page2).ticks(0xffffffff, 0xffe0115f); };
    // Each caption sits 20 px above its selector and 12 px to its left. Example: the selector at
    // (33, 160) has its caption at (21, 140).
    const auto caption = [](Ctl family, int number, int x, int y)
    { return place(family, number).at(x, y).size(47, 20).on(F::Page2).font(11).centred().text(0xffaaaaaa); };
    // The selector's member number comes from the Aux constants. Rows are 45 apart.
    add(selector(Ctl::AuxSelector, Aux::Parallel, 33, 160));
    add(selector(Ctl::AuxSelector, Aux::Legato, 33, 205));
    add(selector(Ctl::AuxSelector, Aux::Ratchet, 33, 250));
    add(selector(Ctl::RealNoteName, 0, 33, 295));
    add(caption(Ctl::AuxRowLabel, Aux::Parallel, 21, 140));
    add(caption(Ctl::AuxRowLabel, Aux::Legato, 21, 185));
    add(caption(Ctl::AuxRowLabel, Aux::Ratchet, 21, 230));
    add(caption(Ctl::RealNoteNameLabel, 0, 21, 275));
    add(selector(Ctl::OctaveSelector, Octave::All, 820, 160));
    add(selector(Ctl::OctaveSelector, Octave::Two, 820, 205));
    add(selector(Ctl::OctaveSelector, Octave::One, 820, 250));
    add(caption(Ctl::OctaveViewLabel, Octave::All, 808, 140));
    add(caption(Ctl::OctaveViewLabel, Octave::Two, 808, 185));
    add(caption(Ctl::OctaveViewLabel, Octave::One, 808, 230));
    add(caption(Ctl::RangeLabel, 0, 808, 294));
    // The range value box sits under the RangeLabel caption at (808, 294), 2 px further right.
    add(place(Ctl::RangeValue).at(810, 317).size(47, 18).on(F::Page2));
    add(place(Ctl::RecordSequencer).at(422, 415).size(25, 20).on(F::Page2));
    add(place(Ctl::StepInputLabel).at(407, 430).size(61, 20).on(F::Page2).font(11).left().text(0xffaaaaaa));

    // Page 3, four sequencer columns 200 apart.
    const auto column = [](Ctl family) { return place(family).members(1, 4, 200).on(F::Page3); };
    // column() gives members 1 to 4, 200 apart in x, all on Page3. Example: member 4 of a row at
    // 61 sits at 661.
    add(column(Ctl::SequencerCaption).at(61, 90).size(150, 20));
    add(column(Ctl::EuclideanType).at(61, 120).size(150, 20));
    add(column(Ctl::LengthCaption).at(61, 145).size(150, 20));
    add(column(Ctl::EuclideanBeats).at(61, 165).size(150, 20));
    add(column(Ctl::TriggersCaption).at(61, 190).size(150, 20));
    add(column(Ctl::EuclideanSteps).at(61, 210).size(150, 20));
    add(column(Ctl::OffsetCaption).at(61, 235).size(150, 20));
    add(column(Ctl::EuclideanOffset).at(61, 255).size(120, 20));
    add(column(Ctl::SpeedCaption).at(61, 280).size(150, 20));
    add(column(Ctl::EuclideanSpeed).at(61, 300).size(120, 20));
    // Rev and Inv sit to the right of the 120-wide offset and speed boxes, which end at 181. Their
    // toggles are at 191 and their labels 3 px further left.
    add(column(Ctl::RevLabel).at(61 + 127, 235).size(30, 20).font(13).centred().text(0xffffffff));
    add(column(Ctl::EuclideanReversed).at(61 + 130, 255).size(21, 21).ticks(0xff000000, 0xff000000));
    add(column(Ctl::InvLabel).at(61 + 127, 280).size(30, 20).font(13).centred().text(0xffffffff));
    add(column(Ctl::EuclideanInverted).at(61 + 130, 300).size(21, 21).ticks(0xff000000, 0xff000000));
    add(column(Ctl::IntervalMapLabel).at(61, 340).size(150, 20).font(12).centred().text(0xffffffff));
    // Indexed by n - 1. The y values are not ascending: text 2 is at 70, below text 3 at 50.
    const int viewerTextY[3] = {30, 70, 50};
    for (int n = 1; n <= 3; ++n)
        add(place(Ctl::ViewerText, n)
                .at(57, viewerTextY[n - 1])
                .size(500, 20)
                .on(F::Page3)
                .font(13)
                .left()
                .text(0xffffffff));
    add(place(Ctl::IncludePitch).at(57, 450).size(125, 20).on(F::Page3));

    // Page 4: toggles with the help text of each on its row.
    add(place(Ctl::MorphMode).at(50, 75).size(100, 20).on(F::Page4).ticks(0xffffffff, 0xffffffff));
    add(place(Ctl::ExpertMode).at(50, 100).size(100, 20).on(F::Page4).ticks(0xffffffff, 0xffffffff));
    // Mode rows leave 275 and 300 free; AddController takes 275 at x 200.
    const struct
    {
        // Member number of the InputMode toggle, taken from the Mode constants.
        int mode;
        int y;
    } modeRows[6] = {{Mode::Internal, 175}, {Mode::External, 200}, {Mode::FxOnly, 225},
                     {Mode::AddCC, 250},    {Mode::Arp1, 325},     {Mode::Arp2, 350}};
    // All six in white, as "Internal": drawn in the disc's red (ff93282c) on that red, the other
    // five would be invisible.
    for (const auto& row : modeRows)
        add(place(Ctl::InputMode, row.mode)
                .at(50, row.y)
                .size(75, 20)
                .on(F::Page4)
                .ticks(0xffffffff, 0xffffffff));
    add(place(Ctl::AddController).at(200, 275).size(175, 20).on(F::Page4));
    const int helpY[9] = {75, 100, 150, 175, 200, 225, 250, 325, 350};
    for (int n = 1; n <= 9; ++n)
    {
        auto help = place(Ctl::HelpText, n)
                        .at(200, helpY[n - 1])
                        .size(n == 9 ? 600 : 500, 20)
                        .on(F::Page4)
                        .font(13)
                        .left();
        add(n == 3 ? help : help.text(0xffffffff)); // the upper-case line keeps the default colour
    }
    // Two credit lines, numbered 1 and 2, at y 400 and 425.
    add(place(Ctl::CreditText).members(1, 2, 0, 25).at(200, 400).size(500, 20).on(F::Page4).font(13).left());

    // Page 5.
    add(place(Ctl::SubSets).at(337, 50).size(200, 20).on(F::Page5));
    // With atMid(-200) and width 400, the label is centred on the page.
    add(place(Ctl::SetLabel).atMid(-200, 95).size(400, 20).on(F::Page5).font(12).centred().text(0xff555555));
    add(place(Ctl::SubsetVarianceSlider)
            .atMid(-100, 120)
            .size(200, 10)
            .on(F::Page5)
            .thumb(0xff777777)
            .background(0xffaaaaaa)
            .track(0xffaaaaaa));
    add(place(Ctl::SubsetVarianceLabel)
            .atMid(-100, 125)
            .size(200, 20)
            .on(F::Page5)
            .font(10)
            .centred()
            .text(0xff555555));
    add(place(Ctl::VectorLabel).at(493, 145).size(100, 20).on(F::Page5).font(12).right().text(0xff00aa00));
    // Members 0 to 6 stack 25 apart downwards from 165, so member 6 is at 315. RelationLabel below
    // uses the same rows, 30 px further right.
    add(place(Ctl::SubsetFilter)
            .members(0, 7, 0, 25)
            .at(568, 165)
            .size(21, 20)
            .on(F::Page5)
            .text(0xffff3300)
            .ticks(0xff00aa00, 0xffaaaaaa));
    add(place(Ctl::RelationLabel)
            .members(0, 7, 0, 25)
            .at(598, 165)
            .size(200, 20)
            .on(F::Page5)
            .font(12)
            .left()
            .text(0xffffffff));
    // Members 1 and 2 at y 345 and 370. GroupLetterLabel below numbers its two rows 0 and 1 on the
    // same y values.
    add(place(Ctl::KMapToggle)
            .members(1, 2, 0, 25)
            .at(60, 345)
            .size(21, 20)
            .on(F::Page5)
            .text(0xffff3300)
            .ticks(0xff00aa00, 0xffffffff));
    add(place(Ctl::GroupLetterLabel)
            .members(0, 2, 0, 25)
            .at(45, 345)
            .size(20, 20)
            .on(F::Page5)
            .font(14)
            .centred()
            .text(0xffffffff));
    const Ctl matrixLabels[5] = {Ctl::GroupALabel, Ctl::GroupBLabel, Ctl::SharedLabel, Ctl::KMatrixLabel,
                                 Ctl::FurtherMatrixLabel};
    // The five labels stack 25 apart from 345, so the last one is at 445.
    for (int i = 0; i < 5; ++i)
        add(place(matrixLabels[i])
                .at(80, 345 + 25 * i)
                .size(150, 20)
                .on(F::Page5)
                .font(13)
                .left()
                .text(0xff00aa00));
    return t;
}

} // namespace

// The static is initialised on the first call only; C++ makes that happen once even when the first
// calls race. Later calls return the same vector, which lives until the program exits.
const std::vector<Place>& layoutTable()
{
    static const std::vector<Place> table = build();
    return table;
}

} // namespace gyrelles::editor
