#pragma once
// The message and question boxes as the controllers use them. The workbench implements it
// with the real dialogs (TTsMessage, TTsQuestion); tests answer programmatically.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessaline::shell {

enum class PromptKind : uint8_t { Warning = 0, Information = 1, Error = 2, Confirmation = 3 };

// Visible buttons of a question: bit 0 first ("yes"), bit 1 second ("no"), bit 2 third ("cancel").
enum PromptButtons : uint8_t { kFirstButton = 1, kSecondButton = 2, kThirdButton = 4 };

struct QuestionRequest {
    std::string text; // lines separated by "|", label markup allowed
    PromptKind kind = PromptKind::Confirmation;
    uint8_t buttons = kFirstButton | kSecondButton | kThirdButton;
    uint8_t defaultButton = 0;                            // 0, 1 or 2
    std::array<std::optional<std::string>, 4> captions{}; // three buttons, then the check box
    bool withCheckBox = false;
};

class Prompts {
public:
    virtual ~Prompts() = default;
    // A message box of kind Information; returns 0 (also when a box is already open).
    virtual uint8_t showInformation(std::string_view text) = 0;
    // A message box of kind Error; returns 0.
    virtual uint8_t showError(std::string_view text) = 0;
    // A question box: 0 first button, 1 second, 2 third (also Escape without a third
    // button gives the answer the dialog defines; 2 when a question is already open).
    virtual uint8_t ask(const QuestionRequest& request) = 0;
};

// Inserts a file or reader name into a prompt text as plain text: characters the label
// reads as markup or as line separators are escaped.
std::string promptLiteral(std::string_view text);

// The lines of a prompt text: split at every "|" outside inserted names.
std::vector<std::string> splitPromptLines(std::string_view text);

// The shell's standard questions and errors, with the file name inserted as plain text.
enum class SaveAnswer { Save, Discard, Cancel };
// "Save file "NAME" ?" with Yes (focused), No and Cancel.
SaveAnswer askSaveFile(Prompts& prompts, std::string_view caption);
// ""NAME" already exists.|Do you want to replace it?" with Yes and No (focused); true: replace.
bool askReplaceFile(Prompts& prompts, std::string_view fileName);
// "Unable to save "NAME" ?"
void showUnableToSave(Prompts& prompts, std::string_view fileName);

} // namespace tessaline::shell
