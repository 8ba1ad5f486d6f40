// LZF throughput against liblzf on the same inputs, printed as our/liblzf ratios, and the time of a
// 32 KiB record file written, closed, reopened and read.
//
// Each kind of input comes in eight variants taken in turn. One input packed over and over lets the
// processor learn every branch of its pass by heart, which no save in the game gets; the `Repeated`
// cases keep that measure beside the fair one.
#include <benchmark/benchmark.h>
#include <liblzf/lzf.h>

#include <array>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "foundation/compress.h"
#include "foundation/file.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Low byte first whatever the machine's byte order: 500 (0x1F4) goes out as F4 01 00 00. Four
// bytes are written even for small values, so most counters leave runs of zeros for the packer to
// match.
void PutInt(Bytes& b, std::uint32_t v) {
    for (int k = 0; k < 4; ++k) b.push_back(static_cast<std::uint8_t>(v >> (8 * k)));
}

// Fields as the game writes them: counters, ids, millionth floats, short strings, flags.
Bytes MixedRecord(unsigned seed) {
    std::mt19937 rng(seed);
    const char* words[] = {"bear", "bg1", "shark", "eagle", "frog", "ant", "mammoth", "@12@m@1001@l"};
    Bytes b;
    while (b.size() < 32768) {
        PutInt(b, rng() % 500);
        // The product peaks at 2999 * 1000000 = 2,999,000,000, which still fits 32 unsigned bits.
        // After the division the field is a multiple of 1000, at most 2,999,000.
        PutInt(b, static_cast<std::uint32_t>((rng() % 3000) * 1000000 / 1000));
        const std::string w = words[rng() % 8];
        // A string is its four-byte length and then its characters with no terminator, so a record
        // takes from 16 bytes ("bg1" or "ant") to 25 (the twelve-character word).
        PutInt(b, static_cast<std::uint32_t>(w.size()));
        b.insert(b.end(), w.begin(), w.end());
        b.push_back(static_cast<std::uint8_t>(rng() % 2));
    }
    // The loop stops only after a whole record has passed the mark, so the last one is cut here,
    // perhaps in mid-field. Nothing parses these bytes; the exact length matters because the
    // throughput figures take one size for every variant.
    b.resize(32768);
    return b;
}

Bytes XmlText(unsigned seed) {
    std::mt19937 rng(seed);
    std::string s = "<result><deck>";
    while (s.size() < 65536) {
        s += "<card id=\"" + std::to_string(rng() % 100000) + "\" line=\"@" + std::to_string(rng() % 50) +
             "@m@" + std::to_string(1000 + rng() % 300) + "@l@bear@bg1@10@8@5@1.5@1@1@20@16@3@2@0@1\"/>\n";
    }
    // Cut to exactly 64 KiB wherever that falls, with no closing tags: it only has to compress
    // like the game's XML. The fixed tail of each card gives long matches, the drawn numbers break
    // them.
    s.resize(65536);
    return Bytes(s.begin(), s.end());
}

Bytes RandomBytes(unsigned seed) {
    std::mt19937 rng(seed);
    Bytes b(1 << 20);
    // Each byte is the low eight bits of its own draw, so there is next to nothing to match and
    // the packer spends its time on searches that fail and on literals.
    for (auto& x : b) x = static_cast<std::uint8_t>(rng());
    return b;
}

constexpr int kVariants = 8;
// Indexed by the benchmark argument, so the order must stay that of made[0] to made[2] in Inputs
// and of the 0 to 2 range at registration.
const char* kNames[] = {"record32k", "xml64k", "random1m"};

