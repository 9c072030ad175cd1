// The workbench's speed figures, under the offscreen platform:
//  - ConsoleFlood: a script writes 100 000 lines through the GUI console; the time of the
//    run, and the longest gap between two turns of the event loop (a 5 ms timer's ticks);
//  - StartToFirstPaint: from starting the window program to its first painted window, and
//    the memory the idle window holds then (the program is started as a child);
//  - FormatText and CopyFormatted: the two formatter commands over a script of 5 000
//    unformatted lines (assignments, calls, comments, a brace comment over two lines and a
//    line the formatter cannot read);
//  - StyleScript: colouring those 5 000 lines at once;
//  - FindAll and FindInAllScripts: the hits of a word over 20 open scripts of 5 000 lines,
//    listed in the messages.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QEvent>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <iterator>
#include <fstream>
#include <string>

#include "shell/dialogs/message_boxes.h"
#include "shell/dialogs/search_dialogs.h"
#include "shell/window/main_window.h"

namespace {

using namespace tessaline::shell;

void ConsoleFlood(benchmark::State& state) {
    MessageBoxes prompts;
    MainWindow window(prompts);
    window.resize(1000, 700);
    window.show();
    QApplication::processEvents();
    window.documents().current()->editor()->setText(
        "var i: Integer;\nbegin\n  for i := 1 to " + QString::number(state.range(0)) +
        " do WriteLn('Line ' + IntToStr(i) + ' of the console flood');\nend.\n");
    double maxGap = 0;
    for (auto _ : state) {
        QElapsedTimer sinceTick;
        double gap = 0;
        QTimer tick;
        tick.setInterval(5);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            gap = std::max(gap, sinceTick.nsecsElapsed() / 1e6);
            sinceTick.restart();
        });
        tick.start();
        sinceTick.start();
        QElapsedTimer t;
        t.start();
        window.runner().run(*window.documents().current());
        QApplication::processEvents();
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
        gap = std::max(gap, sinceTick.nsecsElapsed() / 1e6);
        maxGap = std::max(maxGap, gap);
        if (window.console().document()->blockCount() < state.range(0)) state.SkipWithError("output missing");
    }
    state.counters["max_event_gap_ms"] = maxGap;
}
BENCHMARK(ConsoleFlood)->Arg(100000)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

// `lines` lines of unformatted script.
QString unformattedScript(int lines) {
    static const char* const kLines[] = {
        "VAR i:integer;b:tbuffer;",
        "BEGIN",
        "\tfor i:=1 to 10 do writeln ( 'Line '+inttostr(i) ) ;//loop",
        "  if(i>2)then b:=hexstringtobuffer('00 A4 04 00');",
        "{ a comment",
        "  over two lines }",
        "  s:=\"not readable\" ;",
        "  x:=$1F*2.5e3 - y[1..2] ;",
        "END;",
    };
    QString text;
    for (int i = 0; i < lines; ++i)
        text += QString::fromLatin1(kLines[i % std::size(kLines)]) + QLatin1Char('\n');
    return text;
}

// Times one command over the script, with the text restored before each turn.
void formatterCommand(benchmark::State& state, CommandId id) {
    MessageBoxes prompts;
    MainWindow window(prompts);
    window.resize(1000, 700);
    window.show();
    QApplication::processEvents();
    ScriptEditor& editor = *window.documents().current()->editor();
    const QString script = unformattedScript(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        editor.loadText(script);
        QApplication::processEvents();
        QElapsedTimer t;
        t.start();
        window.action(id)->trigger();
        QApplication::processEvents();
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
    }
    const bool changed = editor.text() != script;
    if (id == CommandId::AFormatText && !changed) state.SkipWithError("nothing was formatted");
    if (id == CommandId::ACopyFormatted &&
        (changed || QApplication::clipboard()->text().count('\n') != state.range(0)))
        state.SkipWithError("the copy is not the whole script");
}
void FormatText(benchmark::State& state) {
    formatterCommand(state, CommandId::AFormatText);
}
void CopyFormatted(benchmark::State& state) {
    formatterCommand(state, CommandId::ACopyFormatted);
}
BENCHMARK(FormatText)->Arg(5000)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(CopyFormatted)->Arg(5000)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// Colouring a whole script of 5 000 lines in which every ninth line holds characters the
// tokenizer cannot read (the scan resumes after each of them) and two lines a brace comment.
void StyleScript(benchmark::State& state) {
    MessageBoxes prompts;
    MainWindow window(prompts);
    window.resize(1000, 700);
    window.show();
    QApplication::processEvents();
    ScriptEditor& editor = *window.documents().current()->editor();
    editor.loadText(unformattedScript(static_cast<int>(state.range(0))));
    QApplication::processEvents();
    for (auto _ : state) {
        editor.SendScintilla(QsciScintillaBase::SCI_CLEARDOCUMENTSTYLE);
        QElapsedTimer t;
        t.start();
        editor.SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0, -1);
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
    }
    // The second line of the last complete brace comment (the ninth line from the end).
    const long inComment =
        editor.SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, state.range(0) - 9) + 2;
    if (editor.SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, inComment) != ScriptLexer::Comment)
        state.SkipWithError("the comment near the end is not coloured");
}
BENCHMARK(StyleScript)->Arg(5000)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

