#include "prompts.h"

#include "components/text/literal_text.h"

namespace tessaline::shell {

std::string promptLiteral(std::string_view text) {
    return components::literalText(text);
}

std::vector<std::string> splitPromptLines(std::string_view text) {
    std::vector<std::string> lines(1);
    bool literal = false;
    for (char c : text) {
        if (c == components::kLiteralBegin)
            literal = true;
        else if (c == components::kLiteralEnd)
            literal = false;
        if (c == '|' && !literal)
            lines.emplace_back();
        else
            lines.back() += c;
    }
    return lines;
}

namespace {
std::string withName(std::string_view before, std::string_view name, std::string_view after) {
    return std::string(before) + promptLiteral(name) + std::string(after);
}
} // namespace

SaveAnswer askSaveFile(Prompts& prompts, std::string_view caption) {
    QuestionRequest q;
    q.text = withName("Save file \"", caption, "\" ?");
    q.buttons = kFirstButton | kSecondButton | kThirdButton;
    q.defaultButton = 0;
    q.captions = {"&Yes", "&No", "&Cancel", std::nullopt};
    switch (prompts.ask(q)) {
    case 0:
        return SaveAnswer::Save;
    case 1:
        return SaveAnswer::Discard;
    default:
        return SaveAnswer::Cancel;
    }
}

bool askReplaceFile(Prompts& prompts, std::string_view fileName) {
    QuestionRequest q;
    q.text = withName("\"", fileName, "\" already exists.|Do you want to replace it?");
    q.buttons = kFirstButton | kSecondButton;
    q.defaultButton = 1;
    q.captions = {"&Yes", "&No", std::nullopt, std::nullopt};
    return prompts.ask(q) == 0;
}

void showUnableToSave(Prompts& prompts, std::string_view fileName) {
    prompts.showError(withName("Unable to save \"", fileName, "\" ?"));
}

} // namespace tessaline::shell
