// The function reference's speed under the offscreen platform: one keystroke in the search
// box, from the changed text to the refilled and repainted result list. The query "e"
// matches nearly every entry (the largest list); "buffer" a typical one.
#include <QApplication>
#include <QListWidget>
#include <benchmark/benchmark.h>
#include <cstdlib>

#include "shell/core/reference_tree.h"
#include "shell/reference/function_panel.h"

namespace {

using namespace tessaline::shell;

void SearchKeystroke(benchmark::State& state, const char* query) {
    FunctionPanel panel(keywordList());
    panel.resize(260, 600);
    panel.show();
    QApplication::processEvents();
    size_t rows = 0;
    for (auto _ : state) {
        panel.searchBox().setText(QString::fromLatin1(query));
        panel.resultList().viewport()->repaint();
        rows = static_cast<size_t>(panel.resultList().count());
        state.PauseTiming();
        panel.searchBox().clear();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["rows"] = static_cast<double>(rows);
}

void SearchOnly(benchmark::State& state) {
    const auto roots = buildReferenceTree();
    for (auto _ : state)
        benchmark::DoNotOptimize(searchReference(roots, "e", keywordList()));
}

} // namespace

BENCHMARK_CAPTURE(SearchKeystroke, e, "e")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SearchKeystroke, buffer, "buffer")->Unit(benchmark::kMillisecond);
BENCHMARK(SearchOnly)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
