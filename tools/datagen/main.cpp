// Writes the rhythm-relation data set and, with --tables, the image of the tables the parser builds
// from it, which the build embeds into the plug-in.
//   gyrelles_datagen OUTPUT [--tables IMAGE] [--stats]
#include "relations/RelationGenerator.h"
#include "relations/RhythmRelations.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace
{
// Returns false and prints the path if the file cannot be opened, fully written or closed.
bool writeFile(const char* path, const std::string& bytes)
{
    std::FILE* f = std::fopen(path, "wb");
    bool ok = f != nullptr && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose runs first whenever the file opened, so the file is closed even after a short write;
    // the earlier write result is then folded in.
    ok = f != nullptr && std::fclose(f) == 0 && ok;
    if (!ok)
        std::fprintf(stderr, "could not write %s\n", path);
    return ok;
}
} // namespace

int main(int argc, char** argv)
{
    // Exit code 2 means a usage error and 1 means a write or parse failure.
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: %s OUTPUT [--tables IMAGE] [--stats]\n", argv[0]);
        return 2;
    }
    gyrelles::datagen::RelationStats stats;
    const std::string text = gyrelles::datagen::generateRelationText(&stats);

    // OUTPUT is written before the options are read, so it exists even when a later argument is
    // refused.
    if (!writeFile(argv[1], text))
        return 1;
    bool printStats = false;
    // Options are taken in order, and --tables uses up the next argument. A --tables with nothing
    // after it falls through to the unknown-argument error.
    for (int i = 2; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--stats") == 0)
            printStats = true;
        else if (std::strcmp(argv[i], "--tables") == 0 && i + 1 < argc)
        {
            gyrelles::relations::RhythmRelationTables tables;
            tables.parse(text);
            // If the parser would skip any generated record, no image is written and the run
            // fails.
            if (tables.recordsSkipped() != 0)
            {
                std::fprintf(stderr, "the generated text has %zu records the parser skips\n",
                             tables.recordsSkipped());
                return 1;
            }
            if (!writeFile(argv[++i], tables.image()))
                return 1;
        }
        else
        {
            std::fprintf(stderr, "unknown argument %s\n", argv[i]);
            return 2;
        }
    }
    // Stats are printed only after every option has succeeded.
    if (printStats)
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