// Find all over open scripts: `state.range(0)` tabs of `state.range(1)` lines each, the
// search text on every third line (twice on some). The time from the command to the hits
// listed in the messages, for the current script (Find all) and for every script (Find in
// all scripts); the list is cleared between turns, untimed.
QString searchedScript(int lines) {
    static const char* const kLines[] = {
        "  WriteLn('Reader: ' + ReaderName);",
        "  b := HexStringToBuffer('00 A4 04 00 07 A0 00 00 00 03 10 10');",
        "  if Length(b) > 2 then i := i + 1; { counted }",
        "  WriteLn(IntToStr(i)); WriteLn('done');",
        "  sw := TransmitAsStringSW(b, r);",
        "  (* nothing here *)",
    };
    QString text = QStringLiteral("var i: Integer; b, r: TBuffer; sw: string;\nbegin\n");
    for (int i = 2; i < lines - 1; ++i)
        text += QString::fromLatin1(kLines[i % std::size(kLines)]) + QLatin1Char('\n');
    return text + QStringLiteral("end.\n");
}

void findAllCommand(benchmark::State& state, int action) {
    MessageBoxes prompts;
    MainWindow window(prompts);
    window.resize(1000, 700);
    window.show();
    QApplication::processEvents();
    const QString script = searchedScript(static_cast<int>(state.range(1)));
    window.documents().current()->editor()->loadText(script);
    for (int i = 1; i < state.range(0); ++i)
        window.documents().NewDocument(true)->editor()->loadText(script);
    QApplication::processEvents();
    window.searchDialog = [action](QWidget*, SearchRequest& r) {
        r.findHistory = {"writeln"};
        r.action = action;
        return true;
    };
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        window.action(CommandId::AFind)->trigger();
        QApplication::processEvents();
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
        state.PauseTiming();
        const int lines = window.messages().count();
        window.action(CommandId::AClearSearch)->trigger();
        QApplication::processEvents();
        state.ResumeTiming();
        if (lines == 0) state.SkipWithError("no hits listed");
        state.counters["message_lines"] = lines;
    }
}
void FindAll(benchmark::State& state) {
    findAllCommand(state, 2);
}
void FindInAllScripts(benchmark::State& state) {
    findAllCommand(state, 3);
}
BENCHMARK(FindAll)->Args({20, 5000})->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(FindInAllScripts)->Args({20, 5000})->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// The resident memory of this process in MB.
double residentMb() {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            double kb = 0;
            status >> kb;
            return kb / 1024.0;
        }
        std::getline(status, key);
    }
    return 0;
}

void StartToFirstPaint(benchmark::State& state) {
    QTemporaryDir config;
    double memory = 0;
    for (auto _ : state) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("XDG_CONFIG_HOME", config.path());
        child.setProcessEnvironment(env);
        QElapsedTimer t;
        t.start();
        child.start(QCoreApplication::applicationFilePath(), {"--first-paint-child"});
        if (!child.waitForReadyRead(10000)) {
            state.SkipWithError("the window program did not paint");
            break;
        }
        const QByteArray first = child.readLine();
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
        child.waitForFinished(10000);
        memory = child.readAll().trimmed().toDouble();
        (void)first;
    }
    state.counters["idle_memory_mb"] = memory;
}
BENCHMARK(StartToFirstPaint)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// The child: the window program's start (application, message boxes, window, placement)
// until the window's first paint; then a second of idling and its memory.
int firstPaintChild(int argc, char** argv) {
    QApplication app(argc, argv);
    MessageBoxes prompts;
    MainWindow window(prompts);
    struct PaintWatch : QObject {
        bool painted = false;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Paint && !painted) {
                painted = true;
                std::printf("painted\n");
                std::fflush(stdout);
            }
            return false;
        }
    } watch;
    window.installEventFilter(&watch);
    window.restorePlacement();
    QTimer::singleShot(1000, [] {
        std::printf("%.1f\n", residentMb());
        QApplication::quit();
    });
    return app.exec();
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == "--first-paint-child") return firstPaintChild(argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
