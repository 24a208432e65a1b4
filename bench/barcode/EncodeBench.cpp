// Encodings per second through the program's binding (checks, the barcode library loaded by
// name, the record copy) beside zint called directly with the same symbol settings.
// Run: build/bin/bench_barcode
#include "barcode/Gs1ElementStrings.h"
#include "barcode/Zint.h"

#include <benchmark/benchmark.h>
#include <zint.h>

#include <string>

namespace {

struct Sample {
    const char* kind;
    std::string value;
    // What zint itself is given for the same symbol.
    int symbology;
    int inputMode;
    int option3;
    std::string libraryInput;
};

// A marking code: GTIN, serial, verification key and crypto tail, separated as printed.
const std::string MarkingCode = "(01)04607100000013(21)5GjdOJ+X1aDtr(91)EE06(92)dGVzdGNyeXB0b3RhaWx0ZXN0Y3J5cHRvdGFpbHRlc3Q=";

const Sample& Of(int index)
{
    static const Sample samples[] = {
        {"ean13", "4607100000013", BARCODE_EANX_CHK, DATA_MODE, 0, "4607100000013"},
        {"code128", "ORDER-2026-000123/A7", BARCODE_CODE128, DATA_MODE, 0, "ORDER-2026-000123/A7"},
        {"qr", "https://example.ru/p/4607100000013?lot=2026-12", BARCODE_QRCODE, UNICODE_MODE, 0,
            "https://example.ru/p/4607100000013?lot=2026-12"},
        {"gs1DataMatrix", MarkingCode, BARCODE_DATAMATRIX, GS1_MODE, DM_SQUARE,
            Orvane::Barcode::Gs1ElementStrings::ZintInput(MarkingCode)},
    };
    return samples[index];
}

void ThroughTheBinding(benchmark::State& state)
{
    const Sample& sample = Of(static_cast<int>(state.range(0)));
    state.SetLabel(sample.kind);
    for (auto _ : state) {
        benchmark::DoNotOptimize(Orvane::Barcode::Zint::Encode(sample.kind, sample.value, 0.33, 1000, 1000, false));
    }
    state.SetItemsProcessed(state.iterations());
}

void ZintDirectly(benchmark::State& state)
{
    const Sample& sample = Of(static_cast<int>(state.range(0)));
    state.SetLabel(sample.kind);
    for (auto _ : state) {
        zint_symbol* symbol = ZBarcode_Create();
        symbol->symbology = sample.symbology;
        symbol->input_mode = sample.inputMode;
        symbol->option_3 = sample.option3;
        symbol->output_options = BARCODE_QUIET_ZONES | COMPLIANT_HEIGHT;
        symbol->show_hrt = 0;
        const auto status = ZBarcode_Encode_and_Buffer_Vector(symbol,
            reinterpret_cast<const unsigned char*>(sample.libraryInput.data()),
            static_cast<int>(sample.libraryInput.size()), 0);
        if (status >= ZINT_ERROR) {
            state.SkipWithError(symbol->errtxt);
        }
        benchmark::DoNotOptimize(symbol->vector);
        ZBarcode_Delete(symbol);
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(ThroughTheBinding)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);
BENCHMARK(ZintDirectly)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

}
