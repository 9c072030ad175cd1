#pragma once
// Prompts and file dialogs answered by the test: every request is recorded, answers come
// from queues (a question without a queued answer is a test failure).
#include <deque>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "shell/core/prompts.h"
#include "shell/dialogs/file_dialogs.h"

namespace tessaline::shell::testing {

struct RecordedPrompt {
    std::string kind; // "information", "error", "question"
    std::string text;
    QuestionRequest request;
};

class FakePrompts : public Prompts {
public:
    uint8_t showInformation(std::string_view text) override {
        log.push_back({"information", std::string(text), {}});
        return 0;
    }
    uint8_t showError(std::string_view text) override {
        log.push_back({"error", std::string(text), {}});
        return 0;
    }
    uint8_t ask(const QuestionRequest& q) override {
        log.push_back({"question", q.text, q});
        if (answers.empty()) {
            ADD_FAILURE() << "unexpected question: " << q.text;
            return 2;
        }
        const uint8_t a = answers.front();
        answers.pop_front();
        return a;
    }
    std::vector<std::string> questions() const {
        std::vector<std::string> q;
        for (const auto& r : log)
            if (r.kind == "question") q.push_back(r.text);
        return q;
    }
    std::deque<uint8_t> answers;
    std::vector<RecordedPrompt> log;
};

class FakeDialogs : public FileDialogs {
public:
    QStringList openScripts(const QString& folder) override {
        openFolders << folder;
        return openAnswer;
    }
    SaveChoice saveScript(const QString& proposed) override { return next(proposed); }
    SaveChoice saveConsole(const QString& folder) override { return next(folder); }
    SaveChoice saveMessages(const QString& folder) override { return next(folder); }

    SaveChoice next(const QString& proposed) {
        proposals << proposed;
        if (saveAnswers.empty()) {
            ADD_FAILURE() << "unexpected save dialog for " << proposed.toStdString();
            return {};
        }
        SaveChoice c = saveAnswers.front();
        saveAnswers.pop_front();
        return c;
    }
    QStringList openAnswer;
    QStringList openFolders;
    QStringList proposals;
    std::deque<SaveChoice> saveAnswers;
};

} // namespace tessaline::shell::testing
