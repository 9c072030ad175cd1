#pragma once
// The authentications' diagnostic lines on the script console: a black label, the status
// as 0x and two hex digits in red bold, and its text in parentheses.
#include "card_exchange.h"
#include "hostlib/console/console.h"

namespace tessaline::hostlib::cardauth {

class ConsoleDiagnostics : public AuthDiagnostics {
public:
    explicit ConsoleDiagnostics(Console& console) : console_(console) {}
    void desfireError(uint8_t status) override;
    void mifarePlusError(uint8_t status) override;

private:
    void line(std::string_view label, uint8_t status, std::string_view text);
    Console& console_;
};

} // namespace tessaline::hostlib::cardauth
