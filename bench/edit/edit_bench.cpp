// The edit control's speed under the offscreen platform: one typed character, from the key
// press to the repainted control, in a short search text and in a long pasted one; and the
// measuring of a long text alone.
#include <QApplication>
#include <QKeyEvent>
#include <benchmark/benchmark.h>
#include <cstdlib>

#include "components/edit/edit_layout.h"
#include "components/edit/qx_edit.h"

namespace {

using tessaline::components::EditLayout;
using tessaline::components::QxEdit;

QString textOf(int length) {
    QString t;
    while (t.size() < length)
        t += QStringLiteral("GetResponseBuffer ");
    return t.left(length);
}

void TypeOneCharacter(benchmark::State& state) {
    QWidget window;
    auto* edit = new QxEdit(&window);
    edit->setGeometry(0, 0, 260, 19);
    edit->setShowSerchImage(true);
    window.show();
    edit->setFocus();
    QApplication::processEvents();
    edit->setText(textOf(static_cast<int>(state.range(0))));
    edit->setCaretPosition(static_cast<int>(state.range(0)) / 2);
    for (auto _ : state) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
        QApplication::sendEvent(edit, &press);
        edit->repaint();
        state.PauseTiming();
        QKeyEvent back(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
        QApplication::sendEvent(edit, &back);
        state.ResumeTiming();
    }
}

void MeasureText(benchmark::State& state) {
    const QString text = textOf(static_cast<int>(state.range(0)));
    const QFont font = QApplication::font();
    EditLayout layout;
    for (auto _ : state) {
        layout.measure(text, font, QChar());
        benchmark::DoNotOptimize(layout.width());
    }
}

} // namespace

BENCHMARK(TypeOneCharacter)->Arg(20)->Arg(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(MeasureText)->Arg(20)->Arg(5000)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
