/*
 * Strips trailing spaces and tabs only; newlines and other whitespace stay.
 */
#include "text_blanks.h"

std::string trimTrailingBlanks(const std::string& text) {
  std::size_t end = text.size();
  while (end > 0 && (text[end - 1] == ' ' || text[end - 1] == '\t')) --end;
  return text.substr(0, end);
}
