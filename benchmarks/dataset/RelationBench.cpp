// Medians of: the compact parse of the embedded data set, a stream-based tokenising of the same text
// (std::getline on "#" and ",", a stringstream per record, std::stoi) as the straightforward design
// does it, and the generator. Also prints the tables' memory, and the parse of two hostile texts
// (records of two vectors interleaved; every vector at the highest slot) at two sizes each, to show
// time and memory growing with the text, not faster.
//   relation_bench [runs]   (default 9)
#include "relations/RelationGenerator.h"
#include "relations/RhythmRelationState.h"
#include "support/RelationReference.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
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
} // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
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
