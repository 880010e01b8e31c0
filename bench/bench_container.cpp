// The data-file container: the word coder, DES-CBC of the root block, and a
// whole articles-like file of 200,000 records of 40 keys in its root dictionary.
#include "MixedRecords.h"

#include "core/state/Globals.h"
#include "core/app/InitGlobals.h"
#include "core/archive/Archive.h"
#include "core/container/DataFile.h"
#include "core/container/ParallelDecrypt.h"
#include "core/container/PackModuleData.h"
#include "core/container/WordCoder.h"
#include "core/crypto/Crypt.h"
#include "core/crypto/InstallationKeys.h"
#include "core/tables/RecordListHeader.h"
#include "core/values/Values.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <vector>

namespace {
using bench::recordCount;

// Record-like bytes: short fields, zero padding, runs of empty records.
std::vector<uint8_t> recordLikeBytes(size_t n)
{
    // Starting from all zeros, the loop writes only the filled fields; padding and empty records
    // are the bytes it leaves alone.
    std::vector<uint8_t> b(n, 0);
    for (size_t i = 0; i < n; ++i) {
        // Records are 320 bytes long. Byte 1500 has rec = 4 and off = 220, so it belongs to an
        // empty record and stays zero.
        size_t rec = i / 320, off = i % 320;
        if (rec % 5 == 4) continue;  // an empty record
        // Two fields, offsets 0 to 119 and 200 to 239, fill 160 of the 320 bytes. The values
        // depend on the index alone, so each run codes the same data: i = 1 gives 2654435761 >> 13
        // = 324027, whose low byte is 187.
        if (off < 120 || (off >= 200 && off < 240)) b[i] = uint8_t((i * 2654435761u) >> 13);
    }
    return b;
}

void BM_WordCoderEncode(benchmark::State& state)
{
    // 16 << 20 is 16 MiB, or 8,388,608 words of two bytes.
    std::vector<uint8_t> plain = recordLikeBytes(16 << 20);
    std::vector<uint8_t> out(2 * plain.size());
    int64_t encoded = 0;
    for (auto _ : state) {
        // The input length is counted in words and the output capacity in bytes, hence the
        // division by 2 on one side only.
        encoded = encodeWords(plain.data(), int64_t(plain.size() / 2), out.data(), int64_t(out.size()));
        benchmark::DoNotOptimize(encoded);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(plain.size()));
    // Encoded bytes per plain byte: below 1 the coder shrinks the data, and the buffer above has
    // room for a ratio of up to 2.
    state.counters["ratio"] = double(encoded) / double(plain.size());
}
BENCHMARK(BM_WordCoderEncode)->Unit(benchmark::kMillisecond);

void BM_WordCoderDecode(benchmark::State& state)
{
    std::vector<uint8_t> plain = recordLikeBytes(16 << 20);
    std::vector<uint8_t> enc(2 * plain.size());
    // Encoded once before the timed loop. Only the first n bytes of enc hold coded data, so n and
    // not enc.size() goes to the decoder.
    int64_t n = encodeWords(plain.data(), int64_t(plain.size() / 2), enc.data(), int64_t(enc.size()));
    std::vector<uint8_t> out(plain.size());
    for (auto _ : state) {
        // Here the units are swapped against encodeWords: input length in bytes, output capacity
        // in words.
        benchmark::DoNotOptimize(decodeWords(enc.data(), n, out.data(), int64_t(out.size() / 2)));
    }
    // Compared after the loop, so the check is not timed; it sees what the last pass left in out.
    if (out != plain) state.SkipWithError("decoded data differ");
    // Counts the decoded bytes, not the n encoded ones, so the rate can be set beside that of
    // BM_WordCoderEncode.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(plain.size()));
}
BENCHMARK(BM_WordCoderDecode)->Unit(benchmark::kMillisecond);

QByteArray desKey() { return defaultInstallationKeys().dataKey; }
// Sixteen hex digits make 8 bytes, the block size of DES, which CBC needs as the length of its IV.
QByteArray desIv() { return QByteArray::fromHex("0102030405060708"); }

void BM_DesCbcEncrypt(benchmark::State& state)
{
    QByteArray plain(32 << 20, 'a');
    for (auto _ : state) benchmark::DoNotOptimize(cryptData(plain, true, desKey(), desIv(), CRYPT_DES));
    state.SetBytesProcessed(int64_t(state.iterations()) * plain.size());
}
BENCHMARK(BM_DesCbcEncrypt)->Unit(benchmark::kMillisecond);

// Decryption with 1 thread (the plain cryptData) and spread over 2, 4 and 8 threads.
void BM_DesCbcDecrypt(benchmark::State& state)
{
    QByteArray plain(32 << 20, 'a');
    // Made outside the timing, with the same key and IV that the loop decrypts with.
    QByteArray cipher = cryptData(plain, true, desKey(), desIv(), CRYPT_DES).data;
    const int threads = int(state.range(0));
    for (auto _ : state) {
        CryptResult r = threads == 1 ? cryptData(cipher, false, desKey(), desIv(), CRYPT_DES)
                                     : decryptParallel(cipher, desKey(), desIv(), CRYPT_DES, threads);
        // Compares the length alone, which costs next to nothing inside the timed loop.
        if (r.data.size() != plain.size()) state.SkipWithError("decryption failed");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * plain.size());
}
// Wall-clock time is needed here: the default CPU time is that of the main thread and would leave
// out the work of the others.
BENCHMARK(BM_DesCbcDecrypt)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

// The state shared by all the articles benchmarks: the keys, the root dictionary with its records,
// the two table headers and the path they all use. The constructor only prepares these; the file
// itself appears with the first benchmark that writes it.
struct ArticlesFile {
    ArticlesFile()
    {
        initGlobals();
        keysInForce = defaultInstallationKeys();
        setInstallationKeys(&keysInForce);
        Array records = bench::mixedRecords();
        // BM_ArticlesReadAndUnarchive looks the records up under this same key and expects
        // recordCount of them.
        root.set(KEY("ArtikelArray"), Value(records));
        root.set(KEY("FileId"), Value(4711));
        path = dir.path() + QStringLiteral("/Artikel");
        main.setHolder(&holder);
        main.struct_size = 320;
        main.growth = 10000;
        main.type = fourCharCode("QovA");
        main.version = 0x1A000000;
        secondary.struct_size = 96;
    }
    InstallationKeys keysInForce;
    QTemporaryDir dir;
    QString path;
    Dict root;
    // Declared before main, which is given its address, so it is destroyed after main.
    void* holder = nullptr;
    RecordListHeader main, secondary;
};

// Built at the first call. Each benchmark calls it ahead of its loop, so the setup is never timed,
// and a run of the coder or DES benchmarks alone does not pay for it.
ArticlesFile& articles()
{
    static ArticlesFile f;
    return f;
}

// A whole save: pack the root dictionary (keyed archive), then write the file.
void BM_ArticlesSave(benchmark::State& state)
{
    ArticlesFile& f = articles();
    for (auto _ : state) {
        RecordListHeader* dict = packModuleData(&f.root);
        if (!writeDataFile(f.path,
                           {{ListArtikel, &f.main}, {ListArtikelSecondary, &f.secondary}, {packedDictionaryKind, dict}},
                           true)
                 .ok())
            state.SkipWithError("write failed");
    }
    state.counters["file_MB"] = double(QFileInfo(f.path).size()) / 1e6;
}
BENCHMARK(BM_ArticlesSave)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The packing half of BM_ArticlesSave; BM_ArticlesWriteDataFile times the other half.
void BM_ArticlesPack(benchmark::State& state)
{
    ArticlesFile& f = articles();
    for (auto _ : state) benchmark::DoNotOptimize(packModuleData(&f.root));
}
BENCHMARK(BM_ArticlesPack)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// writeDataFile alone, the dictionary packed once: MD5, DES-CBC, the coded tables, the safe write.
void BM_ArticlesWriteDataFile(benchmark::State& state)
{
    ArticlesFile& f = articles();
    RecordListHeader* dict = packModuleData(&f.root);
    for (auto _ : state) {
        if (!writeDataFile(f.path,
                           {{ListArtikel, &f.main}, {ListArtikelSecondary, &f.secondary}, {packedDictionaryKind, dict}},
                           true)
                 .ok())
            state.SkipWithError("write failed");
    }
    // The rate refers to the packed root dictionary alone, without the two tables.
    state.SetBytesProcessed(int64_t(state.iterations()) * dict->size);
}
BENCHMARK(BM_ArticlesWriteDataFile)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// readDataFile alone: header, blocks, DES-CBC of the root block and its MD5 check.
void BM_ArticlesRead(benchmark::State& state)
{
    ArticlesFile& f = articles();
    // Writes its own file first, untimed, so this benchmark does not depend on an earlier one. If
    // that fails, the loop body does not run.
    if (!writeDataFile(f.path,
                       {{ListArtikel, &f.main},
                        {ListArtikelSecondary, &f.secondary},
                        {packedDictionaryKind, packModuleData(&f.root)}},
                       false)
             .ok())
        state.SkipWithError("write failed");
    int64_t bytes = 0;
    for (auto _ : state) {
        // A null root yields a header for readDataFile to fill, so its size is taken only after
        // the read.
        RecordListHeader* dict = packModuleData(nullptr);
        if (!readDataFile(f.path,
                          {{ListArtikel, &f.main}, {ListArtikelSecondary, &f.secondary}, {packedDictionaryKind, dict}})
                 .ok())
            state.SkipWithError("read failed");
        bytes = dict->size;
    }
    state.counters["dict_MB"] = double(bytes) / 1e6;
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes);
}
BENCHMARK(BM_ArticlesRead)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void BM_ArticlesReadAndUnarchive(benchmark::State& state)
{
    // Writes no file itself: one of the benchmarks above that write f.path must have run before,
    // as they do in the order of registration.
    ArticlesFile& f = articles();
    for (auto _ : state) {
        RecordListHeader* dict = packModuleData(nullptr);
        if (!readDataFile(f.path,
                          {{ListArtikel, &f.main}, {ListArtikelSecondary, &f.secondary}, {packedDictionaryKind, dict}})
                 .ok())
            state.SkipWithError("read failed");
        // root lives for one pass, so its destruction is part of the measured time.
        Value root = unpackModuleData(dict);
        if (root.toDict().value(KEY("ArtikelArray")).toArray().size() != recordCount)
            state.SkipWithError("unarchive failed");
    }
}
BENCHMARK(BM_ArticlesReadAndUnarchive)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

// The generated main sets up nothing of the program; initGlobals and the installation keys come
// from ArticlesFile.
BENCHMARK_MAIN();
