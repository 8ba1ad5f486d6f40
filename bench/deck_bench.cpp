// Parsing a deck reply of 1,000 cards into a deck and writing its text form back (goal: under 5 ms).
#include <benchmark/benchmark.h>

#include <string>

#include "core/records/deck.h"
#include "platform/engine/log.h"
#include "server/model/server_protocol.h"

namespace {

// Builds a deck reply as XML text once, then times the round trip in each iteration: the server
// parser turns the reply into card lines, the lines are joined with newlines, and a fresh deck is
// created from them and written back as text.
std::string DeckReply(int cards) {
    std::string xml = "<result><error id=\"0\"/><deck><incompatible_cards value=\"false\"/><cards count=\"" +
                      std::to_string(cards) + "\">";
    for (int i = 1; i <= cards; ++i) {
        // Odd ids get "m" and even ones "f". The exp value cycles through 1 to 99: card 98 gets 99
        // and card 99 starts again at 1.
        xml += "<card id=\"" + std::to_string(i) + "\" grender=\"" + (i % 2 ? "m" : "f") +
               "\" id_text=\"4501\" type=\"l\" animal_png=\"bear\" background_png=\"bg_land\" attack=\"12\" "
               "defense=\"9\" exp=\"" +
               std::to_string(i % 99 + 1) +
               "\" multi_exppet=\"1\" multi_expadult=\"1.2\" multi_expevolved=\"1.5\" att_max=\"20\" "
               "def_max=\"16\" exp_progress=\"3.5\" feeding_count_bread=\"2\" feeding_count_water=\"1\" "
               "digital=\"1\"/>";
    }
    return xml + "</cards></deck></result>";
}

void DeckReplyToDeckAndBack(benchmark::State& state) {
    Log::SetEcho(false);
    const std::string reply = DeckReply(1000);
    std::size_t bytes = 0;
    for (auto _ : state) {
        const auto result = KOTRIL_ServerProtocol::Parse_DeckCommand(reply);
        std::string lines;
        for (const auto& line : result->_deck->_cards) {
            lines += line;
            lines += '\n';
        }
        KOTRIL_Deck deck;
        deck.CreateDeck(lines);
        const std::string text = deck.ToString();
        // Throughput counts the bytes of deck text written, not those of the reply parsed.
        bytes += text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["cards"] = 1000;
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
    Log::SetEcho(true);
}
BENCHMARK(DeckReplyToDeckAndBack)->Unit(benchmark::kMillisecond);

}  // namespace
