// Medians of: the time until the process's tables answer their first lookup, from nothing (a fresh
// process each run: the view over the embedded image, its checks and the page faults of the first
// lookups), the size of the plug-in's binary in the bundle; then the build-time path: the compact
// parse of the data-set text, a stream-based tokenising of the same text
// (std::getline on "#" and ",", a stringstream per record, std::stoi) as the straightforward design
// does it, and the generator. Also prints the tables' memory, and the parse of two hostile texts
// (records of two vectors interleaved; every vector at the highest slot) at two sizes each, to show
// time and memory growing with the text, not faster.
//   relation_bench [runs]   (default 9)
//   relation_bench --ready  (one cold measurement, in nanoseconds; what the runs above start)
#include "relations/RelationGenerator.h"
#include "relations/RelationText.h"
#include "relations/RhythmRelationState.h"
#include "support/RelationReference.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using namespace gyrelles;

namespace
{
template <typename F> double medianMs(int runs, F&& f)
{
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i)
    {
        const auto t0 = std::chrono::steady_clock::now();
        f();
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

// Tokenises the text into the 15 carried values, the way a stream-based parse reads it, without
// storing anything: the reference is the tokenising alone.
long long streamTokenise(const std::string& text)
{
    std::istringstream in(text);
    std::string record, token;
    int values[15] = {};
    long long checksum = 0;
    while (std::getline(in, record, '#'))
    {
        std::stringstream fields(record);
        std::string key;
        for (int i = 0; std::getline(fields, token, ','); ++i)
        {
            const int v = std::stoi(token);
            if (i < 15)
                values[i] = v;
            if (i == 3 || i == 4)
                key += token + ",";
            else if (i == 5)
                key += token;
        }
        checksum += values[7] + static_cast<long long>(key.size());
    }
    return checksum;
}
// Resident bytes of this process (/proc/self/statm), or 0 where it cannot be read.
long long residentBytes()
{
    long long pages = 0, resident = 0;
    if (std::FILE* f = std::fopen("/proc/self/statm", "r"))
    {
        if (std::fscanf(f, "%lld %lld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return resident * 4096;
}

// From nothing to the first answers: the tables set up and a lookup of each kind.
long long readyNanoseconds()
{
    const auto t0 = std::chrono::steady_clock::now();
    relations::Subsets_Internal(0);
    const relations::RhythmVector a{12, 5, 0}, b{8, 3, 0};
    const int answers = relations::SubsetMembers(a) + relations::KomplexMembers(a) +
                        relations::SubsetIndexList(a, 1).parts + relations::KomplexIndexList(a, 1).parts +
                        relations::SubsetVarianceIndex(a, b, 1) + relations::KomplexVarianceIndex_2(a, b);
    const auto ns =
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - t0);
    return answers > 0 ? static_cast<long long>(ns.count()) : -1;
}

// Median of `runs` cold measurements, each in a fresh process of this program: milliseconds, and the
// resident memory the set-up and first lookups added.
std::pair<double, double> medianReady(const char* self, int runs)
{
    std::vector<double> ms, mb;
    for (int i = 0; i < runs; ++i)
    {
        const std::string command = std::string("\"") + self + "\" --ready";
        if (std::FILE* p = popen(command.c_str(), "r"))
        {
            long long ns = -1, bytes = 0;
            if (std::fscanf(p, "%lld %lld", &ns, &bytes) == 2 && ns >= 0)
            {
                ms.push_back(static_cast<double>(ns) / 1e6);
                mb.push_back(static_cast<double>(bytes) / 1048576.0);
            }
            pclose(p);
        }
    }
    if (ms.empty())
        return {-1.0, -1.0};
    std::sort(ms.begin(), ms.end());
    std::sort(mb.begin(), mb.end());
    return {ms[ms.size() / 2], mb[mb.size() / 2]};
}

// The plug-in's binary inside the bundle: bytes on disk.
long long bundleBinaryBytes()
{
    namespace fs = std::filesystem;
    std::error_code error;
    long long bytes = -1;
    for (const auto& entry : fs::recursive_directory_iterator(GYRELLES_VST3_BUNDLE, error))
        if (entry.path().extension() == ".so")
            bytes = static_cast<long long>(entry.file_size(error));
    return bytes;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--ready") == 0)
    {
        const long long before = residentBytes();
        const long long ns = readyNanoseconds();
        std::printf("%lld %lld\n", ns, residentBytes() - before);
        return 0;
    }
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    const auto [readyMs, readyMb] = medianReady(argv[0], runs);
    const long long bundleBytes = bundleBinaryBytes();
    const auto& embedded = relations::relationTables();
    std::printf("%-44s %10s\n", "run time (median of fresh processes)", "value");
    std::printf("%-44s %10.3f ms   (goal <= 5 ms)\n", "data ready from nothing", readyMs);
    std::printf("%-44s %10.2f MB   (goal <= 10 MB)\n", "plug-in binary in the bundle", bundleBytes / 1.0e6);
    std::printf("%-44s %10.2f MB\n", "memory the set-up and first lookups add", readyMb);
    std::printf("%-44s %10.2f MB   (resident at most, all pages touched)\n",
                "embedded tables (read in place)", embedded.memoryBytes() / 1048576.0);
    std::printf("%-44s %10d\n", "parses at run time", relations::relationParseCount());
    std::printf("\nbuild-time path (the generator and the parser):\n");

    const std::string_view text = relations::Data_Set_Internal;

    // The first parse also faults in the embedded text's pages, as the editor's first frame does.
    relations::RhythmRelationTables tables;
    const double firstMs = medianMs(1, [&] { tables.parse(text); });
    const double parseMs = medianMs(runs, [&] { tables.parse(text); });

    const std::string copy(text);
    long long checksum = 0;
    const double streamMs = medianMs(std::max(1, runs / 3), [&] { checksum += streamTokenise(copy); });

    const double generateMs = medianMs(3, [] { (void)datagen::generateRelationText(); });

    std::printf("data set: %zu bytes, %zu records stored, %zu skipped, %zu related pairs\n", text.size(),
                tables.recordsStored(), tables.recordsSkipped(), tables.pairCount());
    std::printf("%-44s %10s\n", "measure (median)", "value");
    std::printf("%-44s %10.1f ms\n", "first parse in the process", firstMs);
    std::printf("%-44s %10.1f ms\n", "compact parse into tables", parseMs);
    std::printf("%-44s %10.1f ms\n", "stream-based tokenising (reference)", streamMs);
    std::printf("%-44s %10.1f x\n", "speed-up over the reference", streamMs / parseMs);
    std::printf("%-44s %10.2f MB\n", "table memory", tables.memoryBytes() / 1048576.0);
    std::printf("%-44s %10.1f ms\n", "generator (text in memory)", generateMs);
    std::printf("(checksum %lld)\n", checksum);

    namespace hostile = relations::reference::hostile;
    std::printf("\n%-44s %10s %10s %10s\n", "hostile text (median)", "bytes", "parse", "memory");
    const auto hostileRow = [&](const char* name, const std::string& input)
    {
        relations::RhythmRelationTables t;
        const double ms = medianMs(std::max(1, runs / 3), [&] { t.parse(input); });
        std::printf("%-44s %10zu %7.1f ms %7.1f MB\n", name, input.size(), ms, t.memoryBytes() / 1048576.0);
    };
    hostileRow("two vectors interleaved, 60,000 records", hostile::interleavedGroups(60000));
    hostileRow("two vectors interleaved, 600,000 records", hostile::interleavedGroups(600000));
    hostileRow("every vector at the highest slot", hostile::everyVectorAtTheHighestSlot());
    std::string twice;
    for (int i = 0; i < 2; ++i)
        twice += hostile::everyVectorAtTheHighestSlot();
    hostileRow("the same, every vector twice (interleaved)", twice);
    return 0;
}
