// Writes the rhythm-relation data set that the build embeds into the plug-in.
//   gyrelles_datagen OUTPUT [--stats]
#include "relations/RelationGenerator.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: %s OUTPUT [--stats]\n", argv[0]);
        return 2;
    }
    gyrelles::datagen::RelationStats stats;
    const std::string text = gyrelles::datagen::generateRelationText(&stats);

    std::FILE* f = std::fopen(argv[1], "wb");
    if (f == nullptr || std::fwrite(text.data(), 1, text.size(), f) != text.size() || std::fclose(f) != 0)
    {
        std::fprintf(stderr, "could not write %s\n", argv[1]);
        return 1;
    }
    if (argc > 2 && std::strcmp(argv[2], "--stats") == 0)
    {
        std::printf(
            "records %zu, bytes %zu, vectors with records %zu, largest group %zu, largest subset slot %zu\n",
            stats.records, stats.bytes, stats.vectorsWithRecords, stats.largestGroup,
            stats.largestSubsetSlot);
        for (int s = 0; s < 6; ++s)
            std::printf("  section %d: %zu records\n", s, stats.perSection[static_cast<std::size_t>(s)]);
    }
    return 0;
}