// The variants of one kind; the first is the input the repeated cases use.
const std::vector<Bytes>& Inputs(int kind) {
    // Built once, on the first call, and kept to the end of the program, so the references handed
    // out stay valid. Callers ask for it before their timed loop, which keeps the generating out
    // of the measure.
    static const std::array<std::vector<Bytes>, 3> all = [] {
        std::array<std::vector<Bytes>, 3> made;
        for (unsigned v = 0; v < kVariants; ++v) {
            // The step of 100 gives each variant its own seed: 7, 107 and so on to 707 for the
            // records. Fixed seeds make every run pack the same bytes.
            made[0].push_back(MixedRecord(7 + 100 * v));
            made[1].push_back(XmlText(11 + 100 * v));
            made[2].push_back(RandomBytes(3 + 100 * v));
        }
        return made;
    }();
    return all[kind];
}
const std::vector<Bytes>& Packed(int kind) {
    static const std::array<std::vector<Bytes>, 3> all = [] {
        std::array<std::vector<Bytes>, 3> made;
        // Both decompressors read these streams, packed by our side, so they are timed on
        // identical input and liblzf has to accept our format.
        for (int k = 0; k < 3; ++k)
            for (const Bytes& in : Inputs(k)) made[k].push_back(Util_Compress::Compress(in));
        return made;
    }();
    return all[kind];
}

// The input of iteration i: the next variant, or always the first.
template <bool kRepeated>
std::size_t Pick(std::size_t i) {
    // In turn, iteration 9 takes variant 9 % 8 = 1; repeated, every iteration takes variant 0.
    // Being a template argument, the choice adds no run-time test to the timed loop.
    return kRepeated ? 0 : i % kVariants;
}

template <bool kRepeated>
void BM_OursCompress(benchmark::State& state) {
    const std::vector<Bytes>& ins = Inputs(static_cast<int>(state.range(0)));
    std::size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(Util_Compress::Compress(ins[Pick<kRepeated>(i++)]));
    // The size of the first variant stands for all, since every generator returns a fixed length
    // for its kind.
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(ins[0].size()));
    state.SetLabel(kNames[state.range(0)]);
}

template <bool kRepeated>
void BM_LiblzfCompress(benchmark::State& state) {
    const std::vector<Bytes>& ins = Inputs(static_cast<int>(state.range(0)));
    std::size_t i = 0;
    for (auto _ : state) {
        const Bytes& in = ins[Pick<kRepeated>(i++)];
        // Same work as ours: a twice-the-input guess, then the result copied out at its length.
        Bytes out(in.size() * 2);
        const unsigned n = lzf_compress(in.data(), in.size(), out.data(), out.size());
        // liblzf returns 0 when the packed data does not fit the buffer it was given.
        if (n == 0) return state.SkipWithError("liblzf found no room");
        out.resize(n);
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(ins[0].size()));
    state.SetLabel(kNames[state.range(0)]);
}

template <bool kRepeated>
void BM_OursDecompress(benchmark::State& state) {
    const int kind = static_cast<int>(state.range(0));
    const std::vector<Bytes>& ins = Inputs(kind);
    const std::vector<Bytes>& packed = Packed(kind);
    // Checked for all variants before the timing starts, so a wrong result stops the case without
    // the comparison weighing on the measure.
    for (int v = 0; v < kVariants; ++v)
        if (Util_Compress::Decompress(packed[v]) != ins[v])
            return state.SkipWithError("ours did not give back the input");
    std::size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(Util_Compress::Decompress(packed[Pick<kRepeated>(i++)]));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(ins[0].size()));
    state.SetLabel(kNames[kind]);
}

template <bool kRepeated>
void BM_LiblzfDecompress(benchmark::State& state) {
    const int kind = static_cast<int>(state.range(0));
    const std::vector<Bytes>& ins = Inputs(kind);
    const std::vector<Bytes>& packed = Packed(kind);
    std::size_t i = 0;
    for (auto _ : state) {
        // One index picks both the packed stream and the input whose length sizes the buffer; they
        // must stay paired.
        const std::size_t v = Pick<kRepeated>(i++);
        // liblzf is given the exact size; ours has to find it.
        Bytes out(ins[v].size());
        const unsigned got = lzf_decompress(packed[v].data(), packed[v].size(), out.data(), out.size());
        benchmark::DoNotOptimize(out.data());
        if (got != ins[v].size()) return state.SkipWithError("liblzf did not give back the input");
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(ins[0].size()));
    state.SetLabel(kNames[kind]);
}

