// Trailing blanks of an effect's texts: hosts and users compare names without them.
#pragma once

#include <string>

// `text` without its trailing spaces and tabs.
std::string trimTrailingBlanks(const std::string& text);
