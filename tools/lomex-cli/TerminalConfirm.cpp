/*
 * Builds the callback that answers yes-or-no questions: at once when told to assume Yes, with a
 * refusal when standard input is no terminal, else from one typed line. Prompts go to standard
 * error, which keeps standard output for results.
 */
#include "TerminalConfirm.h"

#include "CliOutput.h"

#include <iostream>
#include <string>
#include <unistd.h>

namespace lomex::cli {

ConfirmCallback MakeTerminalConfirm(bool assumeYes, std::string option)
{
    return [assumeYes, option](const Notice &question) {
        if (assumeYes) {
            return true;
        }
        if (::isatty(STDIN_FILENO) == 0) {
            std::cerr << "lomex-cli: no terminal to ask \"" << question.text << "\"; pass " << option
                      << " to answer Yes\n";
            return false;
        }
        std::cerr << FormatNotice(question) << " [y/N] " << std::flush;
        std::string answer;
        // End of input counts as No.
        if (!std::getline(std::cin, answer)) {
            return false;
        }
        return answer == "y" || answer == "Y" || answer == "yes" || answer == "Yes";
    };
}

} // namespace lomex::cli