void BM_RecordFileRoundTrip32k(benchmark::State& state) {
    Util_File::UseTag("bench");
    for (auto _ : state) {
        auto file = Util_File::OpenWrite("bench.bin", 32768);
        // Counted with MixedRecord's layout, a round is 4 + 4 + 8 + 1 + 4 + 15 = 36 bytes, and 910
        // rounds make 32,760, just under the 32,768 asked for.
        for (int i = 0; i < 910; ++i) {
            file->Write(i);
            file->Write(i * 0.25f);
            file->Write(std::string("card"));
            file->Write(i % 2 == 0);
            file->Write(static_cast<unsigned>(i));
            file->Write(std::string("abcdefghijk"));
        }
        file->Close(true, false);
        auto read = Util_File::OpenRead("bench.bin", true, false);
        // The reads must follow the order and types of the writes above.
        for (int i = 0; i < 910; ++i) {
            benchmark::DoNotOptimize(read->ReadInt32());
            benchmark::DoNotOptimize(read->ReadSingle());
            benchmark::DoNotOptimize(read->ReadString());
            benchmark::DoNotOptimize(read->ReadBoolean());
            benchmark::DoNotOptimize(read->ReadUInt32());
            benchmark::DoNotOptimize(read->ReadString());
        }
        read->Close(false, false);
    }
    Util_File::RemoveAllFiles(true);
}

// The explicit names replace the template spelling, because main looks results up by them; the
// range adds the suffixes /0 to /2.
BENCHMARK(BM_OursCompress<false>)->Name("BM_OursCompress")->DenseRange(0, 2);
BENCHMARK(BM_LiblzfCompress<false>)->Name("BM_LiblzfCompress")->DenseRange(0, 2);
BENCHMARK(BM_OursDecompress<false>)->Name("BM_OursDecompress")->DenseRange(0, 2);
BENCHMARK(BM_LiblzfDecompress<false>)->Name("BM_LiblzfDecompress")->DenseRange(0, 2);
BENCHMARK(BM_OursCompress<true>)->Name("BM_OursCompressRepeated")->DenseRange(0, 2);
BENCHMARK(BM_LiblzfCompress<true>)->Name("BM_LiblzfCompressRepeated")->DenseRange(0, 2);
BENCHMARK(BM_OursDecompress<true>)->Name("BM_OursDecompressRepeated")->DenseRange(0, 2);
BENCHMARK(BM_LiblzfDecompress<true>)->Name("BM_LiblzfDecompressRepeated")->DenseRange(0, 2);
BENCHMARK(BM_RecordFileRoundTrip32k)->Unit(benchmark::kMicrosecond);

// Keeps each run's time per iteration so the ratios can be printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        // Aggregates such as means are left out, and a run without iterations has no time to keep.
        // If a name comes up again, the later time replaces the earlier.
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && run.iterations > 0)
                times[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nthroughput ratio ours/liblzf (goal: compress >= 0.9, decompress >= 1.0)\n");
    for (const char* mode : {"", "Repeated"}) {
        std::printf("%s\n", *mode != 0 ? " one input repeated:" : " eight inputs in turn:");
        for (int i = 0; i < 3; ++i) {
            for (const char* op : {"Compress", "Decompress"}) {
                char oursName[64], libName[64];
                std::snprintf(oursName, sizeof oursName, "BM_Ours%s%s/%d", op, mode, i);
                std::snprintf(libName, sizeof libName, "BM_Liblzf%s%s/%d", op, mode, i);
                const auto ours = reporter.times.find(oursName);
                const auto lib = reporter.times.find(libName);
                // A command-line filter can leave out either side; the pair is then skipped.
                if (ours == reporter.times.end() || lib == reporter.times.end()) continue;
                // Both sides handle the same bytes, so the throughput ratio is the inverse ratio
                // of times: liblzf at 120 ns against ours at 100 prints 1.20, and above 1 ours is
                // faster.
                std::printf("  %-10s %-10s %.2f\n", kNames[i], op, lib->second / ours->second);
            }
        }
    }
    benchmark::Shutdown();
    return 0;
}
