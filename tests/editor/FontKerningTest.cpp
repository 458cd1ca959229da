// Text drawn with a FreeType face is kerned as FreeType kerns it: for every pair of a set of
// characters, the distance from the first to the second in a laid-out string is the first one's
// advance plus FreeType's kerning of the pair (patches/juce: the kerning is read only for the
// glyphs the face's 'kern' table pairs, and must still be the same as asking about every pair).
#include <juce_gui_basics/juce_gui_basics.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <gtest/gtest.h>

namespace
{

const char* const kFontWithKernTable = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

TEST(FontKerning, EveryPairIsKernedAsFreeTypeKernsIt)
{
    juce::MemoryBlock data;
    if (!juce::File(kFontWithKernTable).loadFileAsData(data))
        GTEST_SKIP() << kFontWithKernTable << " is not installed";

    FT_Library library = nullptr;
    FT_Face face = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    ASSERT_EQ(FT_New_Memory_Face(library, static_cast<const FT_Byte*>(data.getData()),
                                 static_cast<FT_Long>(data.getSize()), 0, &face),
              0);
    ASSERT_TRUE(FT_HAS_KERNING(face));
    const auto height = static_cast<double>(face->ascender - face->descender);

    const auto typeface = juce::Typeface::createSystemTypefaceFor(data.getData(), data.getSize());
    ASSERT_NE(typeface, nullptr);
    const juce::Font font(typeface);

    juce::String characters;
    for (juce::juce_wchar c = 0x21; c < 0x7f; ++c)
        characters += juce::String::charToString(c);
    characters +=
        juce::String(juce::CharPointer_UTF8("\xc3\x84\xc3\x96\xc3\x9c\xc3\xa9\xc3\xa8\xc5\x93\xce\xa9"));

    int kerned = 0, compared = 0;
    for (const auto first : characters)
        for (const auto second : characters)
        {
            const auto left = FT_Get_Char_Index(face, static_cast<FT_ULong>(first));
            const auto right = FT_Get_Char_Index(face, static_cast<FT_ULong>(second));
            ASSERT_NE(left, 0u);
            ASSERT_EQ(FT_Load_Glyph(face, left,
                                    FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP | FT_LOAD_IGNORE_TRANSFORM |
                                        FT_LOAD_NO_HINTING),
                      0);
            const auto advance = static_cast<double>(face->glyph->metrics.horiAdvance);
            FT_Vector kerning{};
            ASSERT_EQ(FT_Get_Kerning(face, left, right, FT_KERNING_UNSCALED, &kerning), 0);
            kerned += kerning.x != 0 ? 1 : 0;

            juce::Array<int> glyphs;
            juce::Array<float> offsets;
            font.getGlyphPositions(juce::String::charToString(first) + juce::String::charToString(second),
                                   glyphs, offsets);
            ASSERT_GE(offsets.size(), 2);
            const double expected = (advance + static_cast<double>(kerning.x)) / height * font.getHeight();
            EXPECT_NEAR(offsets[1] - offsets[0], expected, 1.0e-3 * font.getHeight())
                << juce::String::charToString(first) << juce::String::charToString(second);
            ++compared;
        }
    EXPECT_GT(kerned, 100); // the face kerns many of these pairs: the comparison has teeth
    EXPECT_EQ(compared, characters.length() * characters.length());

    FT_Done_Face(face);
    FT_Done_FreeType(library);
}

} // namespace
